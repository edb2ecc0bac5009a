// Points on the Catmull-Rom path: the ends, the closed-path rule and middle points worked by hand.
#include <gtest/gtest.h>

#include "platform/tween/Path.h"

namespace {

void expectNear(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(Path, OpenPathEndsAtItsControlPointsAndMirrorsTheEnds) {
  const std::vector<glm::vec3> p = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
  expectNear(eng::Path::catmullRom(p, 0.f), p[0]);
  expectNear(eng::Path::catmullRom(p, 0.5f), p[1]);
  expectNear(eng::Path::catmullRom(p, 1.f), p[2]);
  // t = 0.25: segment 0, u = 0.5, with the point before mirrored to (-2, 0, 0).
  expectNear(eng::Path::catmullRom(p, 0.25f), {1.125f, -0.125f, 0.f});
  // t = 0.75: segment 1, u = 0.5, with the point after mirrored to (2, 4, 0).
  expectNear(eng::Path::catmullRom(p, 0.75f), {2.125f, 0.875f, 0.f});
}

TEST(Path, EqualEndsCloseThePath) {
  const std::vector<glm::vec3> closed = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 0}};
  expectNear(eng::Path::catmullRom(closed, 0.f), closed[0]);
  expectNear(eng::Path::catmullRom(closed, 1.f), closed[3]);
  // t = 1/6: segment 0, u = 0.5; the point before is the second-to-last, (4, 0, 4).
  expectNear(eng::Path::catmullRom(closed, 1.f / 6.f), {1.75f, 0.f, -0.5f});
  // The last segment bends towards the second point, (4, 0, 0), not a mirrored one.
  expectNear(eng::Path::catmullRom(closed, 5.f / 6.f), {1.75f, 0.f, 2.25f});
}

TEST(Path, StraightLinesStayStraightAndDegenerateListsAreSafe) {
  const std::vector<glm::vec3> line = {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {0, 0, 30}};
  for (float t : {0.1f, 0.4f, 0.9f}) expectNear(eng::Path::catmullRom(line, t), {0, 0, 30 * t});
  expectNear(eng::Path::catmullRom({}, 0.5f), {0, 0, 0});
  expectNear(eng::Path::catmullRom({{1, 2, 3}}, 0.5f), {1, 2, 3});
}

}  // namespace
