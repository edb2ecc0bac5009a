/*
 * Checks how a list of mesh draws is sorted into instanced groups for a given eye position. The
 * batcher drops draws that would show nothing, gathers the rest by mesh, and puts opaque groups by
 * distance ahead of translucent ones in list order. A group refers to a run of the shared instance
 * array by its first index and count, so the tests read groups and instances together. Meshes are
 * compared by address.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/InstanceBatcher.h"
#include "platform/render/Primitives.h"

namespace {

using namespace eng;

glm::mat4 at(float x) { return glm::translate(glm::mat4(1.0f), glm::vec3(x, 0, 0)); }

TEST(InstanceBatcher, GroupsByMeshOpaqueFirstNearestFirst) {
  const Mesh box = Primitives::box({1, 1, 1}, glm::vec4(1.0f));
  const Mesh ball = Primitives::sphere(1, 6, 4, glm::vec4(1.0f));
  const Mesh none;
  std::vector<MeshDraw> draws;
  // This is the draw nearest to the first eye position, at distance 10, yet it must come last
  // because it is translucent.
  draws.push_back({&ball, at(0), glm::vec4(1, 1, 1, 0.5f)});  // translucent
  draws.push_back({&box, at(3), glm::vec4(1.0f)});
  draws.push_back({&ball, at(2), glm::vec4(1.0f)});
  draws.push_back({&box, at(1), glm::vec4(1.0f)});
  draws.push_back({nullptr, at(4), glm::vec4(1.0f)});        // skipped
  draws.push_back({&none, at(5), glm::vec4(1.0f)});          // empty mesh: skipped
  draws.push_back({&box, at(6), glm::vec4(1, 1, 1, 0.0f)});  // invisible: skipped

  InstanceBatcher b;
  // From x = -10 the boxes are 11 and 13 away and the opaque ball is 12 away. The ball lies
  // between the boxes, but grouping by mesh keeps the two boxes together.
  b.build(draws, glm::vec3(-10, 0, 0));
  ASSERT_EQ(b.groups().size(), 3u);
  const auto& g = b.groups();
  // The box has the nearest instance (x = 1), so its group comes first, its instances by distance.
  EXPECT_EQ(g[0].mesh, &box);
  EXPECT_EQ(g[0].count, 2u);
  EXPECT_EQ(g[1].mesh, &ball);
  EXPECT_FALSE(g[1].translucent);
  EXPECT_EQ(g[2].mesh, &ball);
  EXPECT_TRUE(g[2].translucent);
  // Seven draws less the three skipped ones leave four instances.
  ASSERT_EQ(b.instances().size(), 4u);
  // Column 3 of the matrix holds the translation. The lambda reads the batcher anew at each call,
  // so it also serves after the rebuild.
  const auto x = [&](uint32_t i) { return b.instances()[i].world[3].x; };
  EXPECT_EQ(x(g[0].first), 1.0f);
  EXPECT_EQ(x(g[0].first + 1), 3.0f);
  EXPECT_EQ(x(g[1].first), 2.0f);
  EXPECT_EQ(x(g[2].first), 0.0f);
  EXPECT_EQ(b.instances()[g[2].first].tint.a, 0.5f);

  // Seen from the other side the ball's opaque instance is nearest and its group leads.
  b.build(draws, glm::vec3(2.2f, 0, 0));
  ASSERT_EQ(b.groups().size(), 3u);
  EXPECT_EQ(b.groups()[0].mesh, &ball);
  EXPECT_EQ(b.groups()[1].mesh, &box);
  EXPECT_EQ(x(b.groups()[1].first), 3.0f);
  EXPECT_EQ(x(b.groups()[1].first + 1), 1.0f);

  // Rebuilding from a new list forgets the old one.
  draws.resize(2);
  b.build(draws, glm::vec3(0.0f));
  EXPECT_EQ(b.groups().size(), 2u);
  EXPECT_EQ(b.instances().size(), 2u);
}

TEST(InstanceBatcher, TranslucentDrawsKeepListOrderWhateverTheirDistance) {
  const Mesh box = Primitives::box({1, 1, 1}, glm::vec4(1.0f));
  const Mesh ball = Primitives::sphere(1, 6, 4, glm::vec4(1.0f));
  const glm::vec4 half(1, 1, 1, 0.5f);
  const std::vector<MeshDraw> draws = {
      {&ball, at(9), half}, {&box, at(1), half}, {&ball, at(2), half}};
  InstanceBatcher b;
  b.build(draws, glm::vec3(0.0f));
  // The second ball joins the first one's group although a box stands between them in the list.
  // Within the group 9 stays ahead of 2, even though 2 is nearer to the eye.
  ASSERT_EQ(b.groups().size(), 2u);
  EXPECT_EQ(b.groups()[0].mesh, &ball);
  EXPECT_EQ(b.instances()[b.groups()[0].first].world[3].x, 9.0f);
  EXPECT_EQ(b.instances()[b.groups()[0].first + 1].world[3].x, 2.0f);
  EXPECT_EQ(b.groups()[1].mesh, &box);
}

}  // namespace
