// The follow camera on the runner's flat test ground: the framing, the height spring and
// its hold in the air, ducks, resets, shakes and the missing camera.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/GameState.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "presentation/CameraController.h"
#include "tests/runner/RunnerFixture.h"

using testing_support::TestWorld;

namespace {

// Checks where the follow camera stands, frame by frame, against the runner's centre plus the
// authored distance, height and pitch. Most tests use the CameraTest fixture, which starts a run
// with this rig added, then step the world and compare positions; sideways and forward the camera
// follows at once, while its height goes through a spring. The Spring struct repeats that spring's
// arithmetic so the air and landing test can predict the height of each frame. The tests at the
// end cover a rig without a camera and the framing in the real main scene.
const char* kCamera = R"(,
  {"name": "Main Camera"},
  {"name": "CameraRig", "components": [{"type": "CameraController", "distance": 14, "height": 7.5, "rotationX": 17}]})";

struct CameraTest : ::testing::Test {
  TestWorld world{"camera"};
  Controller* runner = nullptr;
  CameraController* cam = nullptr;
  eng::GameObject* camera = nullptr;
  void SetUp() override {
    runner = runner_fixture::startRun(world, kCamera);
    ASSERT_NE(runner, nullptr);
    cam = CameraController::Instance();
    ASSERT_NE(cam, nullptr);
    camera = world.find("Main Camera");
  }
  // The runner's capsule centre as the frame draws it (between its last two physics steps),
  // which the camera follows so that the runner holds still on screen.
  glm::vec3 centre() {
    return runner->player->transform().drawnPosition() + cam->GetCenterOffset();
  }
  glm::vec3 camPos() { return camera->transform().position(); }
  bool airborne() { return runner->isJumping || runner->isFalling; }
};

TEST_F(CameraTest, TheCameraSitsBehindAndAboveTheRunnersCentreWithAFixedPitch) {
  EXPECT_NEAR(cam->GetCenterOffset().y, 1.75f, 0.06f) << "the mover's centre above the feet";
  world.run(1.5);
  const glm::vec3 c = centre();
  EXPECT_FLOAT_EQ(camPos().x, c.x);
  EXPECT_NEAR(camPos().y, c.y + 7.5f, 1e-3f);
  EXPECT_NEAR(camPos().z, c.z - 14.f, 1e-4f);
  // Not the runner's step position, which runs up to a step ahead of what is drawn.
  EXPECT_GT(
      runner->player->transform().position().z - runner->player->transform().drawnPosition().z,
      0.1f);
  const glm::quat pitch = eng::eulerDegrees({17.f, 0.f, 0.f});
  EXPECT_NEAR(std::fabs(glm::dot(camera->transform().rotation(), pitch)), 1.f, 1e-6f);
  EXPECT_FLOAT_EQ(cam->defDistance, 14.f);
  EXPECT_FLOAT_EQ(cam->deftHeight, 7.5f);
  EXPECT_FLOAT_EQ(cam->deftrotationX, 17.f);
}

TEST(CameraStartTest, TheFirstFramePlacesTheCameraAtOnce) {
  TestWorld world{"camera-cut"};
  ASSERT_TRUE(world.loadSceneText(runner_fixture::scene(kCamera)));
  // A single step without the fixture, since the very first frame is what matters: the height must
  // already be right instead of easing up from 0.
  world.step();
  eng::GameObject* player = world.find("Player");
  CameraController* cam = CameraController::Instance();
  ASSERT_NE(cam, nullptr);
  const glm::vec3 c = player->transform().position() + cam->GetCenterOffset();
  EXPECT_NEAR(world.find("Main Camera")->transform().position().y, c.y + 7.5f, 0.01f)
      << "no climb from the origin";
  EXPECT_FLOAT_EQ(cam->heightSmoothLag, 0.3f) << "the cut restores the smoothing time";
}

// Up onto a raised deck and down off its far end, at the default smoothing time and at twice
// it: in the air the height holds; after each landing it closes on the new framing height
// without ever passing it or turning back, at least half the gap within the smoothing time and
// all but 1% of it within four times that, and a slower smoothing time is visibly slower.
TEST_F(CameraTest, AfterALandingTheHeightClosesOnTheNewFramingWithinItsSmoothingTime) {
  for (const float lag : {0.3f, 0.6f}) {
    SCOPED_TRACE(testing::Message() << "smoothing time " << lag);
    TestWorld w{"camera-landing"};
    Controller* r = runner_fixture::startRun(w, kCamera);
    ASSERT_NE(r, nullptr);
    CameraController* c = CameraController::Instance();
    eng::GameObject* view = w.find("Main Camera");
    c->heightSmoothLag = lag;
    // 3 units high over z 105..355: the runner jumps onto it and runs off its end.
    eng::GameObject* deck = w.engine().createObject("deck");
    deck->setTag("ground");
    deck->transform().setPosition({0, 1.5f, 230});
    deck->addComponent<eng::BoxCollider>()->setSize({18, 3, 250});
    auto framing = [&] {
      return r->player->transform().position().y + c->GetCenterOffset().y + 7.5f;
    };
    while (r->player->transform().position().z < 80) w.step();
    ASSERT_NEAR(view->transform().position().y, framing(), 1e-3f) << "settled before the jump";
    r->doJump();

    struct Landing {
      float gap0 = 0.f, last = 0.f, atLag = 0.f, atHalfLag = 0.f, atFourLags = 0.f;
      int frames = 0;
    };
    std::vector<Landing> landings;
    bool wasAirborne = false;
    float heldAt = 0.f;
    const int lagFrames = static_cast<int>(std::lround(lag * 60)), fourLags = 4 * lagFrames;
    for (int frame = 0; frame < 900; ++frame) {
      w.step();
      const float y = view->transform().position().y;
      const bool air = r->isJumping || r->isFalling;
      if (air) {
        if (!wasAirborne) heldAt = y;
        EXPECT_NEAR(y, heldAt, 1e-3f) << "held in the air, frame " << frame;
        wasAirborne = true;
        continue;
      }
      const float gap = framing() - y;
      if (wasAirborne) landings.push_back({gap, gap});
      wasAirborne = false;
      if (landings.empty()) continue;
      Landing& l = landings.back();
      if (l.frames > fourLags) continue;
      ++l.frames;
      EXPECT_GE(gap * l.gap0, -1e-4f) << "passed the framing height, frame " << frame;
      EXPECT_LE(std::fabs(gap), std::fabs(l.last) + 1e-4f) << "turned back, frame " << frame;
      l.last = gap;
      if (l.frames == lagFrames / 2) l.atHalfLag = gap / l.gap0;
      if (l.frames == lagFrames) l.atLag = gap / l.gap0;
      if (l.frames == fourLags) l.atFourLags = gap / l.gap0;
    }
    ASSERT_EQ(landings.size(), 2u) << "onto the deck and back down";
    EXPECT_GT(landings[0].gap0, 2.5f) << "the deck is 3 units up";
    EXPECT_LT(landings[1].gap0, -2.5f) << "the ground is 3 units down";
    for (const Landing& l : landings) {
      EXPECT_LE(l.atLag, 0.5f) << "half the gap closed within the smoothing time";
      EXPECT_GT(l.atHalfLag, 0.5f) << "but not at once";
      EXPECT_LE(l.atFourLags, 0.01f) << "settled within four smoothing times";
    }
  }
}

TEST_F(CameraTest, DuckingRaisesTheHeightTo8AndEndingItOrAResetRestoresIt) {
  cam->duckCamera(CameraController::DuckState::duckStart);
  // The height setting changes at once, while the camera itself needs the following 1.5 s to ease
  // up to it.
  EXPECT_FLOAT_EQ(cam->height, 8.f);
  world.run(1.5);
  EXPECT_NEAR(camPos().y, centre().y + 8.f, 1e-3f);
  cam->duckCamera(CameraController::DuckState::duckOver);
  EXPECT_FLOAT_EQ(cam->height, 7.5f);
  world.run(1.5);
  EXPECT_NEAR(camPos().y, centre().y + 7.5f, 1e-3f);

  cam->duckCamera(CameraController::DuckState::duckStart);
  // Distance and pitch are changed by hand so that Reset has something to restore besides the duck
  // height.
  cam->distance = 20.f;
  cam->rotationX = 30.f;
  cam->Reset();
  EXPECT_FLOAT_EQ(cam->height, 7.5f);
  EXPECT_FLOAT_EQ(cam->distance, 14.f);
  EXPECT_FLOAT_EQ(cam->rotationX, 17.f);
  // One step is enough for the distance because it is not smoothed, unlike the height.
  world.step();
  EXPECT_NEAR(camPos().z, centre().z - 14.f, 1e-4f);
}

// A low passage (a tunnel's open lane, 34 long, tagged "duckPlace") on the runner's way: the
// camera eases down before its own way reaches it, stays under the roof while it is inside,
// whatever the runner ahead of it does, and eases back up after it.
TEST(CameraPassageTest, TheCameraGoesUnderALowPassagesRoofOnItsOwnWayAndUpAfter) {
  TestWorld world{"camera-passage"};
  Controller* runner = runner_fixture::startRun(world, R"(,
    {"name": "Main Camera"},
    {"name": "CameraRig", "components": [{"type": "CameraController", "distance": 15,
      "height": 8.5, "rotationX": 14, "passageHeight": 3.5, "duckRamp": 30}]},
    {"name": "tunnel", "tag": "duckPlace", "components": [
      {"type": "BoxCollider", "center": [0, 2.6, 218], "size": [5, 5.2, 34], "isTrigger": true}]})");
  ASSERT_NE(runner, nullptr);
  eng::GameObject* camera = world.find("Main Camera");
  const float roofLimit = 0.f + 1.75f + 3.5f;  // floor, the runner's centre, passageHeight
  float lowestBefore = 100.f, highestInside = -100.f, highestAfter = -100.f, lowest = 100.f;
  int inside = 0;
  while (runner->player->transform().position().z < 330.f && world.engine().timeState().time < 20) {
    world.step();
    const glm::vec3 c = camera->transform().position();
    const float z = c.z;
    lowest = std::min(lowest, c.y);
    if (z < 201.f - 2.f - 30.f) lowestBefore = std::min(lowestBefore, c.y);
    if (z >= 201.f - 2.f && z <= 235.f + 2.f) {
      highestInside = std::max(highestInside, c.y);
      ++inside;
    }
    if (z > 235.f + 2.f + 30.f) highestAfter = std::max(highestAfter, c.y);
  }
  ASSERT_GT(inside, 20) << "the camera went through the passage";
  EXPECT_NEAR(lowestBefore, 1.75f + 8.5f, 0.05f) << "at its own height until the ramp";
  EXPECT_LE(highestInside, roofLimit + 1e-3f) << "under the roof all through";
  EXPECT_GE(lowest, roofLimit - 1e-3f) << "and never lower";
  EXPECT_NEAR(highestAfter, 1.75f + 8.5f, 0.05f) << "back at its own height after the ramp";
}

TEST_F(CameraTest, AShakeEndsWithTheCameraExactlyOnItsPath) {
  world.run(1.0);
  cam->Shake();
  // Collected over several frames, as the offset of a single frame could be too small to notice.
  bool moved = false;
  for (int frame = 0; frame < 17; ++frame) {
    world.step();
    const glm::vec3 c = centre();
    if (std::fabs(camPos().x - c.x) > 1e-3f || std::fabs(camPos().z - (c.z - 14.f)) > 1e-3f)
      moved = true;
    EXPECT_NEAR(camPos().y, c.y + 7.5f, 1e-3f) << "the shake leaves the height alone";
  }
  EXPECT_TRUE(moved) << "the shake moved the camera";
  world.step(3);
  // Exact comparisons: a shake that merely fades close to zero would leave the camera slightly off
  // its path.
  EXPECT_EQ(cam->shake, glm::vec3(0.f));
  const glm::vec3 c = centre();
  EXPECT_EQ(camPos().x, c.x);
  EXPECT_EQ(camPos().z, c.z - 14.f);
}

TEST_F(CameraTest, LaneChangesMoveTheCameraSidewaysAtOnce) {
  runner->doChangeLane(1, runner->laneChangeTime);
  float last = camPos().x;
  bool moving = false;
  for (int frame = 0; frame < 30; ++frame) {
    world.step();
    EXPECT_EQ(camPos().x, centre().x) << "frame " << frame;
    // Shows that the runner really changed lane; otherwise the equality above would also hold for
    // a camera standing still.
    if (camPos().x != last) moving = true;
    last = camPos().x;
  }
  EXPECT_TRUE(moving);
  EXPECT_NEAR(camPos().x, 6.f, 0.05f);
}

TEST(CameraMissingTest, WithoutACameraTheComponentSaysSoAndSwitchesItselfOff) {
  TestWorld world{"camera-none"};
  const char* rigOnly = R"(,
  {"name": "CameraRig", "components": [{"type": "CameraController", "height": 7.5}]})";
  Controller* runner = runner_fixture::startRun(world, rigOnly);
  ASSERT_NE(runner, nullptr);
  CameraController* cam = CameraController::Instance();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(world.log().count("Please assign a camera to the ThirdPersonCamera script."), 1);
  EXPECT_FALSE(cam->enabled());
  EXPECT_FALSE(cam->controller) << "stopped before looking for the runner";
  // A camera that appears later is not picked up: the component stays off.
  eng::GameObject* late = world.engine().createObject("Main Camera");
  world.run(0.5);
  // Still at the origin where it was created, although the runner kept moving for half a second.
  EXPECT_EQ(late->transform().position(), glm::vec3(0.f));
}

}  // namespace

// The main scene's framing on a portrait screen: through a whole jump on flat ground the
// runner, head to feet, stays inside the picture.
TEST(CameraFramingTest, TheMainSceneKeepsTheWholeRunnerInViewThroughAJump) {
  TestWorld world{"camera-framing"};
  ASSERT_TRUE(world.loadScene("Main"));
  world.step();
  world.find("States/StartRun")->getComponent<GameState>()->ExecuteAll();
  world.run(1.0);
  Controller* runner = Controller::Instance();
  eng::Camera* cam = world.find("Main Camera")->getComponent<eng::Camera>();
  ASSERT_TRUE(runner && cam);
  runner->doJump();
  // Both start outside the visible range of -1 to 1, so the first frame in view replaces them.
  float highestHead = -2.f, lowestFeet = 2.f;
  for (int i = 0; i < 60; ++i) {
    world.step();
    const glm::mat4 vp = cam->projection(540.f / 960.f) * cam->view();
    const glm::vec3 p = runner->player->transform().position();
    const glm::vec4 head = vp * glm::vec4(p + glm::vec3(0, 3.9f, 0), 1.f);
    const glm::vec4 feet = vp * glm::vec4(p, 1.f);
    // Dividing by w gives screen height from -1 at the bottom edge to 1 at the top. The limits of
    // 0.9 below leave a margin of 5 percent of the picture.
    highestHead = std::max(highestHead, head.y / head.w);
    lowestFeet = std::min(lowestFeet, feet.y / feet.w);
  }
  EXPECT_LT(highestHead, 0.9f) << "the head stays below the top edge at the apex";
  EXPECT_GT(lowestFeet, -0.9f) << "the feet stay above the bottom edge";
}
