// Races through the built binary: every run prints its code at its end, a code raced with
// --race is proven by replaying it to the score its run made, its ghost runs where that run
// ran frame for frame, and a damaged or hostile code is refused, saying why, with nothing saved
// changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/app/GameProcess.h"
#include "tests/support/TestDirs.h"

namespace fs = std::filesystem;
using app_test::GameRun;
using app_test::readFile;
using app_test::runGame;
using app_test::savedFile;
using app_test::TraceTable;

namespace {

struct Recorded {
  std::vector<std::string> codes;
  std::vector<int> scores;  // what each run scored, as the game said at its end
};

// One launch of the roaming autopilot: runs begun by autostart and from the menu, pauses,
// RESTART, MENU and second chances.
Recorded playRuns(const fs::path& dir, const std::string& seed, const std::string& seconds) {
  const GameRun r =
      runGame(dir, {"--headless", "--autostart", "--autopilot", "--roam", "--seed", seed,
                    "--seconds", seconds, "--data-dir", "data", "--verbose", "--trace", "t.csv"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  Recorded out;
  const std::regex code("run code: ([A-Za-z0-9_-]+)\n");
  for (std::sregex_iterator i(r.out.begin(), r.out.end(), code), end; i != end; ++i)
    out.codes.push_back((*i)[1]);
  const std::regex score("run recorded: score (-?[0-9]+)");
  for (std::sregex_iterator i(r.err.begin(), r.err.end(), score), end; i != end; ++i)
    out.scores.push_back(std::stoi((*i)[1]));
  return out;
}

int provenScore(const GameRun& r) {
  std::smatch m;
  const std::regex proven("race: proven by replaying it: score (-?[0-9]+)");
  return std::regex_search(r.out, m, proven) ? std::stoi(m[1]) : -1;
}

TEST(AppRace, EveryRunsCodeIsProvenToTheScoreItsRunMade) {
  const fs::path dir = testing_support::freshDir("app-race-proof");
  const Recorded rec = playRuns(dir, "3", "300");
  ASSERT_GE(rec.codes.size(), 3u) << "three runs at least: autostart, from the menu, RESTART";
  ASSERT_EQ(rec.codes.size(), rec.scores.size());
  for (size_t i = 0; i < rec.codes.size(); ++i) {
    const GameRun r = runGame(
        dir, {"--headless", "--seconds", "0.1", "--data-dir", "race", "--race", rec.codes[i]});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(provenScore(r), rec.scores[i]) << "run " << i << ": " << r.out << r.err;
  }
}

TEST(AppRace, TheGhostRunsWhereTheRecordedRunRanFrameForFrame) {
  const fs::path dir = testing_support::freshDir("app-race-ghost");
  // A run without input: it starts at once and ends at the first obstacle.
  GameRun played = runGame(dir, {"--headless", "--autostart", "--seed", "5", "--seconds", "30",
                                 "--data-dir", "a", "--trace", "played.csv"});
  ASSERT_EQ(played.exitCode, 0) << played.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(played.out, m, std::regex("run code: ([A-Za-z0-9_-]+)")))
      << played.out;
  const GameRun race = runGame(dir, {"--headless", "--autostart", "--seconds", "30", "--data-dir",
                                     "b", "--seed", "99", "--race", m[1], "--trace", "race.csv"});
  ASSERT_EQ(race.exitCode, 0) << race.err;
  const TraceTable a = app_test::loadTrace(dir / "played.csv");
  const TraceTable b = app_test::loadTrace(dir / "race.csv");
  ASSERT_TRUE(b.has("ghostZ"));
  size_t compared = 0;
  for (size_t i = 0; i < std::min(a.rows(), b.rows()); ++i) {
    if (a.text(i, "state") != "OnGameRunning" || a.text(i, "isGameOver") == "1") continue;
    ASSERT_EQ(b.text(i, "ghostZ"), a.text(i, "z")) << "frame " << a.text(i, "frame");
    ++compared;
  }
  EXPECT_GT(compared, 200u);
  EXPECT_EQ(a.text(0, "ghostZ"), "") << "no ghost without a race";
}

TEST(AppRace, ADamagedOrHostileCodeIsRefusedSayingWhyAndChangesNothingSaved) {
  const fs::path dir = testing_support::freshDir("app-race-refused");
  GameRun played = runGame(
      dir, {"--headless", "--autostart", "--seed", "5", "--seconds", "30", "--data-dir", "data"});
  ASSERT_EQ(played.exitCode, 0) << played.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(played.out, m, std::regex("run code: ([A-Za-z0-9_-]+)")));
  const std::string good = m[1];
  std::string edited = good;
  edited[good.size() / 2] = edited[good.size() / 2] == 'x' ? 'y' : 'x';
  const fs::path saved = savedFile(dir / "data");
  const std::string before = readFile(saved);
  struct Case {
    std::string code;
    const char* says;
  };
  const std::vector<Case> cases = {
      {edited, "checksum does not match"},
      {good.substr(0, 12), "part of it may be missing"},
      {good + "'; <script>", "which no run code has"},
      {std::string(100001, 'A'), "too long"},
  };
  for (const Case& c : cases) {
    const GameRun r =
        runGame(dir, {"--headless", "--seconds", "1", "--data-dir", "data", "--race", c.code});
    EXPECT_NE(r.exitCode, 0) << c.says;
    EXPECT_NE(r.err.find("--race: the run code"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(savedFile(dir / "data"), saved) << c.says;
    EXPECT_EQ(readFile(saved), before) << c.says;
  }
}

}  // namespace
