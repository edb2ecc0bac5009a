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

namespace {

struct Daily {
  GameRun run;
  TraceTable trace;
  std::string pieces;  // the pieces laid over the run, in the order they came
  std::string code;
};

// One launch that presses DAILY on the menu and plays no input: the run ends at the first
// obstacle, and the launch ends back on the menu.
Daily playDaily(const fs::path& dir, const std::string& data, const std::string& date) {
  app_test::writeFile(dir / "daily.replay", "3 press DAILY\n");
  Daily d;
  d.run = runGame(dir, {"--headless", "--seconds", "30", "--data-dir", data, "--date", date,
                        "--replay", "daily.replay", "--trace", "daily.csv", "--verbose"});
  EXPECT_EQ(d.run.exitCode, 0) << d.run.err;
  d.trace = app_test::loadTrace(dir / "daily.csv");
  std::string last;
  for (size_t i = 0; i < d.trace.rows(); ++i)
    if (d.trace.text(i, "state") == "OnGameRunning" && d.trace.text(i, "pieces") != last)
      d.pieces += (last = d.trace.text(i, "pieces")) + "|";
  std::smatch m;
  if (std::regex_search(d.run.out, m, std::regex("run code: ([A-Za-z0-9_-]+)"))) d.code = m[1];
  return d;
}

int savedInt(const fs::path& data, const std::string& key) {
  const std::string text = readFile(savedFile(data));
  std::smatch m;
  return std::regex_search(text, m, std::regex("\"" + key + "\": *(-?[0-9]+)")) ? std::stoi(m[1])
                                                                                : -1;
}

TEST(AppDaily, TheDaysTrackIsEveryonesThatDayPaysOnceAndTheNextRaceHasItsGhost) {
  const fs::path dir = testing_support::freshDir("app-daily");
  // Two players (two data directories) on the same day: the same track, the same run.
  const Daily a = playDaily(dir, "a", "2027-01-04");
  const Daily b = playDaily(dir, "b", "2027-01-04");
  ASSERT_FALSE(a.code.empty()) << a.run.out;
  EXPECT_EQ(a.pieces, b.pieces);
  EXPECT_EQ(a.code, b.code);
  // Another day, another track.
  const Daily other = playDaily(dir, "c", "2030-06-01");
  EXPECT_NE(other.pieces, a.pieces);

  // The first daily run of the day paid 50 coins and began a streak.
  const int coins = savedInt(dir / "a", "totalCoins");
  EXPECT_EQ(savedInt(dir / "a", "dailyPaidDay"), 20822);
  EXPECT_EQ(savedInt(dir / "a", "dailyStreak"), 1);
  EXPECT_NE(a.run.err.find("daily run of 2027-01-04: +50 coins"), std::string::npos) << a.run.err;

  // The second daily run of that day pays nothing and races the first one's ghost.
  const Daily again = playDaily(dir, "a", "2027-01-04");
  EXPECT_EQ(again.run.err.find("+50 coins"), std::string::npos) << "paid twice";
  size_t ghostRows = 0;
  for (size_t i = 0; i < again.trace.rows(); ++i)
    ghostRows += !again.trace.text(i, "ghostZ").empty();
  EXPECT_GT(ghostRows, 100u) << "no ghost of the day's best";
  // A clock set back a day pays nothing either; the next day pays and the streak grows.
  const Daily back = playDaily(dir, "a", "2027-01-03");
  EXPECT_EQ(back.run.err.find("+50 coins"), std::string::npos) << "paid for a day gone by";
  const Daily next = playDaily(dir, "a", "2027-01-05");
  EXPECT_NE(next.run.err.find("+50 coins, a streak of 2"), std::string::npos) << next.run.err;
  EXPECT_GE(savedInt(dir / "a", "totalCoins"), coins + 50);
}

}  // namespace
