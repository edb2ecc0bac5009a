/*
 * Builds a capsule shape from a radius, an end-to-end height and an axis; each setter stores its
 * value as given and then calls geometryChanged(), so a collider already attached to the physics
 * system is reshaped at once.
 */
#include "platform/physics/CapsuleCollider.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"

namespace eng {

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& b) {
  b.field<&CapsuleCollider::radius_>("radius")
      .field<&CapsuleCollider::height_>("height")
      .field<&CapsuleCollider::direction_>("direction");
}

void CapsuleCollider::setRadius(float radius) {
  radius_ = radius;
  geometryChanged();
}

void CapsuleCollider::setHeight(float height) {
  height_ = height;
  geometryChanged();
}

void CapsuleCollider::setDirection(int direction) {
  direction_ = direction;
  validate();
  geometryChanged();
}

ShapeGeometry CapsuleCollider::localGeometry() const {
  // An axis outside 0..2 falls back to y here while direction_ keeps the bad value:
  // setDirection(5) warns, direction() still returns 5, and the capsule stands along y.
  const int axis = direction_ >= 0 && direction_ <= 2 ? direction_ : 1;
  return ShapeGeometry::capsule(center_, radius_, height_, axis);
}

void CapsuleCollider::validate() {
  const std::string where = "CapsuleCollider on '" + gameObject()->name() + "': ";
  if (direction_ < 0 || direction_ > 2)
    Log::warn(where + "direction " + std::to_string(direction_) +
              " is not 0 (x), 1 (y) or 2 (z); using 1 (y)");
  if (radius_ < 0 || height_ < 0) Log::warn(where + "negative radius or height; its size is used");
}

}  // namespace eng
