// Adverts between runs through the built game: a player who plays run after run from the menu
// meets a house advert after the 3rd, 6th and 9th game over and closes it with its button; a
// default build shows none; the first start counts itself in "review"; a bad unit is refused.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/app/GameProcess.h"
#include "tests/app/MenuTaps.h"
#include "tests/support/TestDirs.h"

namespace fs = std::filesystem;
using app_test::GameRun;
using app_test::readFile;
using app_test::runGame;
using app_test::savedFile;
using app_test::TraceTable;
using app_test::writeFile;

namespace {

// Long enough for ten game overs with room to spare (13 with seed 3): how long each run lasts
// follows the pieces laid, which any change to the runner's pace deals out anew (200 s gave
// exactly ten until the speed kept to game time, then seven), and each crash offers CONTINUE
// for five seconds before its run ends.
constexpr double kSeconds = 300;

// Runs `seconds` of a launch that presses PLAY every half second (it only takes on the menu)
// and the advert's close button a quarter of a second after each.
TraceTable runAfterRun(const std::string& name, const std::vector<std::string>& extra,
                       fs::path& data) {
  const fs::path dir = testing_support::freshDir(name);
  const glm::vec2 play = app_test::mainSceneCentre("UI/Menu/PlayButton");
  const glm::vec2 close = app_test::advertCloseCentre();
  std::string replay;
  for (double t = app_test::menuTime() + 0.5; t < kSeconds; t += 0.5)
    replay += app_test::tapLine(t, play) + app_test::tapLine(t + 0.25, close);
  writeFile(dir / "taps.replay", replay);
  std::vector<std::string> args = {"--headless",
                                   "--seed",
                                   "3",
                                   "--data-dir",
                                   "data",
                                   "--seconds",
                                   std::to_string(static_cast<int>(kSeconds)),
                                   "--replay",
                                   "taps.replay",
                                   "--trace",
                                   "run.csv"};
  args.insert(args.end(), extra.begin(), extra.end());
  GameRun r = runGame(dir, args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  TraceTable t;
  std::string error;
  EXPECT_TRUE(t.load(dir / "run.csv", error)) << error;
  data = dir / "data";
  return t;
}

// For each game over that ended its run (a crash the run went on from after CONTINUE ends
// none), whether an advert panel came up before the next run started.
std::vector<bool> advertsByGameOver(const TraceTable& t) {
  std::vector<bool> out;
  size_t seen = 0;
  bool continued = false;
  for (size_t i = 0; i < t.rows(); ++i) {
    const size_t n = static_cast<size_t>(t.num(i, "gameOvers"));
    if (n > seen) {
      seen = n;
      out.push_back(false);
      continued = false;
    }
    if (t.text(i, "state") == "ContinueCountdown" && !continued && !out.empty()) {
      continued = true;
      out.pop_back();
    }
    if (!continued && !out.empty() && t.text(i, "panels").find("Advert") != std::string::npos)
      out.back() = true;
  }
  return out;
}

TEST(AppAdverts, AHouseAdvertComesAfterTheThirdSixthAndNinthGameOverAndCloses) {
  fs::path data;
  const TraceTable t = runAfterRun("app-adverts-house", {"--advert-unit", "house"}, data);
  const std::vector<bool> shown = advertsByGameOver(t);
  ASSERT_GE(shown.size(), 10u) << "ten runs, one after the other";
  for (size_t k = 0; k < 10; ++k) EXPECT_EQ(shown[k], (k + 1) % 3 == 0) << "game over " << k + 1;
  // It never stays up for long: its button closes it once offered.
  size_t longest = 0, run = 0;
  for (size_t i = 0; i < t.rows(); ++i) {
    run = t.text(i, "panels").find("Advert") != std::string::npos ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_GE(longest, 120u) << "two seconds before the close button";
  EXPECT_LE(longest, 160u);
}

TEST(AppAdverts, TheDefaultBuildShowsNoneAndTheFirstStartCountsItself) {
  fs::path data;
  const TraceTable t = runAfterRun("app-adverts-none", {}, data);
  const std::vector<bool> shown = advertsByGameOver(t);
  EXPECT_GE(shown.size(), 9u);
  for (size_t k = 0; k < shown.size(); ++k) EXPECT_FALSE(shown[k]) << "game over " << k + 1;
  const nlohmann::json saved = nlohmann::json::parse(readFile(savedFile(data)));
  EXPECT_EQ(saved.value("review", 0), 2);
}

TEST(AppAdverts, AnUnknownAdvertUnitIsRefused) {
  const fs::path dir = testing_support::freshDir("app-adverts-flag");
  GameRun r = runGame(dir, {"--headless", "--advert-unit", "banner"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--advert-unit expects house or none, got \"banner\""), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("usage: stampede"), std::string::npos);
}

}  // namespace
