/*
 * Supplies a sphere's dimensions to the collider base and reports a changed radius to it.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"

namespace eng {

void SphereCollider::describe(TypeBuilder<SphereCollider>& b) {
  b.field<&SphereCollider::radius_>("radius");
}

void SphereCollider::setRadius(float radius) {
  radius_ = radius;
  geometryChanged();
}

ShapeGeometry SphereCollider::localGeometry() const {
  return ShapeGeometry::sphere(center_, radius_);
}

void SphereCollider::validate() {
  // The radius is left negative here; resolveShape takes its absolute value.
  if (radius_ < 0)
    Log::warn("SphereCollider on '" + gameObject()->name() +
              "': negative radius; its size is used");
}

}  // namespace eng
