#pragma once
// An axis-aligned world box, as reported for collider bounds (min, max, size, centre).
#include <glm/glm.hpp>

namespace eng {

struct Bounds {
  glm::vec3 min{0.f};
  glm::vec3 max{0.f};

  // Edge lengths along x, y and z.
  glm::vec3 size() const { return max - min; }
  // Half of size().
  glm::vec3 extents() const { return (max - min) * 0.5f; }
  // Midpoint of the box.
  glm::vec3 center() const { return (min + max) * 0.5f; }
  // True when the boxes share at least a point.
  bool intersects(const Bounds& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
           min.z <= o.max.z && max.z >= o.min.z;
  }
  // True when p lies inside or on the box.
  bool contains(const glm::vec3& p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z &&
           p.z <= max.z;
  }
};

}  // namespace eng
