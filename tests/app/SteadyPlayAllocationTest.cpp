// A steady frame of play allocates nothing of the game's own: the built game plays the dodging
// replay headless and its trace counts the program's heap allocations (operator new) row by row.
// Some frames allocate when something happens for the first time (a piece's coins laid out, a
// mesh or an effect first used); a frame that allocates every time shows as most frames doing so.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/app/GameProcess.h"
#include "tests/support/TestDirs.h"

namespace fs = std::filesystem;
using app_test::GameRun;
using app_test::loadTrace;
using app_test::runGame;
using app_test::TraceTable;

TEST(AppSteadyPlay, FramesOfRunningPlayAllocateOnlyWhenSomethingIsNew) {
  const fs::path replay = fs::current_path() / "bench/game/dodge_seed1.replay";
  ASSERT_TRUE(fs::exists(replay)) << replay;
  const fs::path dir = testing_support::freshDir("app-steady-allocations");
  GameRun r =
      runGame(dir, {"--headless", "--autostart", "--seed", "1", "--data-dir", "data", "--seconds",
                    "60", "--replay", replay.string(), "--trace", "run.csv", "--wall-clock"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  TraceTable t = loadTrace(dir / "run.csv");
  ASSERT_TRUE(t.has("allocations")) << "the game counts its allocations";
  // From five seconds into the run (the first pieces laid, the interface's texts made) to its end.
  double runStart = -1;
  size_t frames = 0, allocating = 0;
  for (size_t i = 1; i < t.rows(); ++i) {
    if (t.text(i, "state") != "OnGameRunning") continue;
    if (runStart < 0) runStart = t.num(i, "time");
    if (t.num(i, "time") < runStart + 5.0) continue;
    const double made = t.num(i, "allocations") - t.num(i - 1, "allocations");
    ++frames;
    if (made > 0) ++allocating;
  }
  ASSERT_GT(frames, 1200u) << "the replay runs for over twenty seconds";
  EXPECT_LE(allocating, frames / 20) << allocating << " of " << frames << " frames allocated";
}
