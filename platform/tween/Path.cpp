/*
 * Evaluates a spline through the control points by picking the segment that holds t and blending
 * the four points around it.
 */
#include "platform/tween/Path.h"

#include <algorithm>
#include <cmath>

namespace eng {

glm::vec3 Path::catmullRom(const std::vector<glm::vec3>& points, float t) {
  const int n = static_cast<int>(points.size());
  if (n == 0) return glm::vec3(0.f);
  if (n == 1) return points[0];
  // The comparison is exact, so end points that differ by rounding count as open.
  const bool closed = points.front() == points.back();
  // Extended point i: i = 0 is before the first, i = n + 1 after the last.
  auto extended = [&](int i) -> glm::vec3 {
    if (i == 0) return closed ? points[n - 2] : points[0] + (points[0] - points[1]);
    if (i == n + 1) return closed ? points[1] : points[n - 1] + (points[n - 1] - points[n - 2]);
    return points[i - 1];
  };
  const int m = n - 1;
  const float mt = static_cast<float>(m) * t;
  // With 4 points, t = 0.5 gives mt = 1.5, so s = 1 and u = 0.5, halfway between points[1] and
  // points[2]. At t = 1 the clamp keeps the last segment, with u = 1, instead of reading past the
  // end.
  const int s = std::clamp(static_cast<int>(std::floor(mt)), 0, m - 1);
  const float u = mt - static_cast<float>(s);
  const glm::vec3 a = extended(s), b = extended(s + 1), c = extended(s + 2), d = extended(s + 3);
  return 0.5f * ((-a + 3.f * b - 3.f * c + d) * (u * u * u) +
                 (2.f * a - 5.f * b + 4.f * c - d) * (u * u) + (c - a) * u + 2.f * b);
}

}  // namespace eng
