// What players of the genre expect, through the built binary: a resume that moves nothing for
// 3 s (the lower music level heard in the wave output is in SoundEndToEndTest.cpp, which runs
// alone), a run played with a (virtual) gamepad, a
// mission completed in a replay that pays its coins, the best-runs board after three runs, and
// the menu's panels shown and closed with the back key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/app/GameProcess.h"
#include "tests/support/TestDirs.h"

namespace fs = std::filesystem;
using app_test::firstRow;
using app_test::GameRun;
using app_test::readFile;
using app_test::runGame;
using app_test::savedFile;
using app_test::TraceTable;
using app_test::writeFile;

namespace {

struct Played {
  TraceTable trace;
  nlohmann::json saved;
  std::string err;
};

Played play(const std::string& name, const std::string& replay, double seconds,
            const std::vector<std::string>& extra = {}, const std::vector<std::string>& env = {},
            const std::string& savedBefore = "") {
  const fs::path dir = testing_support::freshDir(name);
  if (!savedBefore.empty()) {
    fs::create_directories(dir / "data");
    writeFile(dir / "data/prefs.json", savedBefore);
  }
  const GameRun r = app_test::playReplay(dir, replay, seconds, 5, extra, env);
  Played p;
  p.err = r.err;
  p.trace = app_test::loadTrace(dir / "t.csv");
  p.saved = nlohmann::json::parse(readFile(savedFile(dir / "data")), nullptr, false);
  EXPECT_TRUE(p.saved.is_object()) << "no saved values";
  return p;
}

int saved(const Played& p, const std::string& key, int fallback = -1) {
  return p.saved.is_object() && p.saved.contains(key) ? p.saved[key].get<int>() : fallback;
}

TEST(AppResume, AResumeCountsThreeSecondsInWhichNothingMoves) {
  const Played p = play("app-resume", "3 press PLAY\n5 back\n6 press RESUME\n", 12);
  const TraceTable& t = p.trace;
  const size_t pressed = firstRow(t, 0, [&](size_t i) { return t.num(i, "time") >= 6.0 - 1e-6; });
  const size_t resumed =
      firstRow(t, pressed, [&](size_t i) { return t.text(i, "state") == "OnGameRunning"; });
  ASSERT_LT(resumed, t.rows()) << "the run never went on";
  EXPECT_NEAR(t.num(resumed, "time") - t.num(pressed, "time"), 3.0, 0.05);
  for (size_t i = pressed + 1; i < resumed; ++i) {
    ASSERT_EQ(t.text(i, "z"), t.text(pressed, "z")) << "moved at " << t.num(i, "time");
    ASSERT_EQ(t.text(i, "score"), t.text(pressed, "score"));
    ASSERT_EQ(t.text(i, "state"), "onPauseGame");
    ASSERT_FALSE(app_test::listHas(t.text(i, "panels"), "PausePanel"))
        << "the pause screen makes way for the count";
  }
  const size_t later = firstRow(
      t, resumed, [&](size_t i) { return t.num(i, "time") >= t.num(resumed, "time") + 0.5; });
  ASSERT_LT(later, t.rows());
  EXPECT_GT(t.num(later, "z"), t.num(pressed, "z") + 15) << "running again";
}

TEST(AppGamepad, AVirtualPadPlaysARunPlugsOutAndInAgain) {
  // SDL's virtual pad through the game controller API, as a pad the player plugs in. Without
  // a display SDL leaves the session bus alone (its connection outlives the run).
  const Played p = play("app-gamepad",
                        "0.5 pad connect\n"
                        "2 pad a\n"           // shows the focus on PLAY
                        "2.5 pad a\n"         // presses it
                        "4 pad stick left\n"  // left lane
                        "4.6 pad dpright\n"
                        "5 pad dpright\n"  // right lane
                        "5.5 pad dpup\n"   // jump
                        "6.5 pad dpleft down\n"
                        "6.6 pad disconnect\n"  // unplugged while holding left: let go
                        "7 pad connect\n"
                        "7.5 pad start\n"   // pause
                        "8.5 pad start\n",  // the resume count
                        // A track (seed 2) whose first obstacles the run's moves get past.
                        16, {"--verbose", "--seed", "2"}, {"DISPLAY="});
  const TraceTable& t = p.trace;
  auto at = [&](double s) {
    return firstRow(t, 0, [&](size_t i) { return t.num(i, "time") >= s - 1e-6; });
  };
  const size_t started =
      firstRow(t, 0, [&](size_t i) { return t.text(i, "state") == "OnGameRunning"; });
  ASSERT_LT(started, t.rows()) << "the pad's A never started the run";
  EXPECT_NEAR(t.num(started, "time"), 2.5, 0.1);
  EXPECT_EQ(t.text(at(4.4), "trackIndex"), "-1");
  EXPECT_EQ(t.text(at(5.4), "trackIndex"), "1");
  const size_t jumped =
      firstRow(t, at(5.5), [&](size_t i) { return t.text(i, "isJumping") == "1"; });
  EXPECT_LT(t.num(jumped, "time"), 5.6);
  EXPECT_EQ(t.text(at(7.4), "trackIndex"), "0") << "one lane for the held d-pad, then let go";
  EXPECT_EQ(t.text(at(7.7), "state"), "onPauseGame");
  EXPECT_TRUE(app_test::listHas(t.text(at(7.7), "panels"), "PausePanel"));
  EXPECT_EQ(t.text(at(11.0), "state"), "onPauseGame") << "counting";
  EXPECT_EQ(t.text(at(11.7), "state"), "OnGameRunning");
  const size_t over =
      firstRow(t, at(11.7), [&](size_t i) { return t.text(i, "state") == "onGameOver"; });
  EXPECT_LT(over, t.rows()) << "the run was played to its end";
  const auto said = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = p.err.find(what); at != std::string::npos; at = p.err.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(said("gamepad: connected Stampede virtual pad"), 2u) << "plugged in twice";
  EXPECT_EQ(said("gamepad: disconnected"), 1u);
}

TEST(AppMissions, AMissionCompletedInAReplayPaysItsCoins) {
  // Fourteen of fifteen jumps done in earlier runs, the fifteenth in this one; the other two
  // goals (1500 points, a word) are out of reach of a first run. The table has seven entries.
  const Played p = play("app-mission", "3 press PLAY\n4 swipe up\n", 20, {}, {},
                        R"({"firstStart": 1, "totalCoins": 700, "tutorial": 1,
                            "mission0Goal": 2, "mission0Progress": 14, "mission1Goal": 5,
                            "mission2Goal": 6, "missionsDrawn": 7})");
  const TraceTable& t = p.trace;
  const size_t shown = firstRow(
      t, 0, [&](size_t i) { return app_test::listHas(t.text(i, "panels"), "MissionToast"); });
  ASSERT_LT(shown, t.rows()) << "no toast";
  EXPECT_EQ(t.text(shown, "state"), "OnGameRunning");
  EXPECT_NEAR(t.num(shown, "time"), 4.1, 0.15) << "at the jump";
  EXPECT_EQ(t.num(shown, "totalCoins") - t.num(shown - 1, "totalCoins"), 80) << "paid at once";
  EXPECT_EQ(saved(p, "missionsCompleted"), 1);
  EXPECT_EQ(saved(p, "totalCoins"), 700 + 80 + saved(p, "lastRunCoins"))
      << "the pay and the run's coins";
  EXPECT_EQ(saved(p, "mission0Goal"), 0) << "the table's first goal took its place";
  EXPECT_EQ(saved(p, "mission0Level"), 1) << "at twice the amount, the table once through";
  EXPECT_EQ(saved(p, "mission0Progress"), 0);
  EXPECT_EQ(saved(p, "mission1Goal"), 5);
}

TEST(AppBestRuns, TheBoardAfterThreeRunsHoldsThemBestFirst) {
  const Played p =
      play("app-best-runs",
           // The second run's crash is offered CONTINUE for 5 s before its count-down; MENU on
           // the third run's panel.
           "3 press PLAY\n14 press MENU\n16 press PLAY\n46 press PLAY\n57 press MENU\n"
           "62 press BEST RUNS\n63 back\n64 press SETTINGS\n65 back\n66 press MISSIONS\n67 back\n",
           68);
  const TraceTable& t = p.trace;
  // Each run's final score as the board counts it: score plus two points a coin, at its end.
  std::vector<int> finals, distances;
  for (size_t i = 1; i < t.rows(); ++i)
    if (t.text(i, "state") == "onGameOver" && t.text(i - 1, "state") == "OnGameRunning") {
      finals.push_back(static_cast<int>(t.num(i - 1, "score") + 2 * t.num(i - 1, "coins")));
      distances.push_back(static_cast<int>(t.num(i - 1, "z")));
    }
  ASSERT_EQ(finals.size(), 3u);
  std::vector<std::pair<int, int>> runs;
  for (size_t k = 0; k < 3; ++k) runs.push_back({finals[k], distances[k]});
  std::stable_sort(runs.begin(), runs.end(), [](auto& a, auto& b) { return a.first > b.first; });
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(saved(p, "bestRun" + std::to_string(k) + "Score"), runs[k].first, 2);
    EXPECT_NEAR(saved(p, "bestRun" + std::to_string(k) + "Distance"), runs[k].second, 2);
    EXPECT_GT(saved(p, "bestRun" + std::to_string(k) + "Day"), 19000);
  }
  EXPECT_FALSE(p.saved.contains("bestRun3Score"));
  EXPECT_NEAR(saved(p, "lastRunScore"), finals[2], 2) << "the menu keeps the last run";
  auto panelsAt = [&](double s) {
    return t.text(firstRow(t, 0, [&](size_t i) { return t.num(i, "time") >= s - 1e-6; }), "panels");
  };
  for (const auto& [open, name] : std::vector<std::pair<double, std::string>>{
           {62.5, "BestRunsPanel"}, {64.5, "SettingsPanel"}, {66.5, "MissionsPanel"}}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(app_test::listHas(panelsAt(open), name)) << panelsAt(open);
    EXPECT_FALSE(app_test::listHas(panelsAt(open + 1.0), name)) << "the back key closed it";
    EXPECT_TRUE(app_test::listHas(panelsAt(open + 1.0), "Menu"));
  }
}

}  // namespace
