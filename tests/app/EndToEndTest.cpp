// The built game on the real content, run as the player's machine or CI runs it: a replayed
// run read back from its trace, the saved values of the first and a later launch, broken
// saved values and scenes, bad flags and files, and a second copy on one data directory.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "tests/app/GameProcess.h"
#include "tests/support/TestDirs.h"

namespace fs = std::filesystem;
using app_test::firstRow;
using app_test::GameRun;
using app_test::loadTrace;
using app_test::readFile;
using app_test::runGame;
using app_test::runStartTime;
using app_test::savedFile;
using app_test::timeText;
using app_test::TraceTable;
using app_test::writeFile;
using nlohmann::json;

namespace {

// Launches the game as a separate process and judges it from outside, by its exit code, output,
// trace and saved values. The replayed-run tests share one trace, recorded once after a probe
// launch has told when running begins, and look up its rows by time. The tests of saved values,
// bad files and broken scenes prepare a directory, often by spoiling a good file, then launch and
// compare. The two constants are slack in seconds for times that can only be read off trace rows.
constexpr double kFrame = 1.0 / 60, kStep = 0.02;

// ---------------------------------------------------------------------------------------
// A replayed run: a jump, a lane change to the right and a roll, all within the opening
// piece's first 150 units, where the track has no obstacles.

struct AppReplayedRun : ::testing::Test {
  static inline TraceTable trace;
  static inline double start = 0, upAt = 0, rightAt = 0, downAt = 0;
  static void SetUpTestSuite() {
    start = runStartTime();
    upAt = start + 1.0;
    rightAt = start + 2.0;
    downAt = start + 3.0;
    const fs::path dir = testing_support::freshDir("app-replay");
    writeFile(dir / "moves.replay", timeText(upAt) + " swipe up\n" + timeText(rightAt) +
                                        " swipe right\n" + timeText(downAt) + " swipe down\n");
    GameRun r = runGame(dir, {"--headless", "--autostart", "--seed", "7", "--data-dir", "data",
                              "--seconds", "8", "--replay", "moves.replay", "--trace", "run.csv"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    trace = loadTrace(dir / "run.csv");
    ASSERT_TRUE(trace.has("isRolling") && trace.has("trackIndex") && trace.has("speed"));
  }
  const TraceTable& t = trace;
  double time(size_t i) const { return t.num(i, "time"); }
  size_t rowAt(double when) const {
    return firstRow(t, 0, [&](size_t i) { return time(i) >= when - 1e-6; });
  }
};

TEST_F(AppReplayedRun, TheJumpPeaksNear956AndLands089SecondsAfterTakeOff) {
  const size_t takeOff =
      firstRow(t, rowAt(upAt), [&](size_t i) { return t.text(i, "isJumping") == "1"; });
  ASSERT_LT(takeOff, t.rows()) << "no jump in the trace";
  EXPECT_LT(time(takeOff) - upAt, 0.2) << "the swipe is read within a few frames";
  // The row before take-off is the last one on the ground, so the height is measured from where
  // the runner stood and not from 0. With the ground at 0.03, a rise of 9.56 shows as a y of about
  // 9.59.
  const double ground = t.num(takeOff - 1, "y");
  const size_t landing =
      firstRow(t, takeOff, [&](size_t i) { return t.text(i, "isJumping") == "0"; });
  ASSERT_LT(landing, t.rows()) << "never landed";
  double apex = ground;
  for (size_t i = takeOff; i < landing; ++i) apex = std::max(apex, t.num(i, "y"));
  EXPECT_NEAR(apex - ground, 9.56, 0.3);
  EXPECT_NEAR(time(landing) - time(takeOff), 0.89, 0.05);
  EXPECT_NEAR(t.num(landing, "y"), ground, 0.05) << "back on the ground";
}

TEST_F(AppReplayedRun, TheSwipeRightReachesTheRightLaneWithinTheLaneChangeTime) {
  // The clock starts when the lane index changes, not at the swipe, so the delay in reading the
  // swipe is not charged to the lane change. Index 1 is the right lane, whose centre is at x = 6.
  const size_t seen =
      firstRow(t, rowAt(rightAt), [&](size_t i) { return t.text(i, "trackIndex") == "1"; });
  ASSERT_LT(seen, t.rows()) << "the swipe right was not recognised";
  const size_t reached =
      firstRow(t, seen, [&](size_t i) { return std::fabs(t.num(i, "x") - 6) <= 0.05; });
  ASSERT_LT(reached, t.rows());
  // The move itself may take 0.29 s; a frame and a step are added because the arrival only shows
  // in the next row written. Together that is about 0.327 s.
  EXPECT_LE(time(reached) - time(seen), 0.29 + kFrame + kStep + 1e-6);
  // From arrival until a second after the roll's swipe the runner must keep to the lane, so the
  // roll may not shift it sideways.
  for (size_t i = reached; i < rowAt(downAt + 1.0); ++i)
    ASSERT_NEAR(t.num(i, "x"), 6.0, 0.05) << "t " << time(i);
}

TEST_F(AppReplayedRun, TheSwipeDownRollsForEightTenthsOfASecondOnTheGround) {
  const size_t from =
      firstRow(t, rowAt(downAt), [&](size_t i) { return t.text(i, "isRolling") == "1"; });
  ASSERT_LT(from, t.rows()) << "no roll in the trace";
  EXPECT_LT(time(from) - downAt, 0.2);
  const size_t to = firstRow(t, from, [&](size_t i) { return t.text(i, "isRolling") == "0"; });
  ASSERT_LT(to, t.rows());
  // Both ends are read off whole rows, so the measured length may be a frame out either way: about
  // 0.783 to 0.817 s passes.
  EXPECT_NEAR(time(to) - time(from), 0.8, kFrame + 1e-6);
  for (size_t i = from; i < to; ++i) {
    EXPECT_NEAR(t.num(i, "y"), 0.03, 0.05) << "rolling along the ground, t " << time(i);
    EXPECT_EQ(t.text(i, "isJumping"), "0");
  }
  EXPECT_LT(t.num(to, "z"), 200) << "the moves stay on the opening piece";
  // Both counts must still be 0 when the roll ends: a hit on the way would have disturbed the very
  // moves that these tests measure.
  EXPECT_EQ(t.text(to, "stumbles"), "0");
  EXPECT_EQ(t.text(to, "gameOvers"), "0");
}

TEST_F(AppReplayedRun, TheSpeedStartsAt40AndRises0125PerSecondOfRunning) {
  // The runner never stalls in this replay, so the speed follows game time from the run's
  // start: a frame without a physics step (one in six at 60 frames a second) is no stall.
  // (The speed clock used to stand still in such frames, and this test measured the rise
  // against the frames that saw the runner advance.)
  const size_t first = firstRow(t, rowAt(start), [&](size_t i) { return t.num(i, "speed") > 0; });
  ASSERT_LT(first, t.rows());
  EXPECT_NEAR(t.num(first, "speed"), 40.0, 0.005);
  const size_t last = rowAt(downAt + 1.0);
  double running = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  int n = 0;
  for (size_t i = first + 1; i < last; ++i) {
    running += time(i) - time(i - 1);
    const double v = t.num(i, "speed");
    sx += running, sy += v, sxx += running * running, sxy += running * v, ++n;
    EXPECT_EQ(t.text(i, "isGameOver"), "0");
  }
  ASSERT_GT(n, 100);
  const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  EXPECT_NEAR(slope, 0.125, 0.002);
  EXPECT_NEAR(t.num(last - 1, "speed"), 40.0 + 0.125 * running, 0.01);
}

// ---------------------------------------------------------------------------------------
// Loading: the menu within 0.6 s (0.3 s of it the loading screen's own delay), in the same
// frames at every launch, since frames stepped a fixed length must repeat exactly.

TEST(AppLoading, TheMenuIsUpWithin06SecondsInTheSameFramesEveryLaunch) {
  const fs::path dir = testing_support::freshDir("app-loading");
  std::string traces[2];
  for (int i = 0; i < 2; ++i) {
    const std::string file = "t" + std::to_string(i) + ".csv";
    // Each launch a first start: the saved values differ after one.
    GameRun r = runGame(dir, {"--headless", "--seed", "3", "--data-dir", "data" + std::to_string(i),
                              "--seconds", "1", "--trace", file});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    traces[i] = readFile(dir / file);
  }
  EXPECT_EQ(traces[0], traces[1]);
  TraceTable t = loadTrace(dir / "t0.csv");
  const size_t menu =
      firstRow(t, 0, [&](size_t i) { return t.text(i, "state") == "OnOpeningScene"; });
  ASSERT_LT(menu, t.rows());
  EXPECT_LE(t.num(menu, "time"), 0.6 + 1e-6);
  EXPECT_GT(t.num(menu, "time"), 0.3) << "after the loading screen's delay";

  // --wall-clock adds the real time since launch.
  GameRun r = runGame(dir, {"--headless", "--data-dir", "data", "--seconds", "1", "--trace",
                            "w.csv", "--wall-clock"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  TraceTable w = loadTrace(dir / "w.csv");
  ASSERT_TRUE(w.has("wallTime"));
  ASSERT_FALSE(t.has("wallTime"));
  for (size_t i = 1; i < w.rows(); ++i) ASSERT_GE(w.num(i, "wallTime"), w.num(i - 1, "wallTime"));
  EXPECT_GT(w.num(0, "wallTime"), 0.0);
  EXPECT_LT(w.num(0, "wallTime"), 30.0);
  // And each frame's own work (headless: no GL, so all of it is the game's), no overlay shown.
  ASSERT_FALSE(t.has("gameMs"));
  double game = 0;
  for (size_t i = 0; i < w.rows(); ++i) {
    ASSERT_EQ(w.num(i, "glMs"), 0.0) << "row " << i;
    ASSERT_GE(w.num(i, "gameMs"), 0.0) << "row " << i;
    ASSERT_EQ(w.text(i, "overlay"), "") << "row " << i;
    game += w.num(i, "gameMs");
  }
  EXPECT_GT(game, 0.0) << "the frames took no time at all";
}

// ---------------------------------------------------------------------------------------
// Saved values.

const std::map<std::string, int> kFirstStart = {
    {"tutorial", 1}, {"firstStart", 1},   {"rate_complete", 0}, {"rate_peak", 16},
    {"audio", 1},    {"highscore", 100},  {"ads_unitypeak", 5}, {"ads_chartboostpeak", 0},
    {"skoupa", 0},   {"totalCoins", 700}, {"review", 2}};

// Reads a prefs file into a map and reports whatever is not a whole number. Such a value is left
// out of the map, so a comparison with the expected values fails as well.
std::map<std::string, int> savedValues(const fs::path& file) {
  std::map<std::string, int> out;
  // With exceptions turned off, broken text yields a discarded value, which is not an object; the
  // check below then reports the file and the caller gets an empty map.
  json j = json::parse(readFile(file), nullptr, false);
  EXPECT_TRUE(j.is_object()) << file << " is not a JSON object";
  if (!j.is_object()) return out;
  for (auto& [k, v] : j.items()) {
    EXPECT_TRUE(v.is_number_integer()) << k;
    if (v.is_number_integer()) out[k] = v.get<int>();
  }
  return out;
}

TEST(AppSavedValues, TheFirstLaunchWritesTheFirstStartValuesAndASecondCountsItsStartOnly) {
  const fs::path dir = testing_support::freshDir("app-prefs");
  const std::vector<std::string> args = {"--headless", "--data-dir", "data", "--seconds", "10"};
  GameRun first = runGame(dir, args);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(savedValues(savedFile(dir / "data")), kFirstStart);
  GameRun second = runGame(dir, args);
  ASSERT_EQ(second.exitCode, 0) << second.err;
  std::map<std::string, int> afterSecond = kFirstStart;
  afterSecond["review"] = 3;  // the advert component counts every start
  EXPECT_EQ(savedValues(savedFile(dir / "data")), afterSecond);
  // The newest generation beside the last good one, and nothing else.
  std::set<std::string> files;
  for (const auto& e : fs::directory_iterator(dir / "data"))
    files.insert(e.path().filename().string());
  ASSERT_EQ(files.size(), 2u);
  for (const std::string& name : files) EXPECT_EQ(name.rfind("prefs.", 0), 0u) << name;
  EXPECT_TRUE(files.count(savedFile(dir / "data").filename().string()));
}

struct BrokenPrefsCase {
  const char* label;
  std::function<std::string(const std::string&)> spoil;  // from a good file's text
  const char* says;                                      // part of the report
  // The default 100 is the first-start value, for rows where the player's score cannot be used. A
  // row with another number expects the score in the spoilt file to survive although that file is
  // set aside.
  int highscore = 100;                                   // what the game goes on with
};

TEST(AppSavedValues, ABrokenFileIsReportedKeptAsideAndTheGameStarts) {
  const BrokenPrefsCase cases[] = {
      {"cut in half", [](const std::string& good) { return good.substr(0, good.size() / 2); },
       "does not check out"},
      {"a string value",
       [](const std::string& good) {
         json j = json::parse(good);
         j["highscore"] = "lots";
         return j.dump(2);
       },
       "\"highscore\""},
      // Once a crash at every start, the file never kept aside.
      {"a value nested 100,000 deep",
       [](const std::string&) {
         return "{\"highscore\": 500, \"x\": " + std::string(100000, '[') +
                std::string(100000, ']') + "}";
       },
       "\"x\" holds an array", 500},
      // Once taken for a first start that put 100 over the player's 5000.
      {"\"firstStart\" written as a fraction",
       [](const std::string& good) {
         json j = json::parse(good);
         j["highscore"] = 5000;
         std::string text = j.dump(2);
         const std::string key = "\"firstStart\": 1";
         return text.replace(text.find(key), key.size(), key + ".0");
       },
       "\"firstStart\" holds 1.0, read as 1", 5000},
  };
  for (const BrokenPrefsCase& bc : cases) {
    SCOPED_TRACE(bc.label);
    const fs::path dir = testing_support::freshDir("app-badprefs");
    ASSERT_EQ(runGame(dir, {"--headless", "--data-dir", "data", "--seconds", "10"}).exitCode, 0);
    const fs::path newest = savedFile(dir / "data");
    const std::string spoilt = bc.spoil(readFile(newest));
    writeFile(newest, spoilt);
    // Stopped while its run is still on the opening piece's first 150 units, which hold no
    // obstacle, so the high score saved is the one the game went on with, not the run's.
    GameRun r = runGame(dir, {"--headless", "--autostart", "--data-dir", "data", "--seconds", "3",
                              "--trace", "t.csv"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("data/" + newest.filename().string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(bc.says), std::string::npos) << r.err;
    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir / "data"))
      if (e.path().filename().string().rfind(newest.filename().string() + ".corrupt-", 0) == 0) {
        ++aside;
        EXPECT_EQ(readFile(e.path()), spoilt) << "kept as it was";
      }
    EXPECT_EQ(aside, 1);
    TraceTable t = loadTrace(dir / "t.csv");
    EXPECT_LT(firstRow(t, 0, [&](size_t i) { return t.text(i, "state") == "OnGameRunning"; }),
              t.rows())
        << "the game started a run";
    EXPECT_EQ(savedValues(savedFile(dir / "data")).at("firstStart"), 1) << "a readable file again";
    EXPECT_EQ(savedValues(savedFile(dir / "data")).at("highscore"), bc.highscore);
  }
}

TEST(AppSavedValues, CountersAtTheirLimitsSaturateOnTheScreenAndOnDisk) {
  // Once: the sanitizer build stopped at signed overflow, and the release build's count-down
  // showed and saved a balance of -2147483648.
  const fs::path dir = testing_support::freshDir("app-limits");
  fs::create_directories(dir / "data");
  writeFile(dir / "data/prefs.json",
            R"({"firstStart": 1, "tutorial": 1, "totalCoins": 2147483647, "totalScore": 2147483647,
                "highscore": -2147483648, "review": 2147483647})");
  GameRun r = runGame(dir, {"--headless", "--autopilot", "--roam", "--seed", "2", "--seconds",
                            "240", "--data-dir", "data", "--trace", "t.csv"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
  TraceTable t = loadTrace(dir / "t.csv");
  ASSERT_GT(t.rows(), 0u);
  EXPECT_GE(t.num(t.rows() - 1, "runs"), 2) << "runs ended and were counted down";
  // The balance shown never wraps below 0 (the shop may spend some of it).
  for (size_t i = 0; i < t.rows(); ++i) ASSERT_GE(t.num(i, "totalCoins"), 0) << "row " << i;
  const std::map<std::string, int> saved = savedValues(savedFile(dir / "data"));
  EXPECT_GT(saved.at("totalCoins"), 2147483647 - 20000);
  EXPECT_EQ(saved.at("totalScore"), 2147483647);
  EXPECT_EQ(saved.at("review"), 2147483647) << "the launch count stays at its limit";
  EXPECT_GT(saved.at("highscore"), 0) << "the first run beat the lowest high score there is";
}

TEST(AppSavedValues, ALeftoverTemporaryDirectoryBlocksNoSave) {
  const fs::path dir = testing_support::freshDir("app-leftover");
  fs::create_directories(dir / "data/prefs.json.tmp/inside");
  GameRun r = runGame(dir, {"--headless", "--data-dir", "data", "--seconds", "10"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(savedValues(savedFile(dir / "data")), kFirstStart);
}

TEST(AppSavedValues, ASecondCopyOnTheSameDataDirSaysSoExits1AndChangesNothing) {
  const fs::path dir = testing_support::freshDir("app-twocopies");
  const std::vector<std::string> game = {"--headless", "--data-dir", "data"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = game;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  ASSERT_EQ(runGame(dir, with({"--seconds", "10"})).exitCode, 0);
  // Every start that gets going counts itself in "review"; nothing else may change.
  auto values = [&] {
    std::map<std::string, int> v = savedValues(savedFile(dir / "data"));
    v.erase("review");
    return v;
  };
  const std::map<std::string, int> before = values();

  // The first copy plays on (a later launch writes nothing) until it is killed.
  std::string cmd = "cd '" + dir.string() +
                    "' && { '" STAMPEDE_EXE "' --headless --data-dir data " +
                    "--seconds 1000000 --trace first.csv >first.out 2>&1 & echo $! >first.pid; }";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (int i = 0; i < 600 && !fs::exists(dir / "first.csv"); ++i) usleep(50000);
  const pid_t first = std::stoi(readFile(dir / "first.pid"));
  ASSERT_TRUE(fs::exists(dir / "first.csv")) << "the first copy did not start";

  // Every file of the data directory, by name, with what it holds.
  auto files = [&] {
    std::map<std::string, std::string> f;
    for (const auto& e : fs::directory_iterator(dir / "data"))
      f[e.path().filename().string()] = readFile(e.path());
    return f;
  };
  const std::map<std::string, std::string> filesBefore = files();
  GameRun second = runGame(dir, with({"--seconds", "10", "--trace", "second.csv"}));
  EXPECT_EQ(second.exitCode, 1) << second.err;
  EXPECT_NE(second.err.find("another copy of the game is already using data"), std::string::npos)
      << second.err;
  EXPECT_FALSE(fs::exists(dir / "second.csv")) << "it stopped before starting anything";
  EXPECT_EQ(values(), before);
  EXPECT_EQ(files(), filesBefore);

  // However the first copy ends, the system lets go of its lock.
  ASSERT_EQ(::kill(first, SIGKILL), 0);
  for (int i = 0; i < 200 && ::kill(first, 0) == 0; ++i) usleep(50000);
  GameRun third = runGame(dir, with({"--seconds", "10"}));
  EXPECT_EQ(third.exitCode, 0) << third.err;
  EXPECT_EQ(values(), before);
}

// ---------------------------------------------------------------------------------------
// Bad input on the command line and in the replay.

struct BadFlagCase {
  std::vector<std::string> args;
  const char* says;
};

TEST(AppCommandLine, BadFlagsPrintUsageAndExit2) {
  const BadFlagCase cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"--headless", "--seconds"}, "--seconds needs a value"},
      {{"--seconds", "soon"}, "--seconds expects a non-negative number, got \"soon\""},
      {{"--seconds", "-1"}, "--seconds expects a non-negative number"},
      {{"--seed", "-3"}, "--seed expects a whole number, got \"-3\""},
      {{"--audio", "loud"}, "--audio expects openal or silent, got \"loud\""},
      {{"--windowed", "10x10"}, "--windowed expects WIDTHxHEIGHT"},
      {{"--trace", ""}, "--trace expects a path"},
      {{"--screenshot", "a.png"}, "--screenshot needs --seconds"},
      // Once taken as 16 seconds, or as a time that never comes.
      {{"--headless", "--seconds", "0x10"},
       "--seconds expects a non-negative number, got \"0x10\""},
      {{"--headless", "--seconds", "nan"}, "--seconds expects a non-negative number, got \"nan\""},
      // Once a silent success that wrote nothing.
      {{"--headless", "--seconds", "1", "--screenshot", "a.png"}, "--screenshot needs a window"},
      {{"--headless", "--wall-clock"}, "--wall-clock needs --trace"},
  };
  const fs::path dir = testing_support::freshDir("app-flags");
  for (const BadFlagCase& bc : cases) {
    SCOPED_TRACE(bc.says);
    GameRun r = runGame(dir, bc.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(bc.says), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: stampede"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "data")) << "nothing was started";
  }
  // Help that was asked for is a success: the usage goes to standard output with exit code 0,
  // while the refusals above print it to standard error with 2.
  GameRun help = runGame(dir, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("usage: stampede"), std::string::npos);
}

struct BadFileCase {
  const char* label;
  std::vector<std::string> args;  // after --headless --data-dir data --seconds 2
  const char* says;
};

// Each of these once ran to the end and exited 0.
TEST(AppCommandLine, FilesThatCannotBeReadOrWrittenAreNamedAndExit2) {
  const fs::path dir = testing_support::freshDir("app-badfiles");
  fs::create_directories(dir / "moves");
  // The bad time stands on the second line, after a good one, so the message has to give the line
  // it was found on and not just the first.
  writeFile(dir / "nan.replay", "1.0 swipe up\nnan swipe left\n");
  writeFile(dir / "inf.replay", "inf tap 10 10\n");
  // Two rows lean on system devices. Reading /dev/zero never reaches an end, so the reader has to
  // stop at its limit, 16 * 1024 * 1024 = 16777216 bytes; /dev/full can be opened, but writing to
  // it fails as on a full disk.
  const BadFileCase cases[] = {
      {"a directory as the replay",
       {"--replay", "moves"},
       "stampede: moves: is a directory, not a file"},
      {"a replay without end",
       {"--replay", "/dev/zero"},
       "stampede: /dev/zero: is larger than the limit of 16777216 bytes"},
      {"a replay time that is not a number",
       {"--replay", "nan.replay"},
       "stampede: nan.replay:2: expected a time in game seconds"},
      {"a replay time that never comes",
       {"--replay", "inf.replay"},
       "stampede: inf.replay:1: expected a time in game seconds"},
      {"a trace on a full disk",
       {"--trace", "/dev/full"},
       "stampede: --trace: writing /dev/full failed (No space left on device)"},
  };
  for (const BadFileCase& bc : cases) {
    SCOPED_TRACE(bc.label);
    // The two-second limit lets a launch that wrongly accepts its file end by itself, so the row
    // fails on the exit code instead of hanging.
    std::vector<std::string> args = {"--headless", "--data-dir", "data", "--seconds", "2"};
    args.insert(args.end(), bc.args.begin(), bc.args.end());
    GameRun r = runGame(dir, args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(bc.says), std::string::npos) << r.err;
  }
}

TEST(AppCommandLine, ABadReplayLineIsNamedAndExits2) {
  const fs::path dir = testing_support::freshDir("app-badreplay");
  writeFile(dir / "bad.replay", "# moves\n1.0 swipe up\n2.0 swipe sideways\n");
  GameRun r = runGame(
      dir, {"--headless", "--data-dir", "data", "--replay", "bad.replay", "--seconds", "1"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("bad.replay:3: expected swipe up, down, left or right"), std::string::npos)
      << r.err;
}

// ---------------------------------------------------------------------------------------
// A broken main scene in a copy of the content.

struct BrokenSceneCase {
  const char* label;
  std::function<std::string(const std::string&)> spoil;
  // Used as a regular expression, so literal dots and brackets are escaped and indexes that depend
  // on the scene's content are written as [0-9]+.
  std::string says;  // pattern of the message after the file name
};

TEST(AppBrokenContent, ABrokenMainSceneExits2NamingTheFileAndWhere) {
  const BrokenSceneCase cases[] = {
      {"a position that is not a vector",
       [](const std::string& good) {
         json j = json::parse(good);
         // The spoilt object's index is the one expected in the message, so the two have to change
         // together.
         j["objects"][1]["position"] = "here";
         return j.dump(1);
       },
       "at /objects/1/position"},
      {"an unknown component type",
       [](const std::string& good) {
         json j = json::parse(good);
         json& comps = j["objects"][0]["components"];
         // The unknown component goes at the end, so its index equals the number already there;
         // the pattern accepts any number and a scene that gains components does not break the
         // row.
         comps.push_back({{"type", "NoSuchThing"}});
         return j.dump(1);
       },
       "at /objects/0/components/[0-9]+/type.*NoSuchThing"},
      {"cut short", [](const std::string& good) { return good.substr(0, good.size() / 2); },
       "line [0-9]+, column [0-9]+"},
      // Once "internal error", exit 3 and no file named.
      {"a number past the double range",
       [](const std::string& good) {
         json j = json::parse(good);
         j["objects"][1]["position"] = {12345, 0, 0};
         // The overflowing number has to be put in as text, since a parsed value cannot hold it.
         // 12345 marks the place, and the first match is replaced, so the number must not occur
         // earlier in the scene.
         std::string text = j.dump(1);
         return text.replace(text.find("12345"), 5, "1e999");
       },
       "line [0-9]+, column [0-9]+: number overflow parsing '1e999'"},
      // Once reported as a made-up path.
      {"a template name climbing out of the content",
       [](const std::string& good) {
         json j = json::parse(good);
         for (json& o : j["objects"])
           if (o.contains("template")) {
             // One bad name is enough, so the loop stops at the first object that uses a template.
             // Were there none, the scene would stay good and the row would fail on its exit code.
             o["template"] = "../../..";
             break;
           }
         return j.dump(1);
       },
       "at /objects/[0-9]+/template: expected the name of a template file under templates/ \\(the "
       "name has a \"\\.\\.\" part"},
  };
  for (const BrokenSceneCase& bc : cases) {
    SCOPED_TRACE(bc.label);
    const fs::path dir = testing_support::freshDir("app-badscene");
    // The whole content is copied, so the one spoilt scene is the only thing wrong and the source
    // content stays untouched. The environment variable below points the game at the copy.
    fs::copy(STAMPEDE_SOURCE_CONTENT, dir / "content", fs::copy_options::recursive);
    const fs::path scene = dir / "content/scenes/Main.scene.json";
    writeFile(scene, bc.spoil(readFile(scene)));
    GameRun r = runGame(dir, {"--headless", "--data-dir", "data", "--seconds", "20"},
                        {"STAMPEDE_CONTENT=" + (dir / "content").string()});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    const std::regex message("stampede: scenes/Main\\.scene\\.json: .*" + bc.says);
    // The pattern may match anywhere in the error output, but its dot does not cross a line end,
    // so the file name and the reason must stand on the same line.
    EXPECT_TRUE(std::regex_search(r.err, message)) << r.err;
  }
}

}  // namespace
