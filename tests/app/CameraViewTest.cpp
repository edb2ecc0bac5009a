// What the camera sees in every track piece, drawn for real (GL ES under the display wrapper,
// at a fifth of the game's window): the autopilot plays each piece once at the top speed, and
// every third frame of the run is looked at. No picture is more than half one colour (the
// camera inside a tunnel's roof, or a body it passes through), the runner's middle is in the
// picture, and the runner is never hidden behind what the camera sees for more than a tenth
// of a second (a beaten enemy left standing in the lane, a roof between them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/GameGlobals.h"
#include "platform/app/AppWindow.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PixelImage.h"
#include "platform/render/SceneRenderSystem.h"
#include "runner/Controller.h"
#include "tests/app/PieceDrive.h"
#include "tests/support/TestDirs.h"
#include "tests/support/TestWorld.h"

namespace {

using app_test::PieceDrive;
using app_test::PieceRun;

constexpr int kShotWidth = 108, kShotHeight = 192;
constexpr int kEvery = 3;           // frames between two looks
constexpr int kHiddenLooks = 3;     // looks in a row with the runner hidden that fail (0.1 s)
constexpr double kMostOfOne = 0.5;  // the share of the picture one colour may have

// The share of the picture taken by its commonest colour, at 5 bits a channel (a face under
// the fog's gradient stays one colour; the sky's gradient does not).
double commonestShare(const eng::PixelImage& img) {
  std::unordered_map<uint32_t, int> counts;
  int best = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const uint32_t p = img.pixel(x, y);
      const uint32_t key = ((p >> 27) << 10) | (((p >> 19) & 31) << 5) | ((p >> 11) & 31);
      best = std::max(best, ++counts[key]);
    }
  return img.width * img.height > 0 ? static_cast<double>(best) / (img.width * img.height) : 0;
}

// Where the runner's own meshes are drawn (as the frame draws them, between the runner's last
// two physics steps): their draws are not in the way of the runner.
std::vector<glm::vec3> runnerDrawOrigins(eng::GameObject& player) {
  std::vector<eng::MeshRenderer*> parts;
  player.getComponentsInChildren(parts, false);
  std::vector<glm::vec3> out;
  for (eng::MeshRenderer* r : parts) {
    const glm::mat4 m = r->transform().drawnLocalToWorld();
    out.push_back(glm::vec3(m * glm::vec4(r->offset, 1.f)));
  }
  return out;
}

// True when an opaque drawn mesh's box, other than the runner's own, cuts the segment from the
// eye to `p`.
bool blocked(const eng::FrameDrawList& list, const glm::vec3& eye, const glm::vec3& p,
             const std::vector<glm::vec3>& runnerParts) {
  for (const eng::MeshDraw& d : list.meshes) {
    if (!d.mesh || d.tint.a < 1.f || d.mesh->bounds.empty()) continue;
    const glm::vec3 origin(d.world[3]);
    if (std::any_of(runnerParts.begin(), runnerParts.end(),
                    [&](const glm::vec3& q) { return glm::distance(q, origin) < 1e-3f; }))
      continue;
    const glm::mat4 toLocal = glm::inverse(d.world);
    const glm::vec3 a(toLocal * glm::vec4(eye, 1.f)), b(toLocal * glm::vec4(p, 1.f));
    const glm::vec3 dir = b - a;
    float t0 = 0.f, t1 = 1.f;
    bool miss = false;
    for (int k = 0; k < 3 && !miss; ++k) {
      if (std::abs(dir[k]) < 1e-6f) {
        miss = a[k] < d.mesh->bounds.min[k] || a[k] > d.mesh->bounds.max[k];
        continue;
      }
      float u = (d.mesh->bounds.min[k] - a[k]) / dir[k],
            v = (d.mesh->bounds.max[k] - a[k]) / dir[k];
      if (u > v) std::swap(u, v);
      t0 = std::max(t0, u);
      t1 = std::min(t1, v);
      miss = t0 > t1;
    }
    if (!miss) return true;
  }
  return false;
}

class CameraView : public testing::TestWithParam<PieceRun> {
 protected:
  static void SetUpTestSuite() {
    std::string reason;
    eng::AppWindowOptions options;
    options.width = kShotWidth;
    options.height = kShotHeight;
    window_ = eng::AppWindow::create(options, &reason).release();
    if (!window_) reason_ = reason;
  }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
  }
  static inline eng::AppWindow* window_ = nullptr;
  static inline std::string reason_;
};

TEST_P(CameraView, TheRunnerAndTheWayAheadAreSeenAllThroughThePiece) {
  if (!window_) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: " << reason_;
    FAIL() << "cannot open the window: " << reason_;
  }
  const PieceRun& run = GetParam();
  const std::string name = app_test::pieceTestName({run, 0});
  testing_support::TestWorld world("camera-view-" + name, 21);
  PieceDrive drive(world, run, 21);
  ASSERT_TRUE(drive.ready());
  std::string error;
  auto system = eng::SceneRenderSystem::create(world.engine(), &error);
  ASSERT_TRUE(system) << error;
  window_->pollEvents();

  eng::GameObject* player = Controller::Instance()->player.get();
  const double limit = drive.timeFor(1);
  int frame = 0, looks = 0, hiddenInARow = 0;
  while (world.engine().timeState().time < limit && drive.passed() < 1 && !drive.failed()) {
    const bool look = drive.started() && ++frame % kEvery == 0 &&
                      GameGlobals::Instance()->currentGameState == "OnGameRunning";
    system->setViewport(look ? kShotWidth : 0, look ? kShotHeight : 0);
    drive.step();
    if (!look) continue;
    ++looks;
    const eng::FrameDrawList& list = system->lastFrame();
    const eng::PixelImage shot = system->renderer().readPixels();
    const glm::vec3 at = drive.runnerAt();
    const glm::mat4 view = list.camera.view;
    const glm::vec3 eye(glm::inverse(view)[3]);
    const std::string where = app_test::whereOnTrack(at.z) + ", t " +
                              std::to_string(world.engine().timeState().time) + " s, camera y " +
                              std::to_string(eye.y);
    auto keep = [&] {
      const std::string path =
          (testing_support::freshDir("camera-view-" + name) / "seen.png").string();
      std::string e;
      shot.savePng(path, &e);
      return " (the picture: " + path + ")";
    };

    const double share = commonestShare(shot);
    if (share > kMostOfOne)
      FAIL() << "one colour fills " << share * 100 << " % on " << where << keep();

    // The runner where the picture shows it.
    const glm::vec3 drawn = player->transform().drawnPosition();
    const glm::vec3 middle = drawn + glm::vec3(0.f, 1.75f, 0.f),
                    head = drawn + glm::vec3(0.f, 3.2f, 0.f);
    const glm::vec4 clip = list.camera.projection * view * glm::vec4(middle, 1.f);
    const bool framed = clip.w > 0.f && std::abs(clip.x) <= clip.w && std::abs(clip.y) <= clip.w;
    if (!framed) FAIL() << "the runner is out of the picture on " << where << keep();

    const std::vector<glm::vec3> parts = runnerDrawOrigins(*player);
    const bool hidden = blocked(list, eye, middle, parts) && blocked(list, eye, head, parts);
    hiddenInARow = hidden ? hiddenInARow + 1 : 0;
    if (hiddenInARow >= kHiddenLooks)
      FAIL() << "the runner has been hidden for " << hiddenInARow * kEvery << " frames on " << where
             << keep();
  }
  EXPECT_FALSE(drive.failed()) << "the autopilot stumbled on "
                               << app_test::whereOnTrack(drive.runnerAt().z);
  EXPECT_GE(drive.passed(), 1) << "the piece was not passed in " << limit << " s";
  EXPECT_GT(looks, 50);
}

// Every piece at the top speed, where the camera has the least time to get under a roof; the
// pieces with enemies at the start speed too, where a kicked enemy left in the lane would stand
// longest between the camera and the runner.
std::vector<PieceRun> piecesToLookAt() {
  std::vector<PieceRun> runs = app_test::everyPiece();
  std::erase_if(runs, [](const PieceRun& r) {
    return r.speed < 50.f && !app_test::pieceHas(r.piece, "CharacterObstacles");
  });
  return runs;
}

INSTANTIATE_TEST_SUITE_P(Content, CameraView, testing::ValuesIn(piecesToLookAt()),
                         app_test::pieceTestName);

}  // namespace
