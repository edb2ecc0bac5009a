// A steady frame's draw list, instance groups and interface batch are built without touching
// the heap once the lists have grown to the frame's size: at 60 frames a second, anything
// allocated per frame adds up. The program counts operator new (alloc_counter).
#include <gtest/gtest.h>

#include <string>

#include "platform/core/AllocationCounter.h"
#include "platform/render/Font.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/InstanceBatcher.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/UiBatch.h"
#include "tests/support/TestWorld.h"

namespace eng {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// Many copies of a few meshes, a translucent one, a shadow, and texts longer than a string
// keeps inline, one of them in colour markup and wrapped.
std::string scene() {
  std::string objects = R"(
  {"name": "Main Camera", "position": [0, 3, -10], "components": [{"type": "Camera"}]},
  {"name": "Glass", "position": [0, 0, 8], "components": [
    {"type": "MeshRenderer", "shape": "Box", "color": [1, 1, 1, 0.5]}]},
  {"name": "Runner", "position": [1, 0, 5], "components": [
    {"type": "BlobShadowCaster", "radius": 0.8}]},
  {"name": "UI", "components": [{"type": "Canvas"}, {"type": "RectTransform", "anchorMin": [0, 0],
     "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
   "children": [
    {"name": "Score", "components": [{"type": "RectTransform", "sizeDelta": [400, 80]},
       {"type": "Text", "text": "Score 0012345 and a long tail", "fontSize": 32}]},
    {"name": "Hint", "components": [{"type": "RectTransform", "sizeDelta": [300, 200]},
       {"type": "Text", "wrap": true, "fontSize": 24,
        "text": "Swipe <color=#FF0000>left or right</color> to change lanes, up to jump"}]},
    {"name": "Plate", "components": [{"type": "RectTransform", "sizeDelta": [100, 40]},
       {"type": "Image", "color": "#203040", "shape": "RoundedRect", "cornerRadius": 8}]}]})";
  for (int i = 0; i < 40; ++i) {
    const char* shape = i % 3 == 0 ? "Box" : i % 3 == 1 ? "Cylinder" : "Sphere";
    objects += R"(, {"name": "Prop)" + std::to_string(i) + R"(", "position": [)" +
               std::to_string(i % 5 - 2) + ", 0, " + std::to_string(10 + 3 * i) +
               R"(], "components": [{"type": "MeshRenderer", "shape": ")" + shape + R"("}]})";
  }
  return R"({"scene": "SteadyFrame", "objects": [)" + objects + "]}";
}

TEST(SteadyFrameAllocation, ASteadyFrameAllocatesNothingOnceWarm) {
  testing_support::TestWorld world{"steady_frame"};
  world.setScreenSize(kWidth, kHeight);
  ASSERT_TRUE(world.loadSceneText(scene()));
  SceneRenderer renderer;
  renderer.setUiSystem(&world.ui());
  std::string error;
  std::unique_ptr<Font> font = Font::loadDefault(false, &error);
  if (!font) GTEST_SKIP() << error;
  GlyphAtlas atlas;
  InstanceBatcher batcher;
  UiBatch ui;
  FrameDrawList list;
  auto frame = [&] {
    world.step(1);
    renderer.build(world.engine(), list, kWidth, kHeight);
    batcher.build(list.meshes, glm::vec3(0, 3, -10));
    ui.build(list.ui, font.get(), font.get(), atlas);
  };
  for (int i = 0; i < 3; ++i) frame();  // lists grow, meshes and glyphs are made
  ASSERT_GE(batcher.groups().size(), 4u) << "three shapes and the translucent box";
  ASSERT_GE(list.ui.size(), 3u);
  ASSERT_FALSE(ui.vertices().empty());

  const size_t before = heapAllocations();
  for (int i = 0; i < 10; ++i) {
    renderer.build(world.engine(), list, kWidth, kHeight);
    batcher.build(list.meshes, glm::vec3(0, 3, -10));
    ui.build(list.ui, font.get(), font.get(), atlas);
  }
  EXPECT_EQ(heapAllocations() - before, 0u) << "heap allocations in ten steady frames";
  EXPECT_TRUE(list.spareSpans.empty()) << "every text took back its list; none pile up";
}

}  // namespace
}  // namespace eng
