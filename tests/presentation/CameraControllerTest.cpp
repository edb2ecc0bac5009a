// The follow camera on the runner's flat test ground: the framing, the height spring and
// its hold in the air, ducks, resets, shakes and the missing camera.
#include <gtest/gtest.h>

#include <cmath>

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

const char* kCamera = R"(,
  {"name": "Main Camera"},
  {"name": "CameraRig", "components": [{"type": "CameraController", "distance": 14, "height": 7.5, "rotationX": 17}]})";

// The height spring written out: a critically damped spring of smoothing time `lag`.
struct Spring {
  float velocity = 0.f;
  float step(float current, float target, float lag, float dt) {
    const float omega = 2.f / lag;
    const float x = omega * dt;
    const float k = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * k;
    float result = target + (change + temp) * k;
    const bool overshoot = target > current ? result > target : result < target;
    if (overshoot) {
      result = target;
      velocity = 0.f;
    }
    return result;
  }
};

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
  // The runner's capsule centre, which the camera follows.
  glm::vec3 centre() { return runner->player->transform().position() + cam->GetCenterOffset(); }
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
  const glm::quat pitch = eng::eulerDegrees({17.f, 0.f, 0.f});
  EXPECT_NEAR(std::fabs(glm::dot(camera->transform().rotation(), pitch)), 1.f, 1e-6f);
  EXPECT_FLOAT_EQ(cam->defDistance, 14.f);
  EXPECT_FLOAT_EQ(cam->deftHeight, 7.5f);
  EXPECT_FLOAT_EQ(cam->deftrotationX, 17.f);
}

TEST(CameraStartTest, TheFirstFramePlacesTheCameraAtOnce) {
  TestWorld world{"camera-cut"};
  ASSERT_TRUE(world.loadSceneText(runner_fixture::scene(kCamera)));
  world.step();
  eng::GameObject* player = world.find("Player");
  CameraController* cam = CameraController::Instance();
  ASSERT_NE(cam, nullptr);
  const glm::vec3 c = player->transform().position() + cam->GetCenterOffset();
  EXPECT_NEAR(world.find("Main Camera")->transform().position().y, c.y + 7.5f, 0.01f)
      << "no climb from the origin";
  EXPECT_FLOAT_EQ(cam->heightSmoothLag, 0.3f) << "the cut restores the smoothing time";
}

TEST_F(CameraTest, TheHeightIsHeldInTheAirAndEasedWithTheSpringAfterLanding) {
  // A raised stretch of track 3 units high: the runner jumps onto it from a settled camera.
  eng::GameObject* deck = world.engine().createObject("deck");
  deck->setTag("ground");
  deck->transform().setPosition({0, 1.5f, 230});
  deck->addComponent<eng::BoxCollider>()->setSize({18, 3, 250});  // z 105..355
  while (runner->player->transform().position().z < 80) world.step();
  ASSERT_LT(std::fabs(cam->heightVelocity), 1e-3f);
  Spring spring;
  spring.velocity = cam->heightVelocity;
  float y = camPos().y;
  runner->doJump();
  const float takeOffHeight = y;
  bool wasAirborne = false, landed = false;
  int afterLanding = 0;
  for (int frame = 0; frame < 150; ++frame) {
    world.step();
    const bool air = airborne();
    const float target = air ? y : centre().y + 7.5f;
    y = spring.step(y, target, 0.3f, 1.f / 60);
    ASSERT_NEAR(camPos().y, y, 1e-4f) << "frame " << frame;
    if (air) {
      wasAirborne = true;
      EXPECT_NEAR(camPos().y, takeOffHeight, 1e-3f) << "held in the air, frame " << frame;
    } else if (wasAirborne) {
      landed = true;
      ++afterLanding;
      if (afterLanding == 18) {
        // 0.3 s after landing a critically damped spring from rest keeps (1 + 2)e^-2 of the gap.
        const float gap0 = 3.f;
        EXPECT_NEAR((centre().y + 7.5f - camPos().y) / gap0, 3.f * std::exp(-2.f), 0.05f);
      }
    }
  }
  ASSERT_TRUE(landed);
  EXPECT_NEAR(runner->player->transform().position().y, 3.f, 0.1f) << "landed on the deck";
  EXPECT_NEAR(camPos().y, centre().y + 7.5f, 0.01f) << "settled about a second after landing";
}

TEST_F(CameraTest, DuckingRaisesTheHeightTo8AndEndingItOrAResetRestoresIt) {
  cam->duckCamera(CameraController::DuckState::duckStart);
  EXPECT_FLOAT_EQ(cam->height, 8.f);
  world.run(1.5);
  EXPECT_NEAR(camPos().y, centre().y + 8.f, 1e-3f);
  cam->duckCamera(CameraController::DuckState::duckOver);
  EXPECT_FLOAT_EQ(cam->height, 7.5f);
  world.run(1.5);
  EXPECT_NEAR(camPos().y, centre().y + 7.5f, 1e-3f);

  cam->duckCamera(CameraController::DuckState::duckStart);
  cam->distance = 20.f;
  cam->rotationX = 30.f;
  cam->Reset();
  EXPECT_FLOAT_EQ(cam->height, 7.5f);
  EXPECT_FLOAT_EQ(cam->distance, 14.f);
  EXPECT_FLOAT_EQ(cam->rotationX, 17.f);
  world.step();
  EXPECT_NEAR(camPos().z, centre().z - 14.f, 1e-4f);
}

TEST_F(CameraTest, AShakeEndsWithTheCameraExactlyOnItsPath) {
  world.run(1.0);
  cam->Shake();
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
  float highestHead = -2.f, lowestFeet = 2.f;
  for (int i = 0; i < 60; ++i) {
    world.step();
    const glm::mat4 vp = cam->projection(540.f / 960.f) * cam->view();
    const glm::vec3 p = runner->player->transform().position();
    const glm::vec4 head = vp * glm::vec4(p + glm::vec3(0, 3.9f, 0), 1.f);
    const glm::vec4 feet = vp * glm::vec4(p, 1.f);
    highestHead = std::max(highestHead, head.y / head.w);
    lowestFeet = std::min(lowestFeet, feet.y / feet.w);
  }
  EXPECT_LT(highestHead, 0.9f) << "the head stays below the top edge at the apex";
  EXPECT_GT(lowestFeet, -0.9f) << "the feet stay above the bottom edge";
}
