/*
 * Builds shape dimensions in an object's frame, resolves them with a pose into world space, and
 * derives axis-aligned bounds from the result. The builders store sizes as given; signs, a
 * capsule's axis and its shortest length are settled in resolveShape.
 */
#include "platform/physics/ShapeGeometry.h"

#include <algorithm>
#include <cmath>

namespace eng {

ShapeGeometry ShapeGeometry::box(const glm::vec3& center, const glm::vec3& size) {
  ShapeGeometry g;
  g.kind = ShapeKind::Box;
  g.center = center;
  // A size of (2, 4, 6) is stored as (1, 2, 3).
  g.halfExtents = size * 0.5f;
  return g;
}

ShapeGeometry ShapeGeometry::capsule(const glm::vec3& center, float radius, float height,
                                     int axis) {
  ShapeGeometry g;
  g.kind = ShapeKind::Capsule;
  g.center = center;
  g.radius = radius;
  g.height = height;
  g.axis = axis;
  return g;
}

ShapeGeometry ShapeGeometry::sphere(const glm::vec3& center, float radius) {
  ShapeGeometry g;
  g.kind = ShapeKind::Sphere;
  g.center = center;
  g.radius = radius;
  return g;
}

glm::vec3 WorldShape::worldAxis() const {
  glm::vec3 a(0.f);
  // The axis is used as an index and must be 0 to 2, which resolveShape ensures by clamping.
  a[axis] = 1.f;
  return rotation * a;
}

WorldShape resolveShape(const ShapeGeometry& g, const Pose& pose) {
  const glm::vec3 s = glm::abs(pose.scale);
  WorldShape w;
  w.kind = g.kind;
  w.rotation = glm::normalize(pose.rotation);
  // The offset keeps the sign of the scale while sizes use its magnitude: with scale -2 on x, a
  // centre at 1 moves to -2 and a half extent of 0.5 becomes 1.
  w.center = pose.position + w.rotation * (pose.scale * g.center);
  switch (g.kind) {
    case ShapeKind::Box:
      w.halfExtents = glm::abs(g.halfExtents) * s;
      break;
    case ShapeKind::Sphere:
      w.radius = std::fabs(g.radius) * std::max({s.x, s.y, s.z});
      break;
    case ShapeKind::Capsule: {
      const int a = std::clamp(g.axis, 0, 2);
      w.axis = a;
      // The two other axes follow by wrapping round: for axis 1 they are 2 and 0.
      w.radius = std::fabs(g.radius) * std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
      // Height 2 and radius 0.5 at scale 1 give a half length of 1 and a half segment of 0.5. With
      // height 0.5 the radius wins, and the half segment is 0, never negative.
      const float halfLength = std::max(std::fabs(g.height) * s[a] * 0.5f, w.radius);
      w.halfSegment = halfLength - w.radius;
      break;
    }
  }
  return w;
}

Bounds worldBounds(const WorldShape& w) {
  glm::vec3 e(0.f);
  glm::vec3 c = w.center;
  switch (w.kind) {
    case ShapeKind::Box: {
      // Half-width of the rotated box along each world axis: the farthest corner.
      const glm::mat3 r = glm::mat3_cast(w.rotation);
      // r[k] is the box's k-th axis in world space. Half extents of 1 turned 45 degrees about z
      // reach about 1.414 on x and y.
      for (int i = 0; i < 3; ++i)
        e[i] = std::fabs(r[0][i]) * w.halfExtents.x + std::fabs(r[1][i]) * w.halfExtents.y +
               std::fabs(r[2][i]) * w.halfExtents.z;
      break;
    }
    case ShapeKind::Sphere:
      e = glm::vec3(w.radius);
      break;
    case ShapeKind::Capsule:
      e = glm::abs(w.worldAxis()) * w.halfSegment + glm::vec3(w.radius);
      break;
  }
  return Bounds{c - e, c + e};
}

bool isFinitePose(const Pose& p) {
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(p.position[i]) || !std::isfinite(p.scale[i])) return false;
  for (int i = 0; i < 4; ++i)
    if (!std::isfinite(p.rotation[i])) return false;
  // A rotation of almost no length is refused too, as it has no direction to normalise.
  return glm::dot(p.rotation, p.rotation) > 1e-12f;
}

}  // namespace eng
