// The built game at 30, 60, 120 and 144 frames a second (--frame-rate): the runner is drawn
// advancing evenly every frame (drawnZ), while the game's own z moves in physics steps, and
// speed and score follow game time alike at every rate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/GameProcess.h"
#include "tests/support/TestDirs.h"

namespace fs = std::filesystem;
using app_test::GameRun;
using app_test::loadTrace;
using app_test::runGame;
using app_test::TraceTable;

namespace {

struct RateRun {
  int rate = 0;
  TraceTable trace;
  size_t start = 0;  // the first row of the run
};

// Twelve seconds of an autopiloted run (seed 11 keeps clear of every stumble that long at each
// of the rates) at `rate` frames a second.
RateRun play(int rate) {
  RateRun r;
  r.rate = rate;
  const fs::path dir = testing_support::freshDir("frame-rate-" + std::to_string(rate));
  const GameRun g = runGame(
      dir, {"--headless", "--autostart", "--autopilot", "--seed", "11", "--seconds", "12",
            "--frame-rate", std::to_string(rate), "--data-dir", "data", "--trace", "t.csv"});
  EXPECT_EQ(g.exitCode, 0) << g.err;
  r.trace = loadTrace(dir / "t.csv");
  while (r.start < r.trace.rows() && r.trace.text(r.start, "state") != "OnGameRunning") ++r.start;
  EXPECT_LT(r.start, r.trace.rows()) << "the run never started";
  return r;
}

// The first row at least `seconds` into the run.
size_t rowAfter(const RateRun& r, double seconds) {
  const double from = r.trace.num(r.start, "time");
  size_t i = r.start;
  while (i < r.trace.rows() && r.trace.num(i, "time") - from < seconds - 1e-6) ++i;
  return i;
}

TEST(AppFrameRate, TheRunnerIsDrawnAdvancingEvenlyEveryFrameAndPlaysAlikeAtEveryRate) {
  std::vector<RateRun> runs;
  for (const int rate : {30, 60, 120, 144}) runs.push_back(play(rate));
  for (const RateRun& r : runs) {
    SCOPED_TRACE(testing::Message() << r.rate << " frames a second");
    const TraceTable& t = r.trace;
    const size_t from = rowAfter(r, 1.0), to = rowAfter(r, 11.0);
    ASSERT_LT(to, t.rows());
    ASSERT_EQ(t.text(to, "stumbles"), "0");
    int stillSteps = 0;
    for (size_t i = from + 1; i <= to; ++i) {
      ASSERT_EQ(t.text(i, "state"), "OnGameRunning");
      // Drawn: a frame's worth of the speed every frame (the trace rounds to 0.1 thousandths).
      const double drawn = t.num(i, "drawnZ") - t.num(i - 1, "drawnZ");
      EXPECT_NEAR(drawn, t.num(i, "speed") / r.rate, 1e-3) << "time " << t.num(i, "time");
      // The game's own: whole physics steps, none in some frames (the drawn pose moves on).
      stillSteps += t.num(i, "z") == t.num(i - 1, "z");
    }
    if (r.rate > 50) {
      EXPECT_GT(stillSteps, 0) << "frames without a physics step";
    } else {
      EXPECT_EQ(stillSteps, 0);
    }
    // Ten seconds into the run: the speed curve's 40 + 0.125 a second, and the distance score
    // (a point every fourth physics step), the same at every rate.
    const size_t at10 = rowAfter(r, 10.0);
    EXPECT_NEAR(t.num(at10, "speed"), 41.25, 0.01);
    EXPECT_NEAR(t.num(at10, "score"), runs[1].trace.num(rowAfter(runs[1], 10.0), "score"), 2);
  }
}

}  // namespace
