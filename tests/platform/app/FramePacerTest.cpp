// Frame pacing on a fake clock: frames held to the rate by the timer or by the display, late
// frames, a display that accepts vsync without holding to it, and the frame lengths the game
// steps, which must be those of a headless run when frames come at the rate.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/app/FrameClock.h"
#include "platform/app/FramePacer.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace {

using namespace std::chrono;
using eng::PacingClock;

constexpr double kPeriod = 1.0 / 60;

class FakeClock : public PacingClock {
 public:
  TimePoint now() override { return t; }
  void sleepUntil(TimePoint when) override {
    ++sleeps;
    if (when > t) t = when + oversleep;
  }
  void advance(double seconds) { t += duration_cast<Duration>(duration<double>(seconds)); }
  double seconds() const { return duration<double>(t.time_since_epoch()).count(); }
  // Like a display with vsync: the swap returns at the next refresh.
  void swapAtRefresh(double hz) {
    const double s = seconds(), period = 1.0 / hz;
    advance(std::ceil(s / period + 1e-9) * period - s);
  }

  TimePoint t{seconds_to(1000)};
  Duration oversleep{};
  int sleeps = 0;

 private:
  static Duration seconds_to(double s) { return duration_cast<Duration>(duration<double>(s)); }
};

// Starts of `frames` frames of which frame i takes work(i) seconds, paced by `pacer`.
template <class Work>
std::vector<double> frameStarts(FakeClock& clock, eng::FramePacer& pacer, int frames, Work work) {
  std::vector<double> starts;
  for (int i = 0; i < frames; ++i) {
    pacer.wait();
    starts.push_back(clock.seconds());
    work(i);
  }
  return starts;
}

TEST(FramePacer, HoldsFramesToTheRateAndNeverRushesAfterALateOne) {
  struct Case {
    const char* what;
    std::vector<double> work;       // seconds of work per frame, repeated
    std::vector<double> intervals;  // expected intervals between frame starts, repeated
  };
  const Case cases[] = {
      {"light frames wait for the period", {0.005}, {kPeriod}},
      {"frames slower than the rate are not held back", {0.020}, {0.020}},
      {"a frame a little late is made up by the next",
       {0.005, 0.025, 0.005},
       {kPeriod, 0.025, 2 * kPeriod - 0.025}},
      {"a long stall starts the schedule again instead of rushing",
       {0.005, 0.005, 0.100},
       {kPeriod, kPeriod, 0.100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeClock clock;
    eng::FramePacer pacer(60, clock);
    const auto starts =
        frameStarts(clock, pacer, 61, [&](int i) { clock.advance(c.work[i % c.work.size()]); });
    for (size_t i = 1; i < starts.size(); ++i)
      EXPECT_NEAR(starts[i] - starts[i - 1], c.intervals[(i - 1) % c.intervals.size()], 1e-6)
          << "frame " << i;
  }

  {
    SCOPED_TRACE("keeping to the clock, a long stall is made up by frames that do not wait");
    FakeClock clock;
    eng::FramePacer pacer(60, clock);
    pacer.setKeepToClock(true);
    const auto starts =
        frameStarts(clock, pacer, 61, [&](int i) { clock.advance(i == 10 ? 0.100 : 0.005); });
    EXPECT_NEAR(starts[12] - starts[11], 0.005, 1e-6) << "the frame after the stall does not wait";
    EXPECT_NEAR(starts[60] - starts[0], 60 * kPeriod, 1e-6) << "and the schedule is caught up";
  }

  FakeClock clock;
  eng::FramePacer unlimited(0, clock);
  frameStarts(clock, unlimited, 100, [&](int) { clock.advance(0.001); });
  EXPECT_EQ(clock.sleeps, 0) << "a rate of 0 is no limit";
}

TEST(FramePacer, UnderVsyncItLeavesPacingToTheDisplayUnlessTheDisplayLetsFramesThrough) {
  {
    SCOPED_TRACE("a display that refreshes at 60 Hz holds the frames");
    FakeClock clock;
    eng::FramePacer pacer(60, clock);
    pacer.setDisplayPaced(true);
    const auto starts = frameStarts(clock, pacer, 200, [&](int) {
      clock.advance(0.004);
      clock.swapAtRefresh(60);
    });
    EXPECT_EQ(clock.sleeps, 0);
    EXPECT_TRUE(pacer.displayPaced());
    EXPECT_NEAR((starts.back() - starts.front()) / (starts.size() - 1), kPeriod, 1e-6);
  }
  {
    SCOPED_TRACE("a driver that accepted vsync but swaps at once: the timer takes over");
    FakeClock clock;
    eng::FramePacer pacer(60, clock);
    pacer.setDisplayPaced(true);
    const auto starts = frameStarts(clock, pacer, 200, [&](int) { clock.advance(0.004); });
    EXPECT_FALSE(pacer.displayPaced());
    const double lastSecond = starts.back() - starts[starts.size() - 61];
    EXPECT_NEAR(lastSecond, 1.0, 1e-6) << "60 frames in the last second";
    EXPECT_LT(starts[40] - starts[0], 40 * kPeriod) << "it took some frames to tell";
  }
}

TEST(FrameClock, FramesAtTheRateStepExactlyOnePeriodAndGameTimeKeepsToTheClock) {
  struct Case {
    const char* what;
    std::vector<double> intervals;  // measured, repeated
    std::vector<double> steps;      // expected frame lengths, repeated; empty: each the interval
  };
  const Case cases[] = {
      {"jitter of a timer's wake-ups",
       {kPeriod + 0.0012, kPeriod - 0.0012, kPeriod + 0.0004, kPeriod - 0.0004},
       {kPeriod}},
      {"a display a little off 60 Hz", {1.0 / 59.94}, {}},
      {"frames slower than the rate count what they took, in eighths of the period", {0.020}, {}},
      {"a frame twice as long counts as two", {kPeriod, 2 * kPeriod}, {kPeriod, 2 * kPeriod}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeClock clock;
    eng::FrameClock frames(clock);
    frames.setRate(60);
    EXPECT_DOUBLE_EQ(frames.tick(), kPeriod)
        << "the first frame is one period, whatever start-up took";
    double game = 0, real = 0;
    for (int i = 0; i < 600; ++i) {
      const double measured = c.intervals[i % c.intervals.size()];
      clock.advance(measured);
      real += measured;
      const double dt = frames.tick();
      game += dt;
      if (!c.steps.empty()) {
        EXPECT_NEAR(dt, c.steps[i % c.steps.size()], 1e-6) << "frame " << i;
      }
      // A whole number of eighths, exactly as a replay of the frame computes it.
      const double eighths = std::round(dt / (kPeriod / 8));
      EXPECT_EQ(dt, eng::FrameClock::eighths(static_cast<int>(eighths), 60)) << "frame " << i;
      EXPECT_NEAR(game, real, 0.1 * kPeriod + 1e-6) << "frame " << i;
    }
  }
}

TEST(FrameClock, PacedFramesStepTheGameAsAHeadlessRunDoes) {
  // Timer pacing that wakes up to 0.9 ms late, with frames of varying work: every frame steps
  // one period, so fixed steps fall in the same frames as in a headless run of 1/60 s frames.
  FakeClock clock;
  eng::FramePacer pacer(60, clock);
  eng::FrameClock frames(clock);
  frames.setRate(60);
  eng::Engine paced, headless;
  for (int i = 0; i < 600; ++i) {
    clock.oversleep = duration_cast<PacingClock::Duration>(duration<double>(0.0001 * (i * 7 % 10)));
    pacer.wait();
    paced.frame(frames.tick());
    headless.frame(kPeriod);
    ASSERT_EQ(paced.timeState().fixedStepCount, headless.timeState().fixedStepCount)
        << "frame " << i;
    clock.advance(0.002 + 0.001 * (i % 5));
  }
  EXPECT_DOUBLE_EQ(paced.timeState().time, headless.timeState().time);
}

// Moves its object one unit a physics step.
class StepWalker : public eng::Component {
 public:
  void fixedUpdate() override {
    transform().setLocalPosition(transform().localPosition() + glm::vec3(0.f, 0.f, 1.f));
  }
  static void describe(eng::TypeBuilder<StepWalker>&) {}
};

TEST(FramePacer, AWindowFollowsItsDisplaysRefreshAndDrawsMotionEvenlyAtIt) {
  // Displays from 30 to 240 Hz are followed; one that does not say, or an odd one, gets the
  // game's own rate.
  const std::pair<int, int> displays[] = {{60, 60},   {90, 90}, {120, 120}, {144, 144},
                                          {240, 240}, {0, 60},  {24, 60},   {360, 60}};
  for (auto [hz, rate] : displays) EXPECT_EQ(eng::FramePacer::rateForDisplay(hz, 60), rate) << hz;

  eng::Registry::instance().add<StepWalker>("StepWalker");
  for (const int hz : {120, 144}) {
    SCOPED_TRACE(testing::Message() << hz << " Hz");
    for (const bool vsync : {true, false}) {
      SCOPED_TRACE(vsync ? "under vsync" : "on the timer");
      FakeClock clock;
      eng::FramePacer pacer(hz, clock);
      pacer.setDisplayPaced(vsync);
      eng::FrameClock frames(clock);
      frames.setRate(hz);
      eng::Engine engine;
      eng::GameObject* o = engine.createObject("walker");
      o->addComponent<StepWalker>();
      std::vector<double> starts;
      std::vector<float> drawn;
      for (int i = 0; i < 3 * hz; ++i) {
        pacer.wait();
        starts.push_back(clock.seconds());
        engine.frame(frames.tick());
        drawn.push_back(o->transform().drawnPosition().z);
        // Work of varying length, well within a frame, then the swap.
        clock.advance(0.001 + 0.0005 * (i % 4));
        if (vsync) clock.swapAtRefresh(hz);
      }
      EXPECT_EQ(pacer.displayPaced(), vsync);
      const double period = 1.0 / hz;
      for (size_t i = hz; i < starts.size(); ++i) {
        EXPECT_NEAR(starts[i] - starts[i - 1], period, 1e-6) << "frame " << i;
        // 50 steps a second of one unit each, drawn a frame's share at a time.
        EXPECT_NEAR(drawn[i] - drawn[i - 1], 50.0 * period, 1e-3) << "frame " << i;
      }
    }
  }
}

}  // namespace
