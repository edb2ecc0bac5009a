#pragma once
// Points on a smooth path through control points (coin arcs, orbits).
#include <glm/glm.hpp>
#include <vector>

namespace eng {

class Path {
 public:
  // The point at fraction t (0..1) of a uniform Catmull-Rom spline through `points`.
  // The ends are extended by mirroring the neighbour (p0 + (p0 - p1) before, and the
  // same after the last); when the first and last points are equal the path is closed
  // and the second-to-last and the second points extend it instead. Segments are
  // evenly spaced in t, not in arc length. No points give the origin, one gives itself.
  static glm::vec3 catmullRom(const std::vector<glm::vec3>& points, float t);
};

}  // namespace eng
