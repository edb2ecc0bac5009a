// A whole game through the built binary, read back from its trace: three runs in one launch
// through the menu's buttons, the music of each screen, a long pause that changes nothing, and
// the power-ups picked up ahead of the runner.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/app/GameProcess.h"
#include "tests/support/TestDirs.h"

namespace fs = std::filesystem;
using app_test::firstRow;
using app_test::GameRun;
using app_test::runGame;
using app_test::TraceTable;
using app_test::writeFile;

namespace {

TraceTable play(const std::string& name, const std::string& replay, double seconds,
                const std::vector<std::string>& extra = {}) {
  const fs::path dir = testing_support::freshDir(name);
  app_test::playReplay(dir, replay, seconds, 5, extra);
  return app_test::loadTrace(dir / "t.csv");
}

struct RunSpan {
  size_t from, to;  // rows of OnGameRunning, then up to the game over
};

std::vector<RunSpan> runs(const TraceTable& t) {
  std::vector<RunSpan> out;
  for (size_t i = 0; i < t.rows(); ++i) {
    if (t.text(i, "state") != "OnGameRunning" ||
        (i > 0 && t.text(i - 1, "state") == "OnGameRunning"))
      continue;
    size_t j = i;
    while (j + 1 < t.rows() && t.text(j + 1, "state") == "OnGameRunning") ++j;
    out.push_back({i, j});
  }
  return out;
}

// No input but the buttons: each run must start on an opening piece and last until its first
// obstacle, as a first run does; the score count-down takes the game back to the menu.
TEST(AppRunFlow, ThreeRunsInOneLaunchThroughTheMenuEachStartFresh) {
  const TraceTable t = play("app-three-runs",
                            "3 press PLAY\n"
                            "14 press MENU\n"  // the game-over panel's button
                            "16 press PLAY\n"
                            // The second chance offered for 5 s, then the count-down brought
                            // the menu back by then.
                            "46 press PLAY\n",
                            60);
  const std::vector<RunSpan> r = runs(t);
  ASSERT_EQ(r.size(), 3u);
  for (size_t k = 0; k < r.size(); ++k) {
    SCOPED_TRACE("run " + std::to_string(k + 1));
    const size_t laid = r[k].from + 10;  // the first pieces go down in the run's first steps
    EXPECT_EQ(t.text(laid, "pieces").rfind("opening", 0), 0u) << t.text(laid, "pieces");
    EXPECT_NEAR(t.num(r[k].from, "z"), 0.0, 2.0);
    double lowest = 1e9;
    for (size_t i = r[k].from; i <= r[k].to; ++i) lowest = std::min(lowest, t.num(i, "y"));
    EXPECT_GT(lowest, -0.5) << "on the ground, not falling through an old track";
    EXPECT_GT(t.num(r[k].to, "z"), 150.0) << "it lasts until the first obstacle";
    EXPECT_GT(t.num(r[k].to, "time") - t.num(r[k].from, "time"), 3.5);
    ASSERT_LT(r[k].to + 1, t.rows());
    EXPECT_EQ(t.text(r[k].to + 1, "state"), "onGameOver");
  }
  EXPECT_EQ(t.text(t.rows() - 1, "gameOvers"), "3");
}

// PLAY AGAIN, pressed as soon as the game-over panel takes presses, starts the next run about
// half a second after the end (the panel's slide-in) instead of after the whole count-down,
// the menu and PLAY; each run's coins reach the balance all the same.
TEST(AppRunFlow, PlayAgainIsHalfASecondFromTheEndToTheNextRun) {
  std::string replay = "3 press PLAY\n";
  for (int i = 0; i < 100; ++i) replay += std::to_string(4.0 + 0.2 * i) + " press PLAY AGAIN\n";
  const TraceTable t = play("app-play-again", replay, 24);
  const std::vector<RunSpan> r = runs(t);
  ASSERT_GE(r.size(), 2u);
  for (size_t k = 0; k + 1 < r.size(); ++k) {
    SCOPED_TRACE("after run " + std::to_string(k + 1));
    const double over = t.num(r[k].to + 1, "time");
    const double next = t.num(r[k + 1].from, "time");
    EXPECT_LT(next - over, 0.7);
    EXPECT_GE(next - over, 0.45) << "not before the panel is in place";
    EXPECT_EQ(t.num(r[k + 1].from, "totalCoins"),
              t.num(r[k].to, "totalCoins") + t.num(r[k].to, "coins"))
        << "the run's coins are in the balance";
  }
}

// CONTINUE after a crash: 300 coins, spent and saved in the frame of the press; 3, 2, 1 with
// nothing moving; then the same run goes on from where it crashed with its score and coins.
TEST(AppRunFlow, ContinueSpendsItsPriceAtOnceAndTheSameRunGoesOnAfterThreeTwoOne) {
  const TraceTable t = play("app-continue", "3 press PLAY\n11 press CONTINUE\n", 20);
  const size_t over = firstRow(t, 0, [&](size_t i) { return t.text(i, "state") == "onGameOver"; });
  ASSERT_LT(over, t.rows());
  EXPECT_EQ(t.text(over, "continuePrice"), "300");
  const size_t taken =
      firstRow(t, over, [&](size_t i) { return t.text(i, "state") == "ContinueCountdown"; });
  ASSERT_LT(taken, t.rows());
  EXPECT_NEAR(t.num(taken, "time"), 11.0, 0.02);
  EXPECT_TRUE(app_test::listHas(t.text(taken, "saved"), "totalCoins=400")) << "saved at once";
  const size_t again =
      firstRow(t, taken, [&](size_t i) { return t.text(i, "state") == "OnGameRunning"; });
  ASSERT_LT(again, t.rows());
  EXPECT_NEAR(t.num(again, "time") - t.num(taken, "time"), 3.0, 0.05);
  EXPECT_EQ(t.num(again, "z"), t.num(over, "z")) << "nothing moved meanwhile";
  EXPECT_EQ(t.num(again, "coins"), t.num(over - 1, "coins")) << "the same run";
  EXPECT_GE(t.num(again, "score"), t.num(over - 1, "score"));
  const size_t later = std::min(again + 90, t.rows() - 1);
  EXPECT_EQ(t.text(later, "state"), "OnGameRunning") << "no crash straight after";
  EXPECT_GT(t.num(later, "z"), t.num(over, "z") + 40.0) << "running on";
}

TEST(AppRunFlow, EachScreenHasItsMusic) {
  // The second back starts the 3 s resume count: the run goes on at 10 s. Its 92 points and 12
  // coins beat the first start's best of 100, so the new-best cheer comes before the tally:
  // the menu is back at 33 s.
  const TraceTable t = play("app-music", "3 press PLAY\n5 back\n7 back\n", 40);
  std::string onMenu, running, paused, overMusic;
  bool scoreMusicAfterTheEnd = false, menuAgain = false;
  for (size_t i = 0; i < t.rows(); ++i) {
    const std::string& s = t.text(i, "state");
    const std::string& m = t.text(i, "music");
    if (s == "OnOpeningScene" && t.num(i, "time") < 3) onMenu = m;
    if (s == "OnGameRunning" && t.num(i, "time") > 3.5 && t.num(i, "time") < 4.5) running = m;
    if (s == "onPauseGame") paused = m;
    if (s == "onGameOver" && app_test::listHas(m, "MusicScore")) scoreMusicAfterTheEnd = true;
    if (s == "OnOpeningScene" && t.num(i, "time") > 8)
      menuAgain = app_test::listHas(m, "MusicStart");
  }
  EXPECT_EQ(onMenu, "MusicStart");
  EXPECT_EQ(running, "MusicGameLoop");
  EXPECT_EQ(paused, "MusicPause");
  EXPECT_TRUE(scoreMusicAfterTheEnd) << "the score tune while the coins are counted";
  EXPECT_TRUE(menuAgain) << "the count-down ends on the menu with its music";
}

// Speed at the first row at or past z, on the run in the trace.
double speedAt(const TraceTable& t, double z) {
  for (size_t i = 0; i < t.rows(); ++i)
    if (t.text(i, "state") == "OnGameRunning" && t.num(i, "z") >= z) return t.num(i, "speed");
  return -1;
}

TEST(AppRunFlow, AMinutesPauseChangesNoSpeedNorScore) {
  // The second back starts the 3 s resume count: the run goes on at 67 s.
  const TraceTable paused = play("app-pause", "3 press PLAY\n4 back\n64 back\n", 72);
  const TraceTable straight = play("app-no-pause", "3 press PLAY\n", 8);
  for (double z : {60.0, 120.0}) {
    SCOPED_TRACE(z);
    EXPECT_NEAR(speedAt(paused, z), speedAt(straight, z), 0.02);
  }
  // Score before and after a minute of pause.
  int before = -1, after = -1;
  for (size_t i = 0; i < paused.rows(); ++i) {
    if (paused.text(i, "state") != "onPauseGame") continue;
    if (before < 0) before = static_cast<int>(paused.num(i, "score"));
    after = static_cast<int>(paused.num(i, "score"));
  }
  EXPECT_GE(before, 0) << "the trace shows the pause";
  EXPECT_EQ(before, after);
}

TEST(AppRunFlow, ASwipeOnTheMenuIsNotCarriedIntoTheRun) {
  const TraceTable t = play("app-menu-swipe", "2.5 swipe right\n3 press PLAY\n", 5);
  const std::vector<RunSpan> r = runs(t);
  ASSERT_EQ(r.size(), 1u);
  for (size_t i = r[0].from; i <= r[0].to; ++i) ASSERT_EQ(t.text(i, "trackIndex"), "0");
}

TEST(AppPowerups, TheSkyBonusLiftsTheRunnerForElevenSecondsAndTheMagnetRunsItsTimeOrUntilTheEnd) {
  const TraceTable t = play("app-powerups", "3 press PLAY\n4 pickup PowerupBomb1\n", 24);
  double up = -1, down = -1;
  for (size_t i = 0; i < t.rows(); ++i) {
    const double y = t.num(i, "y");
    if (up < 0 && y > 900) up = t.num(i, "time");
    if (up >= 0 && down < 0 && y < 10) down = t.num(i, "time");
  }
  ASSERT_GT(up, 0) << "never lifted";
  ASSERT_GT(down, up) << "never came back";
  EXPECT_NEAR(down - up, 11.0, 0.2);

  const TraceTable m = play("app-magnet", "3 press PLAY\n4 pickup PowerupVacuum\n", 18);
  double on = -1, off = -1;
  for (size_t i = 0; i < m.rows(); ++i) {
    const bool magnet = app_test::listHas(m.text(i, "powerups"), "Vacuum");
    if (on < 0 && magnet) on = m.num(i, "time");
    if (on >= 0 && off < 0 && !magnet) off = m.num(i, "time");
  }
  ASSERT_GT(on, 0) << "the magnet never ran";
  ASSERT_GT(off, on) << "the magnet never ended";
  double over = 1e9;
  for (size_t i = 0; i < m.rows() && over > 1e8; ++i)
    if (m.text(i, "state") == "onGameOver") over = m.num(i, "time");
  // Its hundred ticks of 0.1 s (a frame more each at 60 a second), or the end of the run.
  EXPECT_NEAR(off, std::min(on + 11.67, over), 0.25);
}

}  // namespace
