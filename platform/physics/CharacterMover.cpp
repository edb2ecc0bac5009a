/*
 * Feeds an object's scaled capsule settings and position to motor_ and writes the motor's result
 * back to the transform. createShape() makes the motor, whose own shape serves as the collider's;
 * while there is no motor, pose, enable and size updates do nothing and Move() returns no flags.
 * Move() first brings the world up to date with the transforms, then runs the motor, copies its
 * position out and marks the pose as synced. Setters store the raw value and resend the whole set
 * of settings.
 */
#include "platform/physics/CharacterMover.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/physics/CollisionWorld.h"
#include "platform/physics/PhysicsSystem.h"

namespace eng {

void CharacterMover::describe(TypeBuilder<CharacterMover>& b) {
  b.field<&CharacterMover::height_>("height")
      .field<&CharacterMover::radius_>("radius")
      .field<&CharacterMover::skinWidth_>("skinWidth")
      .field<&CharacterMover::stepOffset_>("stepOffset")
      .field<&CharacterMover::slopeLimit_>("slopeLimit");
}

CharacterMover::~CharacterMover() {
  // The motor's shape goes before the collider lets go of the world.
  motor_.reset();
  release();
}

// The mover is a body for the colliders on its object and below, those enabled before it
// included.
void CharacterMover::awake() {
  Collider::awake();
  PhysicsSystem::of(*gameObject()->engine()).addBody(*gameObject());
}

void CharacterMover::onDestroy() {
  motor_.reset();
  Collider::onDestroy();
  if (PhysicsSystem* s = PhysicsSystem::find(*gameObject()->engine())) s->removeBody(*gameObject());
}

void CharacterMover::validate() {
  const std::string where = "CharacterMover on '" + gameObject()->name() + "': ";
  if (radius_ <= 0 || height_ <= 0)
    Log::warn(where + "radius and height must be positive; their size is used");
  if (skinWidth_ < 0 || stepOffset_ < 0)
    Log::warn(where + "skinWidth and stepOffset cannot be negative; 0 is used");
  if (slopeLimit_ < 0 || slopeLimit_ > 180)
    Log::warn(where + "slopeLimit " + std::to_string(slopeLimit_) +
              " is outside 0..180 degrees; it is clamped");
}

ShapeGeometry CharacterMover::localGeometry() const {
  return ShapeGeometry::capsule(center_, radius_, height_, 1);
}

CharacterMotorSettings CharacterMover::worldSettings() const {
  const Transform& t = transform();
  const glm::vec3 scale = t.lossyScale();
  const glm::vec3 s = glm::abs(scale);
  CharacterMotorSettings m;
  // The capsule stays upright, so the larger of the x and z scales sets the radius and y alone the
  // height: scale (2, 3, 1) turns radius 0.5 and height 2 into 1 and 6. Skin width and step offset
  // below are not scaled.
  m.radius = std::fabs(radius_) * std::max(s.x, s.z);
  m.height = std::fabs(height_) * s.y;
  // The signed scale is used here, so a mirrored object mirrors its centre offset too.
  m.center = t.rotation() * (scale * center_);
  m.skinWidth = skinWidth_;
  m.stepOffset = stepOffset_;
  m.slopeLimit = slopeLimit_;
  return m;
}

ShapeId CharacterMover::createShape(PhysicsSystem& system, const ShapeDesc& desc) {
  motor_ =
      std::make_unique<CharacterMotor>(system.world(), worldSettings(), desc.owner, desc.family);
  // The motor's constructor registers the capsule with the motor still at the origin, so it is
  // placed before its id is handed out.
  motor_->setPosition(transform().position());
  return motor_->shape();
}

void CharacterMover::syncPose() {
  if (!motor_) return;
  motor_->setSettings(worldSettings());
  motor_->setPosition(transform().position());
}

void CharacterMover::setShapeEnabled(bool enabled) {
  if (motor_) motor_->setEnabled(enabled);
}

void CharacterMover::geometryChanged() {
  if (motor_) motor_->setSettings(worldSettings());
}

uint8_t CharacterMover::Move(const glm::vec3& motion) {
  PhysicsSystem* s = system();
  if (!motor_ || !s || !isActiveAndEnabled()) return kCollidedNone;
  // Obstacles moved earlier in this step, and this object if it was placed.
  s->syncTransforms();
  const uint8_t flags = motor_->move(motion);
  transform().setPosition(motor_->position());
  // The stamp is recorded against a clean pose, as every other sync does.
  transform().localToWorld();
  // Without this, bounds() would find a changed stamp and send the motor the pose it just
  // produced.
  markSynced();
  return flags;
}

void CharacterMover::setHeight(float height) {
  height_ = height;
  geometryChanged();
}

void CharacterMover::setRadius(float radius) {
  radius_ = radius;
  geometryChanged();
}

void CharacterMover::setSkinWidth(float skinWidth) {
  skinWidth_ = skinWidth;
  geometryChanged();
}

void CharacterMover::setStepOffset(float stepOffset) {
  stepOffset_ = stepOffset;
  geometryChanged();
}

void CharacterMover::setSlopeLimit(float degrees) {
  slopeLimit_ = degrees;
  geometryChanged();
}

}  // namespace eng
