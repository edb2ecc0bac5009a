// What a run leaves behind when it ends or is left in the middle of a power-up, seen through the
// built game: each case plays a replay (PLAY, a pickup placed ahead, the back key, RESTART or
// MENU) and reads the run after it, or the run itself, back from the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/GameProcess.h"
#include "tests/support/TestDirs.h"

namespace fs = std::filesystem;
using app_test::firstRow;
using app_test::GameRun;
using app_test::listHas;
using app_test::runGame;
using app_test::TraceTable;
using app_test::writeFile;

namespace {

TraceTable play(const std::string& name, const std::string& replay, double seconds,
                const std::string& seed = "3") {
  const fs::path dir = testing_support::freshDir(name);
  writeFile(dir / "r.replay", replay);
  GameRun r = runGame(dir, {"--headless", "--seed", seed, "--data-dir", "data", "--seconds",
                            std::to_string(seconds), "--replay", "r.replay", "--trace", "t.csv"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return app_test::loadTrace(dir / "t.csv");
}

bool running(const TraceTable& t, size_t i) { return t.text(i, "state") == "OnGameRunning"; }
bool inSky(const TraceTable& t, size_t i) { return t.num(i, "y") > 100; }

// The first row of the run that starts at or after `time` (a run starts at z 0).
size_t runStartingAfter(const TraceTable& t, double time) {
  return firstRow(t, 1, [&](size_t i) {
    return t.num(i, "time") >= time && running(t, i) && t.num(i, "z") < 1;
  });
}

// A saved value in a trace's `saved` cell ("key=value ..."), or -1.
int saved(const TraceTable& t, size_t row, const std::string& key) {
  std::istringstream in(t.text(row, "saved"));
  std::string item;
  while (in >> item)
    if (item.rfind(key + "=", 0) == 0) return std::stoi(item.substr(key.size() + 1));
  return -1;
}

// Leaving during the sky bonus, by RESTART or by MENU and then PLAY: the next run is on the
// track, with its pieces, its camera behind it, and no countdown left to move it later.
TEST(AppSeams, LeavingDuringTheSkyBonusLeavesTheNextRunOnTheTrack) {
  struct Case {
    const char* name;
    const char* leave;
  };
  for (const Case c : {Case{"sky-restart", "5 back\n6 press RESTART\n"},
                       Case{"sky-menu", "5 back\n6 press MENU\n7.5 press PLAY\n"}}) {
    SCOPED_TRACE(c.name);
    const TraceTable t =
        play(c.name, std::string("1 press PLAY\n2 pickup PowerupBomb1\n") + c.leave, 30);
    const size_t lifted = firstRow(t, 0, [&](size_t i) { return inSky(t, i); });
    ASSERT_LT(lifted, t.rows()) << "the sky bonus was picked up";
    const size_t next = runStartingAfter(t, 5.5);
    ASSERT_LT(next, t.rows());
    for (size_t i = next + 5; i < t.rows(); ++i) {
      SCOPED_TRACE("at " + t.text(i, "time"));
      if (running(t, i)) {
        EXPECT_FALSE(t.text(i, "pieces").empty()) << "the track is laid";
        EXPECT_GT(t.num(i, "y"), -0.5) << "on the ground";
        EXPECT_GE(t.num(i, "z"), t.num(i - 1, "z") - 1e-3) << "never put back";
      }
      EXPECT_LT(t.num(i, "y"), 100);
      EXPECT_LT(t.num(i, "cameraY"), 100) << "the camera is not left in the sky";
      EXPECT_EQ(t.text(i, "skyCount"), "") << "nothing is counting";
      if (t.text(i, "state") == "onGameOver" && t.text(i - 1, "state") == "onGameOver") {
        EXPECT_EQ(t.num(i, "z"), t.num(i - 1, "z")) << "the game-over panel shows it stand";
      }
      if (::testing::Test::HasFailure()) break;
    }
    EXPECT_LT(next + 5, t.rows());
  }
}

// After the sky bonus the runner is put back where it picked the bonus up, in that place's lane,
// although it ran in another lane above: it does not slide there while it waits for the 3-2-1.
TEST(AppSeams, BackFromTheSkyTheRunnerRunsInTheLaneItIsDrawnIn) {
  const TraceTable t = play("sky-lane",
                            "1 press PLAY\n1.3 swipe left\n2 pickup PowerupBomb1\n"
                            "4 swipe right\n4.5 swipe right\n",
                            22);
  const size_t lifted = firstRow(t, 0, [&](size_t i) { return inSky(t, i); });
  ASSERT_LT(lifted, t.rows());
  const size_t back = firstRow(t, lifted, [&](size_t i) { return !inSky(t, i); });
  ASSERT_LT(back, t.rows());
  EXPECT_EQ(t.text(back - 1, "trackIndex"), "1") << "it ran in the right lane above";
  const size_t off = firstRow(t, back, [&](size_t i) { return t.num(i, "z") > t.num(back, "z"); });
  ASSERT_LT(off, t.rows()) << "the start countdown lets it go";
  EXPECT_GT(t.num(off, "time") - t.num(back, "time"), 3.5) << "it stood for the countdown";
  for (size_t i = back; i < off + 30 && i < t.rows(); ++i) {
    SCOPED_TRACE("at " + t.text(i, "time"));
    EXPECT_NEAR(t.num(i, "x"), -6.0, 1e-3) << "where it picked the bonus up";
    EXPECT_EQ(t.text(i, "trackIndex"), "-1");
    EXPECT_EQ(t.text(i, "stumbles"), "0");
  }
}

// The villains stay behind: the sky bonus ends their chase; and the camera goes up with the
// runner instead of climbing to it from its feet.
TEST(AppSeams, TheSkyBonusEndsTheChaseAndTheCameraRisesWithTheRunner) {
  const TraceTable t = play("sky-chase",
                            "1 press PLAY\n1.5 pickup TrailYellow5\n1.6 swipe left\n"
                            "2.3 swipe right\n3 pickup PowerupBomb1\n",
                            16);
  const size_t lifted = firstRow(t, 0, [&](size_t i) { return inSky(t, i); });
  ASSERT_LT(lifted, t.rows());
  EXPECT_EQ(t.text(lifted - 1, "chase"), "onEnter") << "the villains chase it up to the pickup";
  for (size_t i = lifted; i < t.rows() && inSky(t, i); ++i) {
    SCOPED_TRACE("at " + t.text(i, "time"));
    EXPECT_EQ(t.text(i, "chase"), "Idle");
    EXPECT_GT(t.num(i, "cameraY") - t.num(i, "y"), 9.5) << "above and behind the runner";
    if (::testing::Test::HasFailure()) break;
  }
}

// RESTART during the magnet: the new run starts without it and counts the coins it runs into.
TEST(AppSeams, RestartDuringTheMagnetLeavesNoMagnetAndTheNewRunCountsItsCoins) {
  const TraceTable t = play("magnet-restart",
                            "1 press PLAY\n2 pickup PowerupVacuum\n3.5 back\n4 press RESTART\n", 12,
                            "1");  // a new run whose track has coins before its first obstacle
  const size_t next = runStartingAfter(t, 3.5);
  ASSERT_LT(next, t.rows());
  EXPECT_TRUE(listHas(t.text(next - 1, "powerups"), "Vacuum")) << "left while it ran";
  for (size_t i = next; i < t.rows(); ++i) {
    EXPECT_EQ(t.text(i, "powerups"), "") << "at " << t.text(i, "time");
    EXPECT_FALSE(listHas(t.text(i, "sounds"), "PowerupVacuumLoop")) << "at " << t.text(i, "time");
  }
  // The old magnet's time would have run to 12 s: the coins of the new run count before that.
  EXPECT_GE(t.num(t.rows() - 1, "coins"), 5.0);
}

// What the last run was doing in its last moment stays with it: a roll (the low capsule), a
// jump (the rise), the standstill of the 3-2-1 after a sky bonus.
TEST(AppSeams, ANewRunStartsStandingOnTheGroundAndRunning) {
  struct Case {
    const char* name;
    const char* replay;
    double leftAt;
  };
  for (const Case c :
       {Case{"left-rolling", "1 press PLAY\n3 swipe down\n3.2 back\n3.6 press RESTART\n", 3.5},
        Case{"left-jumping", "1 press PLAY\n3 swipe up\n3.1 back\n3.5 press RESTART\n", 3.4},
        Case{"left-in-countdown",
             "1 press PLAY\n2 pickup PowerupBomb1\n14.5 back\n15 press RESTART\n", 14.9}}) {
    SCOPED_TRACE(c.name);
    const TraceTable t = play(c.name, c.replay, c.leftAt + 3);
    const size_t next = runStartingAfter(t, c.leftAt);
    ASSERT_LT(next, t.rows());
    for (size_t i = next; i < t.rows(); ++i) {
      SCOPED_TRACE("at " + t.text(i, "time"));
      EXPECT_EQ(t.num(i, "moverHeight"), 3.5) << "standing";
      EXPECT_LT(t.num(i, "y"), 0.5) << "on the ground";
      if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(t.num(next + 30, "z"), 15.0) << "running from the start";
  }
}

// The 3-2-1 after the sky bonus: a crash in it (caught after two stumbles into a bale beside the
// runner, who stands still) ends it, so CONTINUE's own 3-2-1 counts alone and the run goes on,
// and PLAY AGAIN starts free; a pause holds its digit at rest size (a pulse held at its height
// lay over the pause's 3-2-1).
TEST(AppSeams, TheThreeTwoOneAfterTheSkyEndsWithACrashAndRestsInAPause) {
  const std::string sky =
      "1 press PLAY\n1.3 swipe left\n1.5 pickup BaleYellow5\n1.7 swipe right\n"
      "2 pickup PowerupBomb1\n";
  const std::string crash = "14.5 swipe left\n15 swipe left\n";
  struct Case {
    const char* name;
    std::string then;
    bool crashes;
  };
  for (const Case& c : {Case{"crash-continue", crash + "15.8 press CONTINUE\n", true},
                        Case{"crash-play-again", crash + "15.8 press PLAY AGAIN\n", true},
                        Case{"paused", "14.9 back\n16.5 press RESUME\n", false}}) {
    SCOPED_TRACE(c.name);
    const TraceTable t = play(c.name, sky + c.then, 24);
    const size_t over =
        firstRow(t, 1, [&](size_t i) { return t.text(i, "state") == "onGameOver"; });
    ASSERT_EQ(over < t.rows(), c.crashes);
    const size_t from = firstRow(t, 1, [&](size_t i) { return t.num(i, "time") >= 14.0; });
    ASSERT_FALSE(t.text(c.crashes ? over - 1 : from, "startCount").empty()) << "in the 3-2-1";
    for (size_t i = from; i < t.rows(); ++i) {
      SCOPED_TRACE("at " + t.text(i, "time"));
      const std::string shown = t.text(i, "startCount");
      if (i >= over) {
        EXPECT_EQ(shown, "") << "the 3-2-1 ended with the crash";
      }
      if (t.text(i, "state") == "onPauseGame") {
        EXPECT_EQ(shown.find('@'), std::string::npos) << "at rest while paused";
      }
      // The lane change the crash cut short goes on after CONTINUE's 3-2-1, it does not leap.
      if (t.num(i, "z") >= t.num(i - 1, "z")) {  // the same run (PLAY AGAIN starts at x 0)
        EXPECT_LT(std::fabs(t.num(i, "x") - t.num(i - 1, "x")), 2.0);
      }
      if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(t.num(t.rows() - 1, "z"), 80.0) << "running again";
  }
}

// A pause in the middle of a lane change holds it: the runner goes on from where it stood when
// play goes on (the change ran on the game's clock through the pause, and the runner leapt the
// rest of the way in one frame at the resume; found by the check mode in the soak).
TEST(AppSeams, APauseInTheMiddleOfALaneChangeHoldsIt) {
  const TraceTable t =
      play("lane-pause", "1 press PLAY\n3 swipe right\n3.05 back\n4 press RESUME\n", 9);
  const size_t paused =
      firstRow(t, 1, [&](size_t i) { return t.text(i, "state") == "onPauseGame"; });
  ASSERT_LT(paused, t.rows());
  EXPECT_GT(t.num(paused, "x"), 0.1);
  EXPECT_LT(t.num(paused, "x"), 5.9) << "paused half way";
  double widest = 0;
  for (size_t i = paused; i < t.rows(); ++i)
    widest = std::max(widest, std::fabs(t.num(i, "x") - t.num(i - 1, "x")));
  EXPECT_LT(widest, 2.0) << "the runner leapt sideways";
  EXPECT_EQ(t.num(t.rows() - 1, "x"), 6.0) << "and ends the change";
}

// A pause in the sky bonus, the 3-2-1 of the resume included, takes nothing off its 11 s.
TEST(AppSeams, APauseTakesNothingOffTheSkyBonus) {
  const TraceTable t =
      play("sky-pause", "1 press PLAY\n2 pickup PowerupBomb1\n3 back\n8 press RESUME\n", 26);
  int played = 0, paused = 0;
  for (size_t i = 0; i < t.rows(); ++i)
    if (inSky(t, i)) (running(t, i) ? played : paused) += 1;
  EXPECT_GT(paused, 7 * 60) << "paused for the 5 s and the 3-2-1";
  EXPECT_NEAR(played / 60.0, 11.0, 0.05);
}

// A completed word's 500 coins are the run's: paid into it as it ends, saved with it, and
// what the count-down shows is what is saved; the next run starts from nothing.
TEST(AppSeams, AWordsBonusIsSavedWithItsRunAsShownAndNotPaidIntoTheNext) {
  const std::string letters =
      "1 press PLAY\n2 pickup PickableLetter\n2.4 pickup PickableLetter\n"
      "2.8 pickup PickableLetter\n3.2 pickup PickableLetter\n3.6 pickup PickableLetter\n"
      "4 pickup PickableLetter\n";
  {
    SCOPED_TRACE("left by RESTART before the bonus is paid");
    const TraceTable t = play("word-restart", letters + "5 back\n5.5 press RESTART\n", 12);
    const size_t next = runStartingAfter(t, 5.4);
    ASSERT_LT(next, t.rows());
    const int before = saved(t, next - 1, "totalCoins");
    const int coins = static_cast<int>(t.num(next - 1, "coins"));
    EXPECT_GE(saved(t, next, "totalCoins"), before + coins + 500) << "saved with its run";
    for (size_t i = next; i < t.rows(); ++i)
      EXPECT_LT(t.num(i, "coins"), 100) << "at " << t.text(i, "time");
  }
  {
    SCOPED_TRACE("a crash before the bonus is paid");
    const TraceTable t = play("word-crash", letters + "4.6 pickup BaleYellow1\n", 30);
    const size_t over =
        firstRow(t, 0, [&](size_t i) { return t.text(i, "state") == "onGameOver"; });
    ASSERT_LT(over, t.rows());
    EXPECT_GE(t.num(over, "coins"), 500) << "paid as the run ends";
    const size_t menu =
        firstRow(t, over, [&](size_t i) { return t.text(i, "state") == "OnOpeningScene"; });
    ASSERT_LT(menu, t.rows()) << "the count-down ran to its end";
    EXPECT_EQ(t.num(menu - 1, "coins"), t.num(over, "coins")) << "nothing lands later";
    EXPECT_EQ(static_cast<int>(t.num(menu - 1, "totalCoins")), saved(t, menu - 1, "totalCoins"))
        << "the tally shows what is saved";
  }
}

// A jump onto a tunnel's roof (found by the check mode): the camera stays above the runner on
// the roof and when it drops off the end, rather than under the roof it no longer goes through.
TEST(AppSeams, ARunnerOnATunnelRoofIsSeenFromAbove) {
  const TraceTable t = play(
      "tunnel-roof", "1 press PLAY\n1.3 swipe right\n2 pickup TunnelCenter\n2.5 swipe up\n", 6);
  const size_t onRoof = firstRow(t, 0, [&](size_t i) {
    return t.num(i, "y") > 8 && t.text(i, "isJumping") == "0" && t.text(i, "isFalling") == "0";
  });
  ASSERT_LT(onRoof, t.rows()) << "the runner landed on the roof";
  const size_t down = firstRow(t, onRoof, [&](size_t i) { return t.num(i, "y") < 0.5; });
  ASSERT_LT(down, t.rows()) << "and dropped off its end";
  for (size_t i = onRoof + 20; i < down; ++i)
    EXPECT_GT(t.num(i, "cameraY"), t.num(i, "y") + 3.5) << "at " << t.text(i, "time");
}

}  // namespace
