// Models of primitive parts: merged into one mesh with the occlusion baked into its vertex
// colours, shared by copies, checked part by part, recoloured for the second palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/render/OcclusionBaker.h"
#include "platform/render/RenderRegistry.h"
#include "tests/support/TestWorld.h"

namespace eng {
namespace {

using testing_support::TestWorld;

ModelPart box(glm::vec3 size, glm::vec3 position, Color color = Color{1, 1, 1, 1}) {
  ModelPart p;
  p.size = size;
  p.position = position;
  p.color = color;
  return p;
}

// The brightness (mean of r, g, b) of the vertices for which `where` holds.
template <class F>
float meanLight(const Mesh& m, F where) {
  float sum = 0;
  int n = 0;
  for (size_t i = 0; i < m.positions.size(); ++i)
    if (where(m.positions[i], m.normals[i])) {
      sum += (m.colors[i].r + m.colors[i].g + m.colors[i].b) / 3.0f;
      ++n;
    }
  EXPECT_GT(n, 0);
  return n ? sum / static_cast<float>(n) : 0.0f;
}

TEST(Model, PartsAreMergedWhereTheyArePlacedAndRepeated) {
  ModelPart post = box({1, 4, 1}, {-3, 2, 0});
  post.repeat = 3;
  post.step = {3, 0, 0};
  ModelPart beam = box({8, 1, 1}, {0, 4.5, 0});
  beam.rotation = {0, 90, 0};  // turned to lie along z
  const Mesh m = Model::build({post, beam}, ModelOcclusion{0.0f, 1.0f, false});
  const Mesh unit = MeshCache::generate(MeshKey{MeshShape::Box, glm::vec3(1), glm::vec4(1), 0, 1});
  EXPECT_EQ(m.positions.size(), 4 * unit.positions.size());
  EXPECT_NEAR(m.bounds.min.x, -3.5f, 1e-4f);
  EXPECT_NEAR(m.bounds.max.x, 3.5f, 1e-4f) << "the last post at x = 3";
  EXPECT_NEAR(m.bounds.max.y, 5.0f, 1e-4f);
  EXPECT_NEAR(m.bounds.max.z, 4.0f, 1e-4f) << "the beam turned along z";
  // Without occlusion every colour is the part's own.
  for (const glm::vec4& c : m.colors) EXPECT_EQ(c, glm::vec4(1));
}

TEST(Model, OcclusionDarkensWhereThePartsAndTheGroundCloseIn) {
  // A post standing on the ground beside a wall: its foot and the face towards the wall lose
  // light, its top and the open face keep it.
  const std::vector<ModelPart> parts = {box({1, 4, 1}, {0, 2, 0}), box({0.5, 4, 6}, {1.2, 2, 0})};
  const Mesh m = Model::build(parts, ModelOcclusion{0.8f, 2.0f, true});
  const size_t postEnd = m.positions.size() / 2;  // the post's vertices come first
  auto post = [&](auto where) {
    return [&, where](const glm::vec3& p, const glm::vec3& n) {
      const size_t i = static_cast<size_t>(&p - m.positions.data());
      return i < postEnd && where(p, n);
    };
  };
  const float top = meanLight(m, post([](glm::vec3, glm::vec3 n) { return n.y > 0.9f; }));
  const float foot = meanLight(
      m, post([](glm::vec3 p, glm::vec3 n) { return std::abs(n.y) < 0.1f && p.y < 0.1f; }));
  const float towardsWall = meanLight(m, post([](glm::vec3, glm::vec3 n) { return n.x > 0.9f; }));
  const float open = meanLight(m, post([](glm::vec3, glm::vec3 n) { return n.x < -0.9f; }));
  EXPECT_NEAR(top, 1.0f, 0.02f);
  EXPECT_LT(foot, top - 0.15f);
  EXPECT_LT(towardsWall, open - 0.15f);
  // Nothing loses more than the strength, nor turns brighter than its colour.
  for (const glm::vec4& c : m.colors) {
    EXPECT_GE(c.r, 0.2f - 1e-5f);
    EXPECT_LE(c.r, 1.0f);
  }
}

TEST(Model, FacesBuriedInABoxOrFaceDownOnTheGroundAreLeftOut) {
  // A stud half sunk into the front of a block: its back face is inside the block, and the
  // block's underside lies on the ground. Its sides straddle the block's face and stay.
  const std::vector<ModelPart> parts = {box({2, 2, 2}, {0, 1, 0}),
                                        box({0.5, 0.5, 0.5}, {0, 1, -1})};
  EXPECT_EQ(Model::build(parts, ModelOcclusion{0.0f, 1.0f, true}).triangleCount(), 20u);
  EXPECT_EQ(Model::build(parts, ModelOcclusion{0.0f, 1.0f, false}).triangleCount(), 22u)
      << "floating, its underside shows";
  // A round part does not fill its box, so it hides nothing.
  std::vector<ModelPart> round = parts;
  round[0].shape = MeshShape::Cylinder;
  const Mesh alone = Model::build({round[0]}, ModelOcclusion{0.0f, 1.0f, false});
  EXPECT_EQ(Model::build(round, ModelOcclusion{0.0f, 1.0f, false}).triangleCount(),
            alone.triangleCount() + 12);
}

TEST(Model, BadPartsAreNamedAndMadeDrawable) {
  ModelPart negative = box({-2, 1, 1}, {0, 0, 0});
  ModelPart tooMany = box({1, 1, 1}, {0, 0, 0});
  tooMany.repeat = 100000;
  ModelPart round = box({1, 1, 1}, {0, 0, 0});
  round.shape = MeshShape::Cylinder;
  round.segments = 1;
  std::vector<std::string> problems;
  const Mesh m =
      Model::build({negative, tooMany, round}, ModelOcclusion{0.0f, 1.0f, false}, &problems);
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_NE(problems[0].find("parts[0]: size has a negative extent"), std::string::npos)
      << problems[0];
  EXPECT_NE(problems[1].find("parts[1]: repeat 100000 is outside 1..256"), std::string::npos)
      << problems[1];
  EXPECT_NE(problems[2].find("parts[2]: segments 1"), std::string::npos) << problems[2];
  EXPECT_NEAR(m.bounds.size().x, 2.0f, 1e-4f);
}

constexpr const char* kScene = R"({"scene": "Models", "objects": [
  {"name": "BaleA", "components": [{"type": "MeshRenderer"},
    {"type": "Model", "parts": [{"shape": "Box", "size": [2, 2, 3], "color": "#E8C547",
                                 "position": [0, 1, 0]},
                                {"shape": "Box", "size": [0.2, 2.1, 0.2], "color": "#7A4A22",
                                 "position": [0, 1, -1.5], "repeat": 2, "step": [0, 0, 3]}]}]},
  {"name": "BaleB", "position": [6, 0, 0], "components": [{"type": "MeshRenderer"},
    {"type": "Model", "parts": [{"shape": "Box", "size": [2, 2, 3], "color": "#E8C547",
                                 "position": [0, 1, 0]},
                                {"shape": "Box", "size": [0.2, 2.1, 0.2], "color": "#7A4A22",
                                 "position": [0, 1, -1.5], "repeat": 2, "step": [0, 0, 3]}]}]},
  {"name": "Lonely", "components": [{"type": "Model", "parts": [{"shape": "Box"}]}]}
]})";

TEST(Model, CopiesOfOneModelShareItsMeshAndARecolouredOneGetsItsOwn) {
  TestWorld world{"model"};
  ASSERT_TRUE(world.loadSceneText(kScene));
  world.step(1);
  auto* a = world.find("BaleA")->getComponent<Model>();
  auto* b = world.find("BaleB")->getComponent<Model>();
  ASSERT_NE(a->mesh(), nullptr);
  EXPECT_EQ(a->mesh(), b->mesh());
  EXPECT_EQ(world.find("BaleA")->getComponent<MeshRenderer>()->mesh(), a->mesh().get());
  GameObject* copy =
      world.engine().instantiate(*world.find("BaleA"), glm::vec3(0, 0, 40), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(copy->getComponent<MeshRenderer>()->mesh(), a->mesh().get());
  EXPECT_EQ(RenderRegistry::of(world.engine()).models().liveCount(), 1u);

  const glm::vec4 before = a->mesh()->colors.front();
  b->setPartColors({{0, Color{0.34f, 0.71f, 0.91f, 1}}});
  EXPECT_NE(a->mesh(), b->mesh());
  EXPECT_EQ(world.find("BaleB")->getComponent<MeshRenderer>()->mesh(), b->mesh().get());
  EXPECT_GT(b->mesh()->colors.front().b, before.b);
  b->setPartColors({{0, a->parts[0].color}});
  EXPECT_EQ(a->mesh(), b->mesh()) << "its own colour back: the shared mesh again";
  b->setPartColors({{7, Color{}}});  // out of range: nothing happens
  EXPECT_EQ(a->mesh(), b->mesh());
  // A model without a renderer to draw it is reported and draws nothing.
  EXPECT_EQ(world.find("Lonely")->getComponent<Model>()->mesh(), nullptr);
}

}  // namespace
}  // namespace eng
