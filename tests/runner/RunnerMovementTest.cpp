// The runner's movement rules: lanes, the lane tween, jump, gravity, roll, speed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/prefs/Prefs.h"
#include "runner/ShortTween.h"
#include "scoring/Achievements.h"
#include "tests/runner/RunnerFixture.h"

using testing_support::TestWorld;

namespace {

// Each test gets its own world with a run already started. The controller pointer refers into that
// world, and a failed assertion in SetUp keeps the test body from running with a null one.
struct RunnerTest : ::testing::Test {
  TestWorld world{"runner"};
  Controller* c = nullptr;
  void SetUp() override {
    c = runner_fixture::startRun(world);
    ASSERT_NE(c, nullptr);
  }
  // Read afresh on each call, because the runner moves with every step.
  glm::vec3 pos() { return c->player->transform().position(); }
};

TEST_F(RunnerTest, CreationTopsAnEmptyCoinBalanceUpTo700) {
  // The fallback of 0 differs from 700, so a balance that was never written fails here.
  EXPECT_EQ(eng::Prefs::getInt("totalCoins", 0), 700);
}

TEST_F(RunnerTest, ALaneChangeReachesTheNextLaneIn029Seconds) {
  c->doChangeLane(1, c->laneChangeTime);
  EXPECT_EQ(c->trackIndex, 1) << "the lane is taken at once";
  // One frame plus 0.02 s is added to the tween time, because the tween can only finish on a whole
  // frame.
  world.run(0.29 + 1.0 / 60 + 0.02);
  EXPECT_NEAR(pos().x, 6.f, 0.05f);
  EXPECT_NEAR(c->characterRotation, 0.f, 1e-4f);
  EXPECT_FLOAT_EQ(c->trackIndexPosition, 1.f);
}

TEST_F(RunnerTest, ReversingHalfWayTakesHalfTheTimeAndTurnsTheOtherWay) {
  c->doChangeLane(1, 0.29f);
  // Stopping half a frame short of 0.145 s gives 8 or 9 frames, a progress of about 0.46 or 0.52.
  // The tolerance of 0.07 accepts either, and the later waits use the measured value.
  world.run(0.145 - 1.0 / 120);
  const float mid = c->trackIndexPosition;
  EXPECT_NEAR(mid, 0.5f, 0.07f);
  // Only the part already covered has to be undone: from 0.5 back to 0 takes 0.29 * 0.5 = 0.145 s,
  // not the full 0.29 s.
  c->doChangeLane(-1, 0.29f);
  EXPECT_EQ(c->trackIndex, 0);
  // Half way through the reversal the bell (direction -1) outweighs the fading old yaw.
  world.run(0.29 * mid / 2);
  EXPECT_LT(c->characterRotation, 0.f) << "yaw direction -1";
  // The extra 0.04 s is more than two frames, enough for the last tween step to land.
  world.run(0.29 * mid / 2 + 0.04);
  EXPECT_NEAR(c->trackIndexPosition, 0.f, 1e-5f);
  EXPECT_NEAR(pos().x, 0.f, 0.05f);
}

TEST_F(RunnerTest, TheEdgeLaneIsClampedAndASettledRunnerDoesNotTurn) {
  c->doChangeLane(1, 0.29f);
  world.run(0.5);
  // The second request would give lane 2, so the index stays at 1 and the tween runs from 1 to 1.
  // The requested direction is still recorded in trackMovementLast.
  c->doChangeLane(1, 0.29f);
  EXPECT_EQ(c->trackIndex, 1);
  EXPECT_EQ(c->trackMovementLast, 1);
  world.step();
  EXPECT_FLOAT_EQ(c->characterRotation, 0.f) << "the zero-length tween ends at once with no yaw";
}

TEST_F(RunnerTest, TwoQuickRightRequestsFromTheLeftLaneEndInTheRightLane) {
  c->doChangeLane(-1, 0.29f);
  world.run(0.5);
  c->doChangeLane(1, 0.29f);
  // Three frames are 0.05 s, so the second request arrives while the first tween is still under
  // way. The index counts both requests, -1 + 1 + 1 = 1, whatever the position has reached.
  world.step(3);
  c->doChangeLane(1, 0.29f);
  world.run(0.7);
  EXPECT_EQ(c->trackIndex, 1);
  EXPECT_NEAR(pos().x, 6.f, 0.05f);
}

// The expected values fit a launch at sqrt(2 * 10 * 100), about 44.7, against a pull of 100: the
// flight lasts 2 * 44.7 / 100 = 0.894 s. The ideal peak would be 10, and moving in whole frames
// tops out a little lower.
TEST_F(RunnerTest, AJumpPeaksNear956AndLandsAfter089Seconds) {
  const float ground = pos().y;
  c->doJump();
  EXPECT_TRUE(c->isJumping);
  float apex = ground;
  double t = 0;
  // The bound of 2 s ends the loop if the runner never lands, and the check on t then fails
  // instead of the test hanging.
  while (t < 2.0) {
    world.step();
    t += 1.0 / 60;
    apex = std::max(apex, pos().y);
    if (!c->isJumping) break;
  }
  EXPECT_NEAR(apex - ground, 9.56f, 0.3f);
  EXPECT_NEAR(t, 0.89, 0.05);
  EXPECT_FALSE(c->isFalling);
}

struct JumpCase {
  float verticalSpeed;
  float height;
  bool accepted;
};

TEST_F(RunnerTest, AJumpInTheAirIsAcceptedWithinTheTolerance) {
  const JumpCase cases[] = {
      {-20, 3, true}, {-35, 3, false}, {-20, 6, false}, {0, 3, true}, {5, 3, false}};
  eng::CharacterMover* mover = c->characterController.get();
  for (const JumpCase& jc : cases) {
    SCOPED_TRACE(testing::Message() << "vs " << jc.verticalSpeed << " at " << jc.height);
    c->isJumping = false;
    mover->setEnabled(false);  // keep it in the air, without ground contact
    c->player->transform().setPosition({0, jc.height, pos().z});
    mover->setEnabled(true);
    mover->Move({0, 0.5f, 0});  // a move that touches nothing clears the ground contact
    ASSERT_FALSE(mover->isGrounded());
    c->verticalSpeed = jc.verticalSpeed;
    c->doJump();
    EXPECT_EQ(c->isJumping, jc.accepted);
  }
}

TEST_F(RunnerTest, ARollShrinksTheCapsulesForEightTenthsOfASecond) {
  c->doRoll();
  EXPECT_TRUE(c->isRolling);
  EXPECT_FLOAT_EQ(c->characterController->height(), 1.4f);
  EXPECT_FLOAT_EQ(c->characterCollider->height(), 1.4f);
  EXPECT_FLOAT_EQ(c->verticalSpeed, -std::sqrt(2.f * 10.f * 100.f));
  // The checks at 0.78 s and 0.83 s enclose the roll time of 0.8 s from both sides.
  world.run(0.78);
  EXPECT_TRUE(c->isRolling);
  world.run(0.05);
  EXPECT_FALSE(c->isRolling);
  EXPECT_FLOAT_EQ(c->characterController->height(), 3.5f);
  // The trigger capsule ends with the mover's centre height of 1.75, not with the 2.15 given in
  // the scene.
  EXPECT_FLOAT_EQ(c->characterCollider->center().y, 1.75f);
}

TEST_F(RunnerTest, ARollHighUpDrivesTheRunnerDownFast) {
  // The mover is switched off while the position is set by hand, as in the jump test. From this
  // height the roll sets -250 instead of the roughly -44.7 used on the ground.
  c->characterController->setEnabled(false);
  c->player->transform().setPosition({0, 6, pos().z});
  c->characterController->setEnabled(true);
  c->doRoll();
  EXPECT_FLOAT_EQ(c->verticalSpeed, -250.f);
}

// The speed gains 0.125 per second, so four seconds take it from 40 to 40.5. At that rate the
// limit of 65 is reached after (65 - 40) / 0.125 = 200 s, which is why 200 and 500 give the same
// result.
TEST_F(RunnerTest, SpeedRisesFrom40AndAStallKeepsIt) {
  EXPECT_NEAR(c->currentLevelSpeed, 40.f, 0.05f);
  world.run(4.0);
  EXPECT_NEAR(c->currentLevelSpeed, 40.f + 0.125f * 4.f, 0.1f);
  const float before = c->currentLevelSpeed;
  c->arxise = false;
  world.run(3.0);
  EXPECT_FLOAT_EQ(c->currentLevelSpeed, before) << "a stall leaves the speed where it was";
  EXPECT_FALSE(c->playerIsRunning);
  // The stall is timed even though the speed stands still; 2.9 leaves room for a few frames of the
  // three seconds.
  EXPECT_GT(c->timeEplased, 2.9f);
  c->arxise = true;
  world.run(1.0);
  EXPECT_NEAR(c->currentLevelSpeed, before + 0.125f, 0.05f) << "the curve resumes where it stood";
  EXPECT_EQ(c->Accelerate(200.f), 65.f);
  EXPECT_EQ(c->Accelerate(500.f), 65.f);
}

// The lane change and the jump both run while z stays put, so neither may depend on forward speed.
TEST_F(RunnerTest, WithoutForwardMotionTheRunnerStillChangesLanesAndJumps) {
  c->arxise = false;
  const float z = pos().z;
  c->doChangeLane(-1, 0.29f);
  c->doJump();
  world.run(1.0);
  EXPECT_NEAR(pos().x, -6.f, 0.05f);
  EXPECT_NEAR(pos().z, z, 0.01f);
}

TEST_F(RunnerTest, TheVillainsTrailFourUnitsBehind) {
  world.run(1.0);
  eng::GameObject* v = world.find("villians");
  // At 40 units per second one frame covers about 0.67 units, so the tolerance of 1 allows the
  // followers to lag by a frame.
  EXPECT_NEAR(v->transform().position().z, pos().z - 4.f, 1.f);
}

TEST_F(RunnerTest, TheLaneReturnGlideEndsJustShortOfTheLane) {
  c->setEnabled(false);  // the glide moves the runner by itself
  c->trackIndex = 1;
  GameGlobals::Instance()->setGroundedPlayer();
  world.run(0.5);
  EXPECT_GT(pos().x, 0.5f);
  EXPECT_LT(pos().x, 6.f);
  world.run(1.5);
  // Each step closes step/60 of the gap; the last uses 59/60, so x = 6 is reached only
  // approximately.
  EXPECT_NEAR(pos().x, 6.f, 0.01f);
}

TEST(ShortTweenTest, CallsBackOncePerFrameAndEndsExactlyOnTheEndValue) {
  TestWorld world{"shorttween"};
  eng::GameObject* o = world.engine().createObject("o");
  auto* c = o->addComponent<TouchController>();
  std::vector<float> values;
  c->startRoutine(ShortTween::Play(0.1f, 2.f, 4.f, [&](float v) { values.push_back(v); }));
  ASSERT_EQ(values.size(), 1u);
  EXPECT_FLOAT_EQ(values[0], 2.f) << "the starting frame sees the start value";
  world.run(0.2);
  EXPECT_FLOAT_EQ(values.back(), 4.f);
  EXPECT_EQ(std::count(values.begin(), values.end(), 4.f), 1);
  values.clear();
  c->startRoutine(ShortTween::Play(0.f, [&](float v) { values.push_back(v); }));
  EXPECT_EQ(values, std::vector<float>{1.f})
      << "a zero duration calls back with the end value at once";
}

}  // namespace

namespace {
TEST_F(RunnerTest, RunningOnFlatGroundKeepsContact) {
  // The start values lie outside any real height, so the first frame replaces both.
  float lowest = 1e9f, highest = -1e9f;
  for (int i = 0; i < 240; ++i) {
    world.step();
    ASSERT_FALSE(c->isFalling) << "frame " << i << " y " << pos().y;
    lowest = std::min(lowest, pos().y);
    highest = std::max(highest, pos().y);
  }
  EXPECT_LT(highest - lowest, 0.05f) << "no bumps beyond the skin width";
}
}  // namespace

namespace {
// Each roll is followed for 60 frames, one second, so both the shrinking of the capsules and their
// return after 0.8 s happen under the height check. The limit of -0.05 equals the mover's skin
// width.
TEST_F(RunnerTest, ARollInEveryLaneStaysOnTheGround) {
  for (int lane : {1, 0, -1, 0}) {
    // doChangeLane takes a relative step, so the target lane is turned into a difference from the
    // current one.
    c->doChangeLane(lane - c->trackIndex, 0.29f);
    world.run(0.4);
    c->doRoll();
    for (int i = 0; i < 60; ++i) {
      world.step();
      ASSERT_GT(pos().y, -0.05f) << "lane " << lane << " frame " << i;
    }
  }
}
}  // namespace

namespace {
TEST_F(RunnerTest, RepeatedRollsStayOnTheGround) {
  for (int i = 0; i < 12; ++i) {
    c->HandleSwipe(TouchController::SwipeDirection::Down);  // each one ends the last roll first
    // Three frames are far shorter than a roll, so each swipe interrupts the one before; the 1.5 s
    // afterwards let the last roll finish.
    world.step(3);
    ASSERT_GT(pos().y, -0.05f) << "roll " << i;
  }
  world.run(1.5);
  EXPECT_GT(pos().y, -0.05f);
  EXPECT_FALSE(c->isFalling);
}
}  // namespace

namespace {
// The speed curve and the distance score follow game time, not frames: a frame without a
// physics step (one in six at 60 frames a second, most at 144) is no stall. They used to stand
// still in such frames, so the curve took about 258 s at 60 frames a second.
TEST(RunnerGameTime, SpeedReaches65After200SecondsOfRunningAndScoresAlikeAtAnyFrameRate) {
  // A ground long enough for 200 s at up to 65 a second, and the score keeper.
  const std::string extra = R"(,
  {"name": "LongGround", "tag": "ground", "position": [0, -0.5, 8000],
   "components": [{"type": "BoxCollider", "size": [40, 1, 16000]}]},
  {"name": "Score", "components": [{"type": "Achievements"}]})";
  std::vector<int> scores;
  for (const int rate : {30, 60, 144}) {
    SCOPED_TRACE(testing::Message() << rate << " frames a second");
    TestWorld world{"runner-game-time"};
    const double dt = 1.0 / rate;
    world.loadSceneText(runner_fixture::scene(extra));
    world.step(1, dt);
    world.find("States/StartRun")->getComponent<GameState>()->ExecuteAll();
    Controller* c = Controller::Instance();
    ASSERT_NE(c, nullptr);
    const double start = world.engine().timeState().time;
    auto runFor = [&](double until) {
      while (world.engine().timeState().time - start < until - 1e-9) world.step(1, dt);
    };
    runFor(100.0);
    EXPECT_NEAR(c->currentLevelSpeed, 52.5f, 0.02f) << "half way up the curve after 100 s";
    scores.push_back(Achievements::Instance()->currentScore);
    // A real stall of 3 s stops the clock: the top comes 3 s later.
    c->arxise = false;
    runFor(103.0);
    EXPECT_NEAR(c->currentLevelSpeed, 52.5f, 0.02f);
    c->arxise = true;
    runFor(202.9);
    EXPECT_LT(c->currentLevelSpeed, 65.f);
    EXPECT_GT(c->currentLevelSpeed, 64.95f);
    runFor(203.1);
    EXPECT_EQ(c->currentLevelSpeed, 65.f) << "at the top 200 s of running after the start";
    EXPECT_FALSE(c->isGameOver);
    EXPECT_GT(c->player->transform().position().z, 10000.f) << "ran the whole way";
  }
  // One point every fourth physics step of running, the same at every rate (the run starts
  // in a frame of its own length, a point at most apart).
  EXPECT_NEAR(scores[0], 1250, 2);
  EXPECT_NEAR(scores[1], scores[0], 2);
  EXPECT_NEAR(scores[2], scores[0], 2);
}
}  // namespace
