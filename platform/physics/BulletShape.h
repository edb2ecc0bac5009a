#pragma once
// Holds one Bullet convex shape in place, so that resizing a collider or
// turning a box into a capsule never touches the heap.
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>

#include "platform/physics/ShapeGeometry.h"

namespace eng {

class BulletShape {
 public:
  BulletShape() = default;
  ~BulletShape() { destroy(); }
  BulletShape(const BulletShape&) = delete;
  BulletShape& operator=(const BulletShape&) = delete;

  // Rebuilds the shape for a resolved world shape (its own frame; the pose goes
  // on the collision object). Returns the shape.
  btConvexShape* build(const WorldShape& shape);
  // Rebuilds as a capsule along y.
  btConvexShape* buildCapsule(float radius, float halfSegment);
  btConvexShape* get() const { return shape_; }
  // True when the last build made the same Bullet shape type as `kind` would.
  bool holds(ShapeKind kind) const { return shape_ && kind_ == kind; }

 private:
  void destroy();

  static constexpr size_t kSize =
      std::max({sizeof(btBoxShape), sizeof(btCapsuleShape), sizeof(btCapsuleShapeX),
                sizeof(btCapsuleShapeZ), sizeof(btSphereShape)});
  alignas(16) unsigned char storage_[kSize];
  btConvexShape* shape_ = nullptr;
  ShapeKind kind_ = ShapeKind::Box;
};

}  // namespace eng
