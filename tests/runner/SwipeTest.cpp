// Swipe classification and key input reaching the runner: every swipe a hand makes read as
// one move in the frame it is found, however fast or slow and with another finger down, and an
// up swipe made in the air kept for the landing.
#include <gtest/gtest.h>

#include <vector>

#include "platform/app/PrimaryPointer.h"
#include "platform/input/InputSystem.h"
#include "tests/runner/RunnerFixture.h"

using testing_support::TestWorld;
using Dir = TouchController::SwipeDirection;

namespace {

// A positive dy means upwards here, the opposite of window coordinates.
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

// Starts a run, then fixes the screen at 1080 wide so that the swipe threshold is 43.2 px.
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
  // The press gets a frame of its own, so that the start point is known before the pointer moves.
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

// The move of 20 px stays below the threshold, and releasing does not turn it into a swipe or a
// tap action.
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
  // The window distance of -100 has to reach the classification as +100 to count as Up.
  world.movePointer(540, 860);  // up on screen: window y decreases
  world.step(2);
  EXPECT_TRUE(c->isJumping);
}

// Both keys go down before the same step, and the jump key wins, so the lane must stay unchanged.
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
  // The full height shows that the roll was properly ended before the jump began, not just its
  // flag cleared.
  EXPECT_FLOAT_EQ(c->characterController->height(), 3.5f);
}

// One step of a touch, as a phone's screen reports it, in the frame it falls into.
struct Step {
  int frame;
  char phase;  // 'd' down, 'm' move, 'u' up
  int finger;
  float x, y;  // window pixels, y down
};

// What the runner did in one frame: its lane and whether it jumped in that frame.
struct Seen {
  int frame;
  int lane;
  bool jumped;
  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* os) {
  *os << "frame " << s.frame << ": lane " << s.lane << (s.jumped ? ", jumped" : "");
}

struct TouchCase {
  const char* label;
  std::vector<Step> steps;
  std::vector<Seen> moves;  // the frames in which the runner changed lane or jumped
};

// Plays the steps through the pointer picker the window uses, frame by frame, and notes each
// frame in which the lane changed or a jump began.
std::vector<Seen> play(TestWorld& world, Controller* c, const std::vector<Step>& steps,
                       int frames) {
  eng::PrimaryPointer fingers;
  std::vector<Seen> seen;
  int lane = c->trackIndex;
  bool jumping = c->isJumping;
  size_t next = 0;
  for (int f = 0; f < frames; ++f) {
    for (; next < steps.size() && steps[next].frame == f; ++next) {
      const Step& s = steps[next];
      world.input().push(s.phase == 'd'   ? fingers.fingerDown(s.finger, s.x, s.y)
                         : s.phase == 'm' ? fingers.fingerMove(s.finger, s.x, s.y)
                                          : fingers.fingerUp(s.finger, s.x, s.y));
    }
    world.step();
    const bool jumped = c->isJumping && !jumping;
    if (c->trackIndex != lane || jumped) seen.push_back({f, c->trackIndex, jumped});
    lane = c->trackIndex;
    jumping = c->isJumping;
  }
  return seen;
}

// On a 1080-pixel-wide screen a swipe is longer than 43.2 px. Several steps in one frame are
// what a phone reports between two frames (a 20 ms flick at 60 frames a second).
TEST_F(InputTest, EverySwipeIsOneMoveInTheFrameItIsFound) {
  const TouchCase cases[] = {
      {"a 20 ms flick of 50 px: down, two moves and up inside one frame",
       {{0, 'd', 7, 540, 960}, {0, 'm', 7, 565, 960}, {0, 'm', 7, 590, 960}, {0, 'u', 7, 590, 960}},
       {{0, 1, false}}},
      {"a flick of 400 px inside one frame",
       {{0, 'd', 7, 340, 960}, {0, 'm', 7, 540, 955}, {0, 'u', 7, 740, 950}},
       {{0, 1, false}}},
      {"down and up in one frame with no move between",
       {{0, 'd', 7, 540, 960}, {0, 'u', 7, 480, 962}},
       {{0, -1, false}}},
      {"a flick that ends in the frame after its touch",
       {{0, 'd', 7, 540, 960}, {0, 'm', 7, 560, 960}, {1, 'm', 7, 600, 960}, {1, 'u', 7, 610, 960}},
       {{1, 1, false}}},
      {"a drag that passes the threshold after 10 frames, then goes on",
       {{0, 'd', 7, 540, 960},
        {1, 'm', 7, 545, 960},
        {3, 'm', 7, 555, 960},
        {6, 'm', 7, 570, 960},
        {9, 'm', 7, 580, 960},
        {10, 'm', 7, 584, 960},
        {12, 'm', 7, 700, 960},
        {14, 'm', 7, 900, 960},
        {15, 'u', 7, 900, 960}},
       {{10, 1, false}}},
      {"lifted short of the threshold", {{0, 'd', 7, 540, 960}, {2, 'u', 7, 580, 960}}, {}},
      {"a swipe while another finger rests on the screen",
       {{0, 'd', 3, 200, 1500},
        {2, 'd', 7, 540, 960},
        {3, 'm', 7, 540, 800},
        {4, 'u', 7, 540, 790},
        {6, 'u', 3, 200, 1500}},
       {{3, 0, true}}},
      {"the second finger swipes while the first rests",
       {{0, 'd', 3, 200, 1500},
        {2, 'd', 7, 540, 960},
        {3, 'm', 7, 460, 960},
        {4, 'u', 7, 400, 960},
        {6, 'u', 3, 200, 1500}},
       {{3, -1, false}}},
      {"two thumbs in one frame: both moves, the second in the next frame",
       {{0, 'd', 3, 300, 960},
        {0, 'd', 7, 700, 960},
        {0, 'm', 3, 200, 960},
        {0, 'm', 7, 700, 860},
        {0, 'u', 3, 200, 960},
        {0, 'u', 7, 700, 860}},
       {{0, -1, false}, {1, -1, true}}},
  };
  for (const TouchCase& t : cases) {
    SCOPED_TRACE(t.label);
    TestWorld w{"touch"};
    Controller* runner = runner_fixture::startRun(w);
    w.setScreenSize(1080, 1920);
    EXPECT_EQ(play(w, runner, t.steps, 20), t.moves);
  }
}

// A swipe of 300 s, as slow as a finger can creep: one move when it passes the threshold.
TEST_F(InputTest, AFiveMinuteSwipeIsOneMoveWhenItPassesTheThreshold) {
  std::vector<Step> steps{{0, 'd', 7, 540, 960}};
  const int frames = 300 * 60;
  for (int f = 1; f < frames; ++f) steps.push_back({f, 'm', 7, 540 - 60.f * f / frames, 960});
  steps.push_back({frames, 'u', 7, 480, 960});
  const std::vector<Seen> seen = play(world, c, steps, frames + 10);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].lane, -1);
  // 43.2 of the 60 px: 72 % of the way.
  EXPECT_NEAR(seen[0].frame, 0.72 * frames, 2);
}

// An up swipe while the runner is in the air is kept and jumps in the first frame a jump is
// possible (its landing), not lost; a down swipe meanwhile gives it up.
TEST_F(InputTest, AnUpSwipeInTheAirJumpsAtTheLanding) {
  world.pressKey("Up");
  world.step();
  world.releaseKey("Up");
  ASSERT_TRUE(c->isJumping);
  world.step(20);  // high in the air: no jump is possible
  world.pressKey("Up");
  world.step();
  world.releaseKey("Up");
  EXPECT_TRUE(c->jumpKept());
  // Down it comes; the jump goes off as it touches the ground, with no frame stood still.
  int frames = 0;
  while (c->jumpKept() && frames < 120) {
    ASSERT_TRUE(c->isJumping) << "frame " << frames << ": landed without the kept jump";
    world.step();
    ++frames;
  }
  EXPECT_FALSE(c->jumpKept());
  EXPECT_TRUE(c->isJumping);
  EXPECT_GT(c->verticalSpeed, 40.f) << "it has just taken off";
  EXPECT_LT(c->player->transform().position().y, 0.5f) << "from the ground";

  world.step(20);
  world.pressKey("Up");  // kept again...
  world.step();
  world.releaseKey("Up");
  EXPECT_TRUE(c->jumpKept());
  world.pressKey("Down");  // ...and given up for a roll
  world.step();
  world.releaseKey("Down");
  EXPECT_FALSE(c->jumpKept());
  for (int i = 0; i < 120 && c->isJumping; ++i) world.step();
  world.step(2);
  EXPECT_FALSE(c->isJumping) << "no jump after the landing";
}

}  // namespace
