#pragma once
// The character mover component: an upright capsule on its object, moved by
// Move(displacement) with collision (sliding along solid colliders, stepping up
// low ledges) and reporting ground contact from its last move. It is a collider
// itself (solid, a body for trigger contacts), so triggers hear of it.
#include <cstdint>
#include <memory>

#include "platform/physics/CharacterMotor.h"
#include "platform/physics/Collider.h"

namespace eng {

class CharacterMover : public Collider {
 public:
  ~CharacterMover() override;

  // Moves the object by `motion` with collision; returns CollisionFlag bits.
  // A mover that is disabled or on an inactive object does not move.
  uint8_t Move(const glm::vec3& motion);
  // True when the last move ended on ground within the slope limit.
  bool isGrounded() const { return motor_ && motor_->isGrounded(); }
  uint8_t collisionFlags() const {
    return motor_ ? motor_->collisionFlags() : uint8_t(kCollidedNone);
  }

  float height() const { return height_; }
  float radius() const { return radius_; }
  float skinWidth() const { return skinWidth_; }
  float stepOffset() const { return stepOffset_; }
  float slopeLimit() const { return slopeLimit_; }
  // Capsule length, caps included.
  void setHeight(float height);
  void setRadius(float radius);
  void setSkinWidth(float skinWidth);
  void setStepOffset(float stepOffset);
  // Steepest walkable ground, in degrees.
  void setSlopeLimit(float degrees);

  void awake() override;
  void onDestroy() override;
  static void describe(TypeBuilder<CharacterMover>& b);

 protected:
  ShapeGeometry localGeometry() const override;
  void validate() override;
  ShapeId createShape(PhysicsSystem& system, const ShapeDesc& desc) override;
  void syncPose() override;
  void setShapeEnabled(bool enabled) override;
  void geometryChanged() override;
  void worldEnding() override { motor_.reset(); }

 private:
  CharacterMotorSettings worldSettings() const;

  float height_ = 2.f;
  float radius_ = 0.5f;
  float skinWidth_ = 0.08f;
  float stepOffset_ = 0.3f;
  float slopeLimit_ = 45.f;
  std::unique_ptr<CharacterMotor> motor_;
};

}  // namespace eng
