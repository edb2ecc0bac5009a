// The tutorial through the built game: HOW TO PLAY on the menu, then a player who obeys each
// lesson where it is due sees the lessons in the zones' order, ends on "ready", and scores
// only from there on; a player who does not obey is told to try again and put back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "tests/app/GameProcess.h"
#include "tests/app/MenuTaps.h"
#include "tests/support/TestDirs.h"

namespace fs = std::filesystem;
using app_test::GameRun;
using app_test::readFile;
using app_test::runGame;
using app_test::savedFile;
using app_test::timeText;
using app_test::TraceTable;
using app_test::writeFile;

namespace {

// A returning player (the tutorial once done) who presses HOW TO PLAY half a second after the
// menu comes up, then makes `moves` (game time, swipe direction).
TraceTable play(const std::string& name, const std::vector<std::pair<double, std::string>>& moves,
                double seconds, fs::path* dataDir = nullptr) {
  const fs::path dir = testing_support::freshDir(name);
  fs::create_directories(dir / "data");
  writeFile(dir / "data/prefs.json", R"({"firstStart": 1, "tutorial": 1, "highscore": 100})");
  std::string replay = app_test::tapLine(app_test::menuTime() + 0.5,
                                         app_test::mainSceneCentre("UI/Menu/HowToPlayButton"));
  for (const auto& [when, move] : moves) replay += timeText(when) + " swipe " + move + "\n";
  writeFile(dir / "moves.replay", replay);
  GameRun r = runGame(dir, {"--headless", "--seed", "7", "--data-dir", "data", "--seconds",
                            timeText(seconds), "--replay", "moves.replay", "--trace", "run.csv"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  TraceTable t;
  std::string error;
  EXPECT_TRUE(t.load(dir / "run.csv", error)) << error;
  if (dataDir) *dataDir = dir / "data";
  return t;
}

bool running(const TraceTable& t, size_t i) { return t.text(i, "state") == "OnGameRunning"; }

// The first row from `from` on where a running runner past z 100 stands still for a fifth of a
// second (one frame in six has no physics step, so a single repeated z says nothing).
size_t stopped(const TraceTable& t, size_t from) {
  for (size_t i = std::max<size_t>(from, 1); i + 12 < t.rows(); ++i) {
    if (!running(t, i) || t.num(i, "z") <= 100 || t.num(i, "z") == t.num(i - 1, "z")) continue;
    bool still = true;
    for (size_t j = i + 1; j <= i + 12 && still; ++j) still = t.num(j, "z") == t.num(i, "z");
    if (still) return i;
  }
  return t.rows();
}

// The board's texts in the order they came up (a comma in a text reads ';' in the trace).
std::vector<std::string> messages(const TraceTable& t) {
  std::vector<std::string> out;
  std::string last;
  for (size_t i = 0; i < t.rows(); ++i) {
    const std::string& m = t.text(i, "message");
    if (!m.empty() && m != last) out.push_back(m);
    last = m;
  }
  return out;
}

// Each lesson obeyed where it is due: the move and the distance at which it is made.
const std::vector<std::pair<std::string, float>> kLessons = {
    {"left", 350},    // round the bale
    {"down", 630},    // under the high barriers
    {"up", 900},      // over the low barriers
    {"right", 1000},  // back to the middle, where the enemy waits
    {"down", 1312},   // the kick
};

// The first running row from `from` on at or past z.
size_t reaching(const TraceTable& t, float z, size_t from = 0) {
  size_t i = from;
  while (i < t.rows() && !(running(t, i) && t.num(i, "z") >= z)) ++i;
  return i;
}

// The first `count` lessons obeyed, each timed from a run that made the moves before it: the
// runner's distance does not depend on its moves as long as it does not fail.
std::vector<std::pair<double, std::string>> obeyed(size_t count) {
  std::vector<std::pair<double, std::string>> moves;
  double seconds = app_test::menuTime() + 14;
  for (size_t n = 0; n < count && n < kLessons.size(); ++n) {
    const auto& [move, z] = kLessons[n];
    TraceTable t = play("app-tutorial-step", moves, seconds);
    const size_t i = reaching(t, z);
    EXPECT_LT(i, t.rows()) << "the runner never reached z " << z;
    if (i >= t.rows()) break;
    moves.emplace_back(t.num(i, "time"), move);
    seconds = t.num(i, "time") + 9;
  }
  return moves;
}

struct AppTutorial : ::testing::Test {
  static inline TraceTable trace;
  static inline fs::path data;
  static void SetUpTestSuite() {
    const auto moves = obeyed(kLessons.size());
    ASSERT_EQ(moves.size(), kLessons.size());
    trace = play("app-tutorial", moves, moves.back().first + 12, &data);
  }
};

TEST_F(AppTutorial, TheLessonsComeInTheZonesOrderAndEndOnReady) {
  const std::vector<std::string> expected = {
      "Welcome to Tutorial !",
      "Let's get learn some moves.",
      "Now; swipe left or right to escape obstacles",
      "NICE !",
      "Swipe down for passing high obstacles",
      "GREAT !",
      "Swipe up for jumping over low obstacles",
      "AWESOME !",
      "Uh Oh! A bad guy is waiting you over there !",
      "Swipe down for beating the enemies",
      "WOW! FANTASTIC!",
      "That's it ! Now you're ready to play!",
  };
  EXPECT_EQ(messages(trace), expected);
  EXPECT_EQ(trace.text(trace.rows() - 1, "stumbles"), "0");
  EXPECT_EQ(trace.text(trace.rows() - 1, "gameOvers"), "0");
  const nlohmann::json saved = nlohmann::json::parse(readFile(savedFile(data)));
  EXPECT_EQ(saved.value("tutorial", -1), 1);
}

TEST_F(AppTutorial, TheScoreCountsFromReadyOnly) {
  size_t ready = 0;
  while (ready < trace.rows() &&
         trace.text(ready, "message") != "That's it ! Now you're ready to play!")
    ++ready;
  ASSERT_LT(ready, trace.rows());
  size_t ranBefore = 0;
  const std::string balance = trace.text(ready, "totalCoins");
  for (size_t i = 0; i < ready; ++i) {
    ASSERT_EQ(trace.text(i, "score"), "0") << "t " << trace.num(i, "time");
    ASSERT_EQ(trace.text(i, "coins"), "0") << "t " << trace.num(i, "time");
    // Nor do missions count: "Run 300 units without a stumble" pays nothing in the lessons.
    if (running(trace, i)) {
      ASSERT_EQ(trace.text(i, "totalCoins"), balance) << "t " << trace.num(i, "time");
    }
    ranBefore += running(trace, i);
  }
  EXPECT_GT(ranBefore, 60u * 30) << "half a minute of tutorial running";
  EXPECT_GT(trace.num(trace.rows() - 1, "score"), 20) << "scoring after ready";
  // From "ready" on they do: the 300 units are counted from there.
  size_t paid = ready;
  while (paid < trace.rows() && trace.text(paid, "totalCoins") == balance) ++paid;
  ASSERT_LT(paid, trace.rows()) << "the mission paid after ready";
  EXPECT_EQ(trace.num(paid, "totalCoins"), std::stod(balance) + 100);
  EXPECT_NEAR(trace.num(paid, "z") - trace.num(ready, "z"), 300, 10);
}

TEST(AppTutorialFailure, TryAgainComesASecondLaterAndTheRunnerIsPutBackToMeetTheBaleAgain) {
  const TraceTable t = play("app-tutorial-fail", {}, app_test::menuTime() + 30);
  // The failure: the bale of the first lesson stops the runner.
  const size_t fail = stopped(t, 0);
  ASSERT_LT(fail, t.rows()) << "the runner never stopped";
  const double failedAt = t.num(fail, "time"), failZ = t.num(fail, "z");
  EXPECT_NEAR(failZ, 389.2, 1.0);
  size_t again = fail;
  while (again < t.rows() && t.text(again, "message") != "Let's try it again !") ++again;
  ASSERT_LT(again, t.rows());
  EXPECT_NEAR(t.num(again, "time") - failedAt, 1.0, 0.1);
  size_t back = fail;
  while (back < t.rows() && t.num(back, "z") > failZ - 100) ++back;
  ASSERT_LT(back, t.rows()) << "never put back";
  EXPECT_NEAR(t.num(back, "time") - failedAt, 4.0, 0.1);
  EXPECT_NEAR(t.num(back, "z"), failZ - 150, 1.5);
  EXPECT_EQ(t.text(back, "character"), "Zed") << "dressed again";
  // It runs into the same bale again and is stopped there once more.
  const size_t second = stopped(t, back);
  ASSERT_LT(second, t.rows()) << "the bale did not stop it again";
  EXPECT_NEAR(t.num(second, "z"), failZ, 0.5);
  size_t again2 = second;
  while (again2 < t.rows() && t.text(again2, "message") != "Let's try it again !") ++again2;
  EXPECT_LT(again2, t.rows()) << "a second failure, told as the first";
  EXPECT_EQ(t.text(t.rows() - 1, "stumbles"), "0");
  EXPECT_EQ(t.text(t.rows() - 1, "gameOvers"), "0");
}

// A jump 0.7 s late fails on the low barriers and the hidden runner runs on through
// the praise zone behind them: no praise comes until the runner, put back, clears them.
TEST(AppTutorialFailure, NoPraiseAfterAFailureUntilTheLessonIsPassed) {
  auto moves = obeyed(2);  // round the bale, under the high barriers
  ASSERT_EQ(moves.size(), 2u);
  const TraceTable probe = play("app-tutorial-late-probe", moves, moves.back().first + 12);
  const size_t due = reaching(probe, 900);
  ASSERT_LT(due, probe.rows());
  moves.emplace_back(probe.num(due, "time") + 0.7, "up");
  const TraceTable late = play("app-tutorial-late", moves, moves.back().first + 12);
  size_t again = 0;
  while (again < late.rows() && late.text(again, "message") != "Let's try it again !") ++again;
  ASSERT_LT(again, late.rows()) << "the late jump failed";
  size_t back = again;
  while (back < late.rows() && late.num(back, "z") > late.num(back - 1, "z") - 100) ++back;
  ASSERT_LT(back, late.rows()) << "the runner was put back";
  const size_t retry = reaching(late, 900, back);
  ASSERT_LT(retry, late.rows());
  // The second time it jumps where the lesson says.
  moves.emplace_back(late.num(retry, "time"), "up");
  const TraceTable t = play("app-tutorial-retry", moves, moves.back().first + 6);
  const std::vector<std::string> all = messages(t);
  const auto failed = std::find(all.begin(), all.end(), "Let's try it again !");
  ASSERT_NE(failed, all.end());
  const std::vector<std::string> after(failed, all.end());
  const std::vector<std::string> expected = {
      "Let's try it again !", "Swipe up for jumping over low obstacles", "AWESOME !"};
  ASSERT_GE(after.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 3), expected)
      << "the lesson again, and its praise only once it is passed";
}

// Ways out while the runner is down after a failure: a pause does not use up the wait (the
// runner is put back once the run has gone on for its four seconds, not left where it failed
// until the stall ends the run), and RESTART starts a run the old wait does not move.
TEST(AppTutorialFailure, APauseOrARestartWhileTheRunnerIsDown) {
  // The bale of the first lesson stops a runner that does not swerve at about 3.9 s into the
  // tutorial run (see the failure test above).
  const TraceTable probe = play("app-tutorial-down-probe", {}, app_test::menuTime() + 12);
  const size_t fail = stopped(probe, 0);
  ASSERT_LT(fail, probe.rows());
  const double failedAt = probe.num(fail, "time");
  struct Case {
    const char* name;
    std::string replay;
    double pausedFor;  // game seconds the run spends off the running state
  };
  const Case cases[] = {
      {"pause", timeText(failedAt + 1) + " back\n" + timeText(failedAt + 6) + " back\n", 5},
      {"restart", timeText(failedAt + 1) + " back\n" + timeText(failedAt + 2) + " press RESTART\n",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = testing_support::freshDir(std::string("app-tutorial-down-") + c.name);
    fs::create_directories(dir / "data");
    writeFile(dir / "data/prefs.json", R"({"firstStart": 1, "tutorial": 1, "highscore": 100})");
    writeFile(dir / "r.replay",
              app_test::tapLine(app_test::menuTime() + 0.5,
                                app_test::mainSceneCentre("UI/Menu/HowToPlayButton")) +
                  c.replay);
    GameRun r = runGame(dir, {"--headless", "--seed", "7", "--data-dir", "data", "--seconds",
                              timeText(failedAt + 14), "--replay", "r.replay", "--trace", "t.csv"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    TraceTable t;
    std::string error;
    ASSERT_TRUE(t.load(dir / "t.csv", error)) << error;
    EXPECT_EQ(t.text(t.rows() - 1, "gameOvers"), "0") << "the tutorial run goes on";
    if (c.pausedFor > 0) {
      size_t back = stopped(t, 0);
      ASSERT_LT(back, t.rows());
      while (back < t.rows() && t.num(back, "z") > t.num(fail, "z") - 100) ++back;
      ASSERT_LT(back, t.rows()) << "never put back";
      EXPECT_GT(t.num(back, "time") - failedAt, 4.0 + c.pausedFor - 0.2);
      EXPECT_NEAR(t.num(back, "z"), probe.num(fail, "z") - 150, 1.5);
    } else {
      // The new run starts at z 0 and runs on from there without a jump.
      size_t start = 0;
      while (start < t.rows() && !(t.num(start, "time") > failedAt + 2 && t.num(start, "z") < 1))
        ++start;
      ASSERT_LT(start, t.rows()) << "RESTART started a new run";
      for (size_t i = start + 1; i < t.rows(); ++i)
        ASSERT_LT(t.num(i, "z") - t.num(i - 1, "z"), 5) << "moved at t " << t.num(i, "time");
    }
  }
}

}  // namespace
