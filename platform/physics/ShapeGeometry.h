#pragma once
// Collision shape dimensions in an object's own frame, the world pose they are
// placed with, and the exact world-space result of combining the two.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/Bounds.h"

namespace eng {

enum class ShapeKind : uint8_t { Box, Capsule, Sphere };

// World placement of a shape's frame: the owning object's world position,
// rotation and (lossy) scale.
struct Pose {
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 scale{1.f};
};

// Shape dimensions before the pose's scale is applied.
struct ShapeGeometry {
  ShapeKind kind = ShapeKind::Box;
  glm::vec3 center{0.f};        // offset in the object's frame (scaled and rotated by the pose)
  glm::vec3 halfExtents{0.5f};  // box
  float radius = 0.5f;          // capsule and sphere
  float height = 2.f;           // capsule, caps included
  int axis = 1;                 // capsule axis: 0 x, 1 y, 2 z

  // A box of full edge lengths `size` centred at `center`.
  static ShapeGeometry box(const glm::vec3& center, const glm::vec3& size);
  // A capsule along `axis` whose total length (caps included) is `height`.
  static ShapeGeometry capsule(const glm::vec3& center, float radius, float height, int axis = 1);
  // A sphere.
  static ShapeGeometry sphere(const glm::vec3& center, float radius);
};

// A shape resolved into world space: scale applied, centre placed, rotation kept.
struct WorldShape {
  ShapeKind kind = ShapeKind::Box;
  glm::vec3 center{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 halfExtents{0.f};  // box
  float radius = 0.f;          // capsule and sphere
  float halfSegment = 0.f;     // capsule: half the distance between the cap centres
  int axis = 1;                // capsule axis in the shape's frame

  // The capsule's axis in world space (unit length).
  glm::vec3 worldAxis() const;
};

// Applies the pose: box edges scale per axis; a sphere takes the largest scale;
// a capsule's length takes its axis scale and its radius the larger of the other two.
// Negative dimensions and scales count by their size; a capsule is never shorter than a sphere.
WorldShape resolveShape(const ShapeGeometry& geometry, const Pose& pose);

// The exact axis-aligned bounds: a box's eight corners, a capsule's segment grown
// by its radius, a sphere's centre grown by its radius.
Bounds worldBounds(const WorldShape& shape);
inline Bounds worldBounds(const ShapeGeometry& geometry, const Pose& pose) {
  return worldBounds(resolveShape(geometry, pose));
}

// True when every number in the pose is finite.
bool isFinitePose(const Pose& pose);

}  // namespace eng
