// Renders through a real window and GL ES context (under Xvfb when there is no display).
#include <gtest/gtest.h>

#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <set>

#include "platform/app/AppWindow.h"
#include "platform/log/Log.h"
#include "platform/render/Primitives.h"
#include "platform/render/Renderer.h"
#include "tests/support/TestDirs.h"
#include "tools/render_scene/TestScene.h"

namespace {

using namespace eng;

// The default window options must give a drawable of exactly this size, which the first test
// asserts. The tests that draw pass these values to render(), so pixel positions below are in a
// 540 by 960 image.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

// One window and one renderer serve the whole suite, so GL state and uploaded meshes carry over
// from test to test. Tests that keep their meshes in local variables have to bear that in mind.
class RendererTest : public ::testing::Test {
 protected:
  // The window comes first because the renderer needs its GL context. A failure here only stores
  // the reason and leaves the pointer null; SetUp() then decides whether each test skips or fails.
  static void SetUpTestSuite() {
    std::string reason;
    window_ = AppWindow::create(AppWindowOptions{}, &reason);
    if (!window_) {
      reason_ = reason;
      return;
    }
    renderer_ = Renderer::create(&reason_);
  }
  // Reverse order of creation: the renderer goes while the window and its context still exist.
  static void TearDownTestSuite() {
    renderer_.reset();
    window_.reset();
  }
  void SetUp() override {
    if (!window_) {
      // Only an unset DISPLAY counts as a reason to skip. With a display present, a window that
      // does not open is a failure, so a broken setup cannot pass unnoticed.
      if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: " << reason_;
      FAIL() << "cannot open the window: " << reason_;
    }
    ASSERT_TRUE(renderer_) << reason_;
    window_->pollEvents();
  }

  static Renderer& renderer() { return *renderer_; }
  static int fbWidth() { return window_->drawableWidth(); }
  static int fbHeight() { return window_->drawableHeight(); }

  static inline std::unique_ptr<AppWindow> window_;
  static inline std::unique_ptr<Renderer> renderer_;
  static inline std::string reason_;
};

// Window pixel of a world point, with the bend off.
glm::vec2 project(const FrameDrawList& l, glm::vec3 p, int w, int h) {
  // The point must lie in front of the camera, since the result is divided by clip.w. NDC y points
  // up but image rows count down, hence the flipped sign: in a 540 by 960 image, NDC (0, 0) gives
  // (270, 480) and NDC y = 1 gives row 0.
  const glm::vec4 clip = l.camera.projection * l.camera.view * glm::vec4(p, 1.0f);
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return {(ndc.x * 0.5f + 0.5f) * w, (0.5f - ndc.y * 0.5f) * h};
}

glm::vec3 rgbAt(const PixelImage& img, glm::vec2 p) {
  // Pixels are packed with red in the top byte and alpha in the lowest, which is dropped. The
  // casts cut off fractions, so 270.9 reads column 270.
  const uint32_t c = img.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  return glm::vec3((c >> 24) & 0xFF, (c >> 16) & 0xFF, (c >> 8) & 0xFF) / 255.0f;
}

int distinctColours(const PixelImage& img, int x0, int y0, int x1, int y1) {
  std::set<uint32_t> colours;
  // x1 and y1 are exclusive. Setting the low byte makes pixels that differ only in alpha count as
  // one colour.
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) colours.insert(img.pixel(x, y) | 0xFF);
  return static_cast<int>(colours.size());
}

TEST_F(RendererTest, ScreenshotShowsTheSceneFogShadowAndInterface) {
  ASSERT_EQ(fbWidth(), kWidth);
  ASSERT_EQ(fbHeight(), kHeight);
  render_test::TestScene scene;
  render_test::buildTestScene(&scene, kWidth, kHeight, 4);
  render_test::addTestInterface(&scene.list, kWidth, kHeight);
  renderer().render(scene.list, kWidth, kHeight);
  const PixelImage shot = renderer().readPixels();

  const std::string path = (testing_support::freshDir("render_screenshot") / "scene.png").string();
  std::string error;
  ASSERT_TRUE(shot.savePng(path, &error)) << error;
  std::cout << "screenshot: " << path << "\n";
  PixelImage png;
  // The checks below read the reloaded file, so they cover saving and loading as well as drawing.
  ASSERT_TRUE(PixelImage::loadPng(path, &png, &error)) << error;
  EXPECT_EQ(png.width, kWidth);
  EXPECT_EQ(png.height, kHeight);
  EXPECT_GT(distinctColours(png, 0, 0, kWidth, kHeight), 2000);

  // The score text: bright glyphs, their shadow and the panel behind, so many shades.
  EXPECT_GT(distinctColours(png, 36, 30, 400, 74), 40);
  // The radial timer is filled clockwise from the top: the upper right is red, the upper left
  // (the last quarter) is not.
  const glm::vec2 dial(kWidth - 68.0f, 158.0f);
  // Rows grow downwards, so -20 is above the centre: with the dial at (472, 158) the two samples
  // are (492, 138) and (452, 138).
  EXPECT_GT(rgbAt(png, dial + glm::vec2(20, -20)).r, 0.85f);
  EXPECT_LT(rgbAt(png, dial + glm::vec2(-20, -20)).r, 0.7f);
  // The bar is filled 40% from the left.
  const float barY = kHeight - 48.0f;
  EXPECT_GT(rgbAt(png, {60, barY}).b, 0.9f);
  EXPECT_LT(rgbAt(png, {kWidth - 60.0f, barY}).b, 0.9f);

  // The top of the sky is its overhead colour.
  const glm::vec3 top = rgbAt(png, {kWidth / 2.0f, 120.0f});
  EXPECT_LT(glm::distance(top, scene.list.skyColor), 0.2f);

  // Distinct meshes draw once each: the scene uses 14.
  EXPECT_EQ(renderer().stats().meshDrawCalls, 14);
  // Instances count every entry in the list, while draw calls count the distinct meshes among
  // them.
  EXPECT_EQ(renderer().stats().instances, static_cast<int>(scene.list.meshes.size()));
}

TEST_F(RendererTest, FogAndBlobShadowChangeWhatTheyCover) {
  FrameDrawList l;
  const glm::vec3 eye(0, 8, -12);
  l.camera.view = makeView(eye, glm::vec3(0, 0, 10));
  l.camera.projection = makePerspective(60, kWidth / float(kHeight), 0.3f, 400);
  const Mesh ground = Primitives::plane(60, 200, 6, 20, glm::vec4(0.8f, 0.7f, 0.5f, 1));
  l.meshes.push_back({&ground, glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 90)), glm::vec4(1)});
  // The fog starts beyond the far plane at 400, so in the first two frames only the shadow can
  // change the sampled pixel.
  l.fog.start = 1000;
  l.fog.end = 2000;
  const glm::vec3 spot(0, 0, 6);
  const glm::vec2 pixel = project(l, spot, kWidth, kHeight);

  renderer().render(l, kWidth, kHeight);
  const glm::vec3 plain = rgbAt(renderer().readPixels(), pixel);
  l.shadows.push_back({spot, 2.0f});
  renderer().render(l, kWidth, kHeight);
  const glm::vec3 shaded = rgbAt(renderer().readPixels(), pixel);
  EXPECT_LT(shaded.r, plain.r - 0.15f);
  EXPECT_LT(shaded.g, plain.g - 0.15f);

  // Fog ending just past the camera hides the ground entirely in the fog colour.
  l.shadows.clear();
  l.fog.start = 0.0f;
  l.fog.end = 1.0f;
  renderer().render(l, kWidth, kHeight);
  const PixelImage fogged = renderer().readPixels();
  // The camera looks down, so rows from 530 on lie well below the horizon and show ground, not
  // sky.
  for (int y = kHeight / 2 + 50; y < kHeight; y += 37) {
    for (int x = 0; x < kWidth; x += 41) {
      ASSERT_LT(glm::distance(rgbAt(fogged, {x, y}), l.fog.color), 0.02f) << x << "," << y;
    }
  }
}

TEST_F(RendererTest, TheSkyIsDrawnOnlyWhereItIsNotTheHaze) {
  // Looking level, the lower half of the view is below the horizon: haze, which the clear
  // already wrote, so the sky's grid leaves those rows out and the picture is the same.
  FrameDrawList l;
  l.camera.projection = makePerspective(60, kWidth / float(kHeight), 0.3f, 400);
  l.camera.view = makeView(glm::vec3(0, 5, 0), glm::vec3(0, 5, 10));
  renderer().render(l, kWidth, kHeight);
  const int level = renderer().stats().triangles;
  const PixelImage shot = renderer().readPixels();
  EXPECT_GT(level, 0);
  EXPECT_LT(level, 2 * 4 * 32 * 3 / 4);
  const glm::vec3 haze = rgbAt(shot, {kWidth / 2.0f, kHeight - 20.0f});
  EXPECT_LT(glm::distance(haze, l.fog.color), 0.01f);
  EXPECT_LT(glm::distance(rgbAt(shot, {kWidth / 2.0f, 20.0f}), l.skyColor), 0.25f);
  // Every row the grid left out is the haze to the step of colour.
  for (int y = kHeight / 2 + 60; y < kHeight; y += 29)
    for (int x = 0; x < kWidth; x += 53) ASSERT_EQ(shot.pixel(x, y), shot.pixel(0, kHeight - 1));

  // Looking up, all of it is sky; looking down from above, none of it.
  l.camera.view = makeView(glm::vec3(0, 5, 0), glm::vec3(0, 15, 1));
  renderer().render(l, kWidth, kHeight);
  EXPECT_EQ(renderer().stats().triangles, 2 * 4 * 32);
  l.camera.view = makeView(glm::vec3(0, 5, 0), glm::vec3(0, -15, 1));
  renderer().render(l, kWidth, kHeight);
  EXPECT_EQ(renderer().stats().triangles, 0);
}

TEST_F(RendererTest, IdenticalMeshesDrawInOneCallAndUploadOnce) {
  FrameDrawList l;
  l.camera.view = makeView(glm::vec3(0, 20, -30), glm::vec3(0, 0, 20));
  l.camera.projection = makePerspective(60, kWidth / float(kHeight), 0.3f, 400);
  Mesh box = Primitives::box({1, 1, 1}, glm::vec4(1, 0.2f, 0.2f, 1));
  for (int i = 0; i < 200; ++i) {
    // A grid of 20 columns and 10 rows: i = 0 stands at x = -19, z = 0 and i = 199 at x = 19, z =
    // 36.
    const glm::vec3 p((i % 20) * 2.0f - 19.0f, 0.5f, (i / 20) * 4.0f);
    l.meshes.push_back({&box, glm::translate(glm::mat4(1.0f), p), glm::vec4(1)});
  }
  // A frame without meshes gives the sky's own triangle count, which the later totals build on.
  FrameDrawList empty = l;
  empty.meshes.clear();
  renderer().render(empty, kWidth, kHeight);
  const int64_t sky = renderer().stats().triangles;
  EXPECT_EQ(renderer().stats().drawCalls, 1);  // the sky alone
  renderer().render(l, kWidth, kHeight);
  RenderStats s = renderer().stats();
  EXPECT_EQ(s.meshDrawCalls, 1);
  EXPECT_EQ(s.drawCalls, 2);  // the sky and the boxes
  EXPECT_EQ(s.instances, 200);
  // A box has 6 faces of 2 triangles, so the 200 instances add 2400.
  EXPECT_EQ(s.triangles, sky + 200 * 12);
  EXPECT_EQ(s.meshUploads, 1);

  renderer().render(l, kWidth, kHeight);
  // The counters cover a single frame, so an unchanged mesh shows no upload the second time.
  EXPECT_EQ(renderer().stats().meshUploads, 0);
  // The address stays the same, so the new version is what tells the renderer its copy is stale.
  // The second box doubles the mesh to 24 triangles.
  box.append(Primitives::box({1, 1, 1}, glm::vec4(1)), glm::mat4(1.0f));  // changes the version
  renderer().render(l, kWidth, kHeight);
  EXPECT_EQ(renderer().stats().meshUploads, 1);
  EXPECT_EQ(renderer().stats().triangles, sky + 200 * 24);
  // The shared renderer outlives this local mesh, and a later mesh could take the same address.
  renderer().releaseMesh(&box);
}

TEST_F(RendererTest, OverlayModelsDrawOverTheWorldWhateverItsDepth) {
  // A wall just in front of the camera fills the view; the overlay's box stands far off through
  // its own camera. The overlay starts on a cleared depth buffer, so the box shows.
  FrameDrawList l;
  l.camera.view = makeView(glm::vec3(0, 0, -5), glm::vec3(0, 0, 0));
  l.camera.projection = makePerspective(60, kWidth / float(kHeight), 0.3f, 400);
  const Mesh wall = Primitives::box({100, 100, 1}, glm::vec4(0, 0, 1, 1));
  const Mesh box = Primitives::box({4, 4, 4}, glm::vec4(1, 0, 0, 1));
  // The wall spans z = -3.5 to -2.5, so its near face is 1.5 from the eye, past the near plane at
  // 0.3.
  l.meshes.push_back({&wall, glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -3)), glm::vec4(1)});
  l.overlay.active = true;
  l.overlay.camera = l.camera;
  // The box's near face is 63 units from the eye, behind the wall, and covers about 50 pixels
  // around the centre of the image. Without the depth clear the sample would be the wall's blue.
  l.overlay.meshes.push_back(
      {&box, glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 60)), glm::vec4(1)});
  renderer().render(l, kWidth, kHeight);
  const glm::vec3 centre = rgbAt(renderer().readPixels(), {kWidth / 2.0f, kHeight / 2.0f});
  EXPECT_GT(centre.r, 0.3f);
  EXPECT_LT(centre.b, 0.2f);
  renderer().releaseMesh(&wall);
  renderer().releaseMesh(&box);
}

TEST_F(RendererTest, BrokenMeshIsReportedAndSkipped) {
  FrameDrawList l;
  l.camera.view = makeView(glm::vec3(0, 5, -10), glm::vec3(0, 0, 0));
  l.camera.projection = makePerspective(60, kWidth / float(kHeight), 0.3f, 400);
  Mesh broken = Primitives::box({1, 1, 1}, glm::vec4(1));
  // The index points far past the box's few vertices. The edit bypasses the mesh's own methods, so
  // touch() has to mark the change.
  broken.indices.back() = 12345;
  broken.touch();
  const Mesh good = Primitives::sphere(1, 8, 6, glm::vec4(1));
  l.meshes.push_back({&broken, glm::mat4(1.0f), glm::vec4(1)});
  l.meshes.push_back({&good, glm::mat4(1.0f), glm::vec4(1)});
  // The capture must start before the first render, because the report is not repeated later.
  LogCapture log;
  renderer().render(l, kWidth, kHeight);
  renderer().render(l, kWidth, kHeight);
  EXPECT_EQ(log.count("12345"), 1);  // once, not every frame
  // The sphere after the broken mesh is still drawn, so one bad entry does not end the frame.
  EXPECT_EQ(renderer().stats().meshDrawCalls, 1);
  renderer().releaseMesh(&broken);
  renderer().releaseMesh(&good);
}

TEST_F(RendererTest, MeasureTextMatchesFontMetrics) {
  const glm::vec2 a = renderer().measureText("Coins", 24.0f);
  const glm::vec2 b = renderer().measureText("Coins Coins", 24.0f);
  EXPECT_GT(a.x, 30.0f);
  EXPECT_GT(a.y, 24.0f);
  // Two words and the space between them must be wider than twice one word, which fails if spaces
  // have no advance.
  EXPECT_GT(b.x, 2.0f * a.x);
  EXPECT_GT(renderer().measureText("Coins", 24.0f, true).x, a.x);
}

}  // namespace
