/*
 * Ties a collider's life to its shape in the physics world: onEnable() hands it to the system,
 * onDisable() takes it out of use and release() removes it. While system_ is set, changes go
 * straight to the shape; otherwise they are only stored. syncedStamp_ records the transform state
 * last sent, which lets bounds() tell when the shape lags behind and update it first.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/CollisionWorld.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace eng {

void Collider::describe(TypeBuilder<Collider>& b) {
  b.field<&Collider::isTrigger_>("isTrigger").field<&Collider::center_>("center");
}

Collider::~Collider() { release(); }

void Collider::awake() { validate(); }

void Collider::onEnable() { PhysicsSystem::of(*gameObject()->engine()).enable(*this); }

void Collider::onDisable() {
  if (system_) system_->disable(*this);
}

void Collider::onDestroy() { release(); }

void Collider::release() {
  if (system_) system_->remove(*this);
}

void Collider::setTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  if (system_) {
    CollisionWorld& w = system_->world();
    // Both flags are set in one call, so the body flag is read back and passed on unchanged.
    w.setFlags(shape_, trigger, w.isBody(shape_));
  }
}

void Collider::setCenter(const glm::vec3& center) {
  center_ = center;
  geometryChanged();
}

void Collider::geometryChanged() {
  if (system_) system_->world().setGeometry(shape_, localGeometry());
}

Pose Collider::objectPose() const {
  const Transform& t = transform();
  return Pose{t.position(), t.rotation(), t.lossyScale()};
}

ShapeId Collider::createShape(PhysicsSystem& system, const ShapeDesc& desc) {
  return system.world().add(desc);
}

void Collider::syncPose() { system_->world().setPose(shape_, objectPose()); }

void Collider::setShapeEnabled(bool enabled) { system_->world().setEnabled(shape_, enabled); }

void Collider::markSynced() {
  syncedStamp_ = transform().changeStamp();
  // The system's live list holds its own copy of the stamp, so both are written together.
  if (system_ && liveIndex_ >= 0) system_->live_[size_t(liveIndex_)].syncedStamp = syncedStamp_;
}

Bounds Collider::bounds() const {
  if (system_ && liveIndex_ >= 0) {
    if (syncedStamp_ != transform().changeStamp()) {
      // Bounds are read between steps too (hit zones): catch up with the transform.
      auto* self = const_cast<Collider*>(this);
      self->syncPose();
      self->markSynced();
    }
    return system_->world().bounds(shape_);
  }
  // With no live shape, the bounds come from the current dimensions and transform.
  return worldBounds(localGeometry(), objectPose());
}

Rigidbody* Collider::attachedRigidbody() const {
  // The walk starts at the collider's own object, so the nearest body wins.
  for (const Transform* t = &transform(); t; t = t->parent())
    if (Rigidbody* r = t->gameObject()->getComponent<Rigidbody>()) return r;
  return nullptr;
}

}  // namespace eng
