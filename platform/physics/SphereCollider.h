#pragma once
// A sphere collider of `radius` around `center`, in the object's frame.
#include "platform/physics/Collider.h"

namespace eng {

class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  // Changes the radius.
  void setRadius(float radius);

  static void describe(TypeBuilder<SphereCollider>& b);

 protected:
  ShapeGeometry localGeometry() const override;
  void validate() override;

 private:
  float radius_ = 0.5f;
};

}  // namespace eng
