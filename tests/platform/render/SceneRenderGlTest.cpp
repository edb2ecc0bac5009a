// A scene file drawn through the scene render system into a real window (under Xvfb when there
// is no display): ground, boxes and a camera come out as a picture, not a blank frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "platform/app/AppWindow.h"
#include "platform/render/PixelImage.h"
#include "platform/render/SceneRenderSystem.h"
#include "tests/support/TestDirs.h"
#include "tests/support/TestWorld.h"

namespace {

using namespace eng;

const char* kScene = R"({"scene": "GlFixture", "objects": [
  {"name": "Main Camera", "position": [0, 4, -8], "rotation": [12, 0, 0],
   "components": [{"type": "Camera", "fieldOfView": 60}]},
  {"name": "Look", "components": [{"type": "RenderSettings"}]},
  {"name": "Ground", "position": [0, 0, 100], "components": [
    {"type": "MeshRenderer", "shape": "Plane", "size": [12, 0, 220], "color": "#C8A064",
     "lengthSegments": 22}]},
  {"name": "Left", "position": [-2.5, 0.5, 6], "components": [
    {"type": "MeshRenderer", "size": [1.5, 1, 1.5], "color": "#E03020"}]},
  {"name": "Middle", "position": [0, 0.5, 10], "components": [
    {"type": "MeshRenderer", "size": [1.5, 1, 1.5], "color": "#E03020"}]},
  {"name": "Right", "position": [2.5, 0.5, 14], "components": [
    {"type": "MeshRenderer", "size": [1.5, 1, 1.5], "color": "#E03020"}]},
  {"name": "Tree", "position": [-5, 2.6, 20], "components": [
    {"type": "MeshRenderer", "shape": "Cone", "size": [3, 3, 3], "color": "#2E8B3A"}],
   "children": [{"name": "Trunk", "position": [0, -1.9, 0], "components": [
    {"type": "MeshRenderer", "shape": "Cylinder", "size": [0.4, 1.2, 0.4], "color": "#6B4423"}]}]},
  {"name": "Runner", "position": [0, 1, 4], "components": [
    {"type": "MeshRenderer", "shape": "Capsule", "size": [0.8, 2, 0.8], "color": "#3050E0",
     "offset": [0, 0, 0]},
    {"type": "BlobShadowCaster", "radius": 0.7}]}
]})";

// Ignores any bend, so it matches the picture only while the bend is zero. NDC y = 0.5 in an image
// 960 high gives row 240, a quarter of the way down.
glm::vec2 project(const FrameDrawList& l, glm::vec3 p, int w, int h) {
  const glm::vec4 clip = l.camera.projection * l.camera.view * glm::vec4(p, 1.0f);
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return {(ndc.x * 0.5f + 0.5f) * w, (0.5f - ndc.y * 0.5f) * h};
}

// The point must lie inside the image. Alpha, the lowest byte, is left out, and each channel is
// scaled to 0..1.
glm::vec3 rgbAt(const PixelImage& img, glm::vec2 p) {
  const uint32_t c = img.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  return glm::vec3((c >> 24) & 0xFF, (c >> 16) & 0xFF, (c >> 8) & 0xFF) / 255.0f;
}

TEST(SceneRenderGl, ScreenshotOfASceneFileShowsItsObjects) {
  std::string reason;
  // The window has to exist before the render system is created, and must outlive it.
  auto window = AppWindow::create(AppWindowOptions{}, &reason);
  if (!window) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: " << reason;
    FAIL() << "cannot open the window: " << reason;
  }
  testing_support::TestWorld world("scene_render_gl");
  ASSERT_TRUE(world.loadSceneText(kScene));
  auto system = SceneRenderSystem::create(world.engine(), &reason);
  ASSERT_TRUE(system) << reason;

  std::string error;
  // This has to run before the first step: with nothing drawn yet, the error must speak of the
  // missing frame and not of the bad path.
  EXPECT_FALSE(system->screenshot("/nonexistent/none.png", &error));
  EXPECT_NE(error.find("no frame"), std::string::npos) << error;

  window->pollEvents();
  const int w = window->drawableWidth(), h = window->drawableHeight();
  // Set before stepping, so the frame has the window's size, which the reloaded image is checked
  // against.
  system->setViewport(w, h);
  // There is no separate render call: the system was created on this engine, and stepping the
  // world makes it draw.
  world.step(2);

  const std::string path = (testing_support::freshDir("scene_render_gl") / "scene.png").string();
  ASSERT_TRUE(system->screenshot(path, &error)) << error;
  std::cout << "screenshot: " << path << "\n";
  PixelImage shot;
  ASSERT_TRUE(PixelImage::loadPng(path, &shot, &error)) << error;
  ASSERT_EQ(shot.width, w);
  ASSERT_EQ(shot.height, h);

  std::set<uint32_t> colours;
  // Every second pixel in both directions is enough here and reads a quarter of the image.
  for (int y = 0; y < h; y += 2)
    for (int x = 0; x < w; x += 2) colours.insert(shot.pixel(x, y) | 0xFF);
  EXPECT_GT(colours.size(), 200u) << "the frame looks blank";

  // Objects are where the camera puts them: the red box, the blue runner, the sandy ground
  // and the sky overhead.
  const FrameDrawList& frame = system->lastFrame();
  // Projecting with the frame's own camera finds the box wherever the window size puts it.
  // Channels are compared with each other because lighting changes the exact colour.
  const glm::vec3 red = rgbAt(shot, project(frame, {2.5f, 0.5f, 14}, w, h));
  EXPECT_GT(red.r, red.g + 0.25f) << "right box";
  // The capsule is 2 high around y = 1, so y = 1.2 lies inside it.
  const glm::vec3 blue = rgbAt(shot, project(frame, {0, 1.2f, 4}, w, h));
  EXPECT_GT(blue.b, blue.r + 0.2f) << "runner";
  // The ground is 12 wide, so x = 4.5 is within its edge at 6, and z = 30 is beyond the boxes.
  const glm::vec3 sand = rgbAt(shot, project(frame, {4.5f, 0, 30}, w, h));
  EXPECT_GT(sand.r, sand.b + 0.15f) << "ground";
  const glm::vec3 sky = rgbAt(shot, {w / 2.0f, 4.0f});
  EXPECT_GT(sky.b, sky.r) << "sky";

  // The three boxes share a mesh and draw as one instanced call.
  const RenderStats& stats = system->stats();
  // Ground, three boxes, cone, trunk and runner make 7 instances; with the boxes sharing one mesh,
  // 5 calls remain.
  EXPECT_EQ(stats.instances, 7);
  EXPECT_EQ(stats.meshDrawCalls, 5);
  EXPECT_EQ(frame.shadows.size(), 1u);
  // Frees the system while the world and the window it depends on are still alive.
  system.reset();
}

}  // namespace
