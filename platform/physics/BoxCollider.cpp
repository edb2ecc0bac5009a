/*
 * A box collider that builds its shape on request from its centre and size.
 */
#include "platform/physics/BoxCollider.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"

namespace eng {

void BoxCollider::describe(TypeBuilder<BoxCollider>& b) { b.field<&BoxCollider::size_>("size"); }

void BoxCollider::setSize(const glm::vec3& size) {
  size_ = size;
  // Called after the assignment, so localGeometry already gives the new box.
  geometryChanged();
}

ShapeGeometry BoxCollider::localGeometry() const { return ShapeGeometry::box(center_, size_); }

void BoxCollider::validate() {
  // Zero edges pass without a warning, and size_ itself is left unchanged.
  if (size_.x < 0 || size_.y < 0 || size_.z < 0)
    Log::warn("BoxCollider on '" + gameObject()->name() +
              "': size has a negative edge; its length is used");
}

}  // namespace eng
