/*
 * Registers an object as a body with its engine's physics on awake and withdraws it on
 * destruction, which makes the physics re-evaluate the colliders at and below it. The settings are
 * only described as named fields here; neither hook reads them.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsSystem.h"

namespace eng {

const std::vector<std::pair<RigidbodyInterpolation, const char*>>&
EnumNames<RigidbodyInterpolation>::list() {
  // Built once, on first call. A new enumerator has to be added to its table by hand.
  static const std::vector<std::pair<RigidbodyInterpolation, const char*>> names = {
      {RigidbodyInterpolation::None, "None"},
      {RigidbodyInterpolation::Interpolate, "Interpolate"},
      {RigidbodyInterpolation::Extrapolate, "Extrapolate"}};
  return names;
}

const std::vector<std::pair<CollisionDetectionMode, const char*>>&
EnumNames<CollisionDetectionMode>::list() {
  static const std::vector<std::pair<CollisionDetectionMode, const char*>> names = {
      {CollisionDetectionMode::Discrete, "Discrete"},
      {CollisionDetectionMode::Continuous, "Continuous"},
      {CollisionDetectionMode::ContinuousDynamic, "ContinuousDynamic"},
      {CollisionDetectionMode::ContinuousSpeculative, "ContinuousSpeculative"}};
  return names;
}

void Rigidbody::describe(TypeBuilder<Rigidbody>& b) {
  // The keys are separate text, so renaming a member does not change its key.
  b.field<&Rigidbody::mass>("mass")
      .field<&Rigidbody::drag>("drag")
      .field<&Rigidbody::angularDrag>("angularDrag")
      .field<&Rigidbody::useGravity>("useGravity")
      .field<&Rigidbody::isKinematic>("isKinematic")
      .field<&Rigidbody::interpolation>("interpolation")
      .field<&Rigidbody::collisionDetection>("collisionDetection");
}

// Colliders that were enabled before the body arrived become part of it.
void Rigidbody::awake() { PhysicsSystem::of(*gameObject()->engine()).addBody(*gameObject()); }

void Rigidbody::onDestroy() {
  // Looks the physics up without creating it, so destruction never starts physics for an engine
  // that has none.
  if (PhysicsSystem* s = PhysicsSystem::find(*gameObject()->engine())) s->removeBody(*gameObject());
}

}  // namespace eng
