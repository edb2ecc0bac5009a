#include "presentation/Rotator.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/CameraController.h"

namespace {
// How far ahead of the camera a spin is still worth drawing (the view ends in the fog sooner).
constexpr float kSightAhead = 400.f;
constexpr float kSightBehind = 5.f;

bool outOfSight(const eng::Transform& t) {
  CameraController* cam = CameraController::Instance();
  eng::GameObject* c = cam ? cam->cameraTransform.get() : nullptr;
  if (!c) return false;
  const float dz = t.position().z - c->transform().position().z;
  return dz < -kSightBehind || dz > kSightAhead;
}
}  // namespace

void Rotator::fixedUpdate() {
  if (Rotate_X == 0.f && Rotate_Y == 0.f && Rotate_Z == 0.f) return;
  eng::Transform& t = transform();
  if (outOfSight(t)) return;
  const float dt = eng::Time::deltaTime();
  const glm::vec4 key(Rotate_X, Rotate_Y, Rotate_Z, dt);
  if (key != stepKey_) {
    stepKey_ = key;
    stepTurn_ = eng::eulerDegrees(glm::vec3(Rotate_X, Rotate_Y, Rotate_Z) * dt);
  }
  // About the object's own axes: the step's turn is applied after its current rotation.
  t.setLocalRotation(t.localRotation() * stepTurn_);
}

void Rotator::describe(eng::TypeBuilder<Rotator>& b) {
  b.field<&Rotator::Rotate_X>("Rotate_X")
      .field<&Rotator::Rotate_Y>("Rotate_Y")
      .field<&Rotator::Rotate_Z>("Rotate_Z");
}
