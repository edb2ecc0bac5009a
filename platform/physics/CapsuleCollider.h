#pragma once
// A capsule collider: `height` end to end (caps included), `radius`, along the
// object's x, y or z axis (`direction` 0, 1 or 2), around `center`.
#include "platform/physics/Collider.h"

namespace eng {

class CapsuleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  float height() const { return height_; }
  int direction() const { return direction_; }
  // Changes the radius.
  void setRadius(float radius);
  // Changes the length, caps included.
  void setHeight(float height);
  // Changes the axis: 0 x, 1 y, 2 z.
  void setDirection(int direction);

  static void describe(TypeBuilder<CapsuleCollider>& b);

 protected:
  ShapeGeometry localGeometry() const override;
  void validate() override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.f;
  int direction_ = 1;
};

}  // namespace eng
