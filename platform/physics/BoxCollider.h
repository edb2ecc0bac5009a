#pragma once
// A box collider: edge lengths `size` around `center`, in the object's frame.
#include "platform/physics/Collider.h"

namespace eng {

class BoxCollider : public Collider {
 public:
  const glm::vec3& size() const { return size_; }
  // Changes the edge lengths.
  void setSize(const glm::vec3& size);

  static void describe(TypeBuilder<BoxCollider>& b);

 protected:
  ShapeGeometry localGeometry() const override;
  void validate() override;

 private:
  glm::vec3 size_{1.f};
};

}  // namespace eng
