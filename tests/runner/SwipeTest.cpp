// Swipe classification and key input reaching the runner.
#include <gtest/gtest.h>

#include "tests/runner/RunnerFixture.h"

using testing_support::TestWorld;
using Dir = TouchController::SwipeDirection;

namespace {

struct SwipeCase {
  float dx, dy;
  Dir expected;
};

TEST(SwipeClassification, TableOfDirections) {
  const float w = 1080.f;  // threshold 43.2 px
  const SwipeCase cases[] = {
      {30, 60, Dir::Up},   {60, 30, Dir::Right}, {-60, -30, Dir::Left}, {20, -80, Dir::Down},
      {50, 50, Dir::Null}, {-50, 50, Dir::Null}, {0, 60, Dir::Up},      {0, -60, Dir::Down},
      {60, 0, Dir::Right}, {-60, 0, Dir::Left},  {43.2f, 0, Dir::Null}, {43.3f, 0, Dir::Right},
      {-30, 60, Dir::Up},  {-60, 30, Dir::Left}, {60, -30, Dir::Right}, {-20, -80, Dir::Down},
  };
  for (const SwipeCase& c : cases)
    EXPECT_EQ(TouchController::classify(c.dx, c.dy, w, 25.f), c.expected) << c.dx << "," << c.dy;
}

struct InputTest : ::testing::Test {
  TestWorld world{"swipe"};
  Controller* c = nullptr;
  void SetUp() override {
    c = runner_fixture::startRun(world);
    world.setScreenSize(1080, 1920);
  }
};

TEST_F(InputTest, ASlowSwipeActsOnceInTheFrameItPassesTheThreshold) {
  world.pressPointer(540, 960);
  world.step();
  for (int i = 1; i <= 9; ++i) {
    world.movePointer(540 + 4.f * i, 960);  // 36 px: still below 43.2
    world.step();
  }
  EXPECT_EQ(c->trackIndex, 0);
  world.movePointer(540 + 50, 960);
  world.step(2);
  EXPECT_EQ(c->trackIndex, 1);
  world.movePointer(540 + 400, 960);  // moving on does nothing more
  world.step(2);
  world.releasePointer(940, 960);
  world.step();
  EXPECT_EQ(c->trackIndex, 1);
}

TEST_F(InputTest, LiftingBeforeTheThresholdDoesNothing) {
  world.pressPointer(540, 960);
  world.step();
  world.movePointer(560, 960);
  world.step();
  world.releasePointer(560, 960);
  world.step(2);
  EXPECT_EQ(c->trackIndex, 0);
  EXPECT_FALSE(c->isJumping);
}

TEST_F(InputTest, AnUpSwipeJumpsAndWindowYIsFlipped) {
  world.pressPointer(540, 960);
  world.step();
  world.movePointer(540, 860);  // up on screen: window y decreases
  world.step(2);
  EXPECT_TRUE(c->isJumping);
}

TEST_F(InputTest, KeysTakeTheFirstMatchOnly) {
  world.pressKey("W");
  world.pressKey("D");
  world.step(2);
  EXPECT_TRUE(c->isJumping);
  EXPECT_EQ(c->trackIndex, 0);
}

TEST_F(InputTest, AnUpSwipeDuringARollEndsItAndJumps) {
  world.pressKey("Down");
  world.step(2);
  world.releaseKey("Down");
  EXPECT_TRUE(c->isRolling);
  world.pressKey("Up");
  world.step(2);
  EXPECT_FALSE(c->isRolling);
  EXPECT_TRUE(c->isJumping);
  EXPECT_FLOAT_EQ(c->characterController->height(), 3.5f);
}

}  // namespace
