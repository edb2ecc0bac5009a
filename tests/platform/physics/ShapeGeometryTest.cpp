// Exact world bounds of scaled and rotated shapes: hit zones are measured on them.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/ShapeGeometry.h"

namespace eng {
namespace {

// The angle is in degrees, and a positive yaw turns +x towards -z. The 90 degree case below rests
// on this: its box centre goes from (1, 0, 0) to (0, 0, -1).
glm::quat yaw(float deg) { return glm::angleAxis(glm::radians(deg), glm::vec3(0, 1, 0)); }
glm::quat roll(float deg) { return glm::angleAxis(glm::radians(deg), glm::vec3(0, 0, 1)); }

struct BoundsCase {
  const char* name;
  ShapeGeometry geometry;
  Pose pose;
  glm::vec3 min;
  glm::vec3 max;
};

// The quaternion constructor takes w first, so the default (1, 0, 0, 0) is no rotation. The braces
// fill Pose in the order position, rotation, scale.
Pose at(glm::vec3 p, glm::quat r = glm::quat(1, 0, 0, 0), glm::vec3 s = glm::vec3(1)) {
  return Pose{p, r, s};
}

// The offset case shows the order of the steps: scale, then rotate, then move. Centre (0, 1, 0)
// scaled and moved by (10, 0, 5) gives (10, 1, 5), and half size (1, 1, 2) times (2, 1, .5) gives
// (2, 1, 1), hence x from 8 to 12.
TEST(ShapeGeometry, WorldBoundsAreExact) {
  // A 2 by 2 square turned by 45 degrees reaches half its diagonal, the root of 2. The tilted
  // capsule has a core reaching 3 / 2 - .5 = 1 each way, so it covers 1 / r2 on x and y plus the
  // radius.
  const float r2 = std::sqrt(2.f);
  const BoundsCase cases[] = {
      {"unit box",
       ShapeGeometry::box({0, 0, 0}, {1, 1, 1}),
       at({0, 0, 0}),
       {-.5f, -.5f, -.5f},
       {.5f, .5f, .5f}},
      {"offset centre, scaled",
       ShapeGeometry::box({0, 1, 0}, {2, 2, 4}),
       at({10, 0, 5}, glm::quat(1, 0, 0, 0), {2, 1, .5f}),
       {8, 0, 4},
       {12, 2, 6}},
      {"box yawed 45",
       ShapeGeometry::box({0, 0, 0}, {2, 2, 2}),
       at({0, 0, 0}, yaw(45)),
       {-r2, -1, -r2},
       {r2, 1, r2}},
      {"box yawed 90 swaps x and z",
       ShapeGeometry::box({1, 0, 0}, {4, 2, 2}),
       at({0, 0, 0}, yaw(90)),
       {-1, -1, -3},
       {1, 1, 1}},
      {"negative scale counts by size",
       ShapeGeometry::box({0, 0, 0}, {2, 2, 2}),
       at({0, 0, 0}, glm::quat(1, 0, 0, 0), {-3, 1, 1}),
       {-3, -1, -1},
       {3, 1, 1}},
      {"upright capsule",
       ShapeGeometry::capsule({0, 1.75f, 0.04f}, .5f, 3.5f),
       at({0, 0, 0}),
       {-.5f, 0, -.46f},
       {.5f, 3.5f, .54f}},
      {"capsule lying along x",
       ShapeGeometry::capsule({0, 0, 0}, .5f, 3, 0),
       at({0, 0, 0}),
       {-1.5f, -.5f, -.5f},
       {1.5f, .5f, .5f}},
      {"capsule rolled 90 lies along x",
       ShapeGeometry::capsule({0, 0, 0}, .5f, 3),
       at({0, 0, 0}, roll(90)),
       {-1.5f, -.5f, -.5f},
       {1.5f, .5f, .5f}},
      {"capsule scaled: length by y, radius by wider of x and z",
       ShapeGeometry::capsule({0, 0, 0}, .5f, 2),
       at({0, 0, 0}, glm::quat(1, 0, 0, 0), {1, 2, 3}),
       {-1.5f, -2, -1.5f},
       {1.5f, 2, 1.5f}},
      {"capsule shorter than its width is a sphere",
       ShapeGeometry::capsule({0, 0, 0}, 1, .5f),
       at({0, 0, 0}),
       {-1, -1, -1},
       {1, 1, 1}},
      {"capsule tilted 45 about z",
       ShapeGeometry::capsule({0, 0, 0}, .5f, 3),
       at({0, 0, 0}, roll(45)),
       {-1 / r2 - .5f, -1 / r2 - .5f, -.5f},
       {1 / r2 + .5f, 1 / r2 + .5f, .5f}},
      {"sphere takes the largest scale",
       ShapeGeometry::sphere({0, 1, 0}, .5f),
       at({0, 0, 0}, glm::quat(1, 0, 0, 0), {1, 1, 4}),
       {-2, -1, -2},
       {2, 3, 2}},
  };
  for (const BoundsCase& c : cases) {
    // The cases share the same assertion lines, so the trace tells which one failed.
    SCOPED_TRACE(c.name);
    const Bounds b = worldBounds(c.geometry, c.pose);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(b.min[i], c.min[i], 1e-5f) << "min axis " << i;
      EXPECT_NEAR(b.max[i], c.max[i], 1e-5f) << "max axis " << i;
    }
  }
}

// These numbers are small and exact in floating point, so plain equality holds. Extents are half
// of the size.
TEST(ShapeGeometry, BoundsSizeAndCentre) {
  const Bounds b = worldBounds(ShapeGeometry::box({0, 1, 0}, {2, 2, 6}), at({3, 0, 10}));
  EXPECT_EQ(b.size(), glm::vec3(2, 2, 6));
  EXPECT_EQ(b.center(), glm::vec3(3, 1, 10));
  EXPECT_EQ(b.extents(), glm::vec3(1, 1, 3));
}

TEST(ShapeGeometry, NonFinitePoseIsDetected) {
  Pose p;
  EXPECT_TRUE(isFinitePose(p));
  p.position.x = NAN;
  EXPECT_FALSE(isFinitePose(p));
  // The pose starts over so that the NaN left in the position cannot be what makes the next check
  // fail.
  p = Pose{};
  // All four parts are finite here, but a quaternion of zero length gives no direction to rotate
  // to, so the pose must still be refused.
  p.rotation = glm::quat(0, 0, 0, 0);
  EXPECT_FALSE(isFinitePose(p));
}

}  // namespace
}  // namespace eng
