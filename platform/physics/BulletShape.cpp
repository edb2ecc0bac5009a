#include "platform/physics/BulletShape.h"

namespace eng {

namespace {
// Bullet cannot handle shapes of zero size; the reported bounds stay exact.
constexpr float kMinDimension = 1e-4f;
// Bullet's default convex margin, shrunk for boxes thinner than it.
constexpr float kBoxMargin = 0.04f;
}  // namespace

void BulletShape::destroy() {
  if (shape_) shape_->~btConvexShape();
  shape_ = nullptr;
}

btConvexShape* BulletShape::build(const WorldShape& w) {
  destroy();
  kind_ = w.kind;
  const float r = std::max(w.radius, kMinDimension);
  switch (w.kind) {
    case ShapeKind::Box: {
      const btVector3 he(std::max(w.halfExtents.x, kMinDimension),
                         std::max(w.halfExtents.y, kMinDimension),
                         std::max(w.halfExtents.z, kMinDimension));
      auto* box = new (storage_) btBoxShape(he);
      // The margin lies inside the box's extents; keep it smaller than the thinnest half.
      const float thinnest = std::min({he.x(), he.y(), he.z()});
      box->setMargin(std::min(kBoxMargin, thinnest * 0.5f));
      shape_ = box;
      break;
    }
    case ShapeKind::Sphere:
      shape_ = new (storage_) btSphereShape(r);
      break;
    case ShapeKind::Capsule: {
      const float length = 2.f * w.halfSegment;
      if (w.axis == 0)
        shape_ = new (storage_) btCapsuleShapeX(r, length);
      else if (w.axis == 2)
        shape_ = new (storage_) btCapsuleShapeZ(r, length);
      else
        shape_ = new (storage_) btCapsuleShape(r, length);
      break;
    }
  }
  return shape_;
}

btConvexShape* BulletShape::buildCapsule(float radius, float halfSegment) {
  WorldShape w;
  w.kind = ShapeKind::Capsule;
  w.radius = radius;
  w.halfSegment = halfSegment;
  w.axis = 1;
  return build(w);
}

}  // namespace eng
