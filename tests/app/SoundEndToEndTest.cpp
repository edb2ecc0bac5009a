// The sound of the built game through OpenAL Soft's wave-file backend: what a player hears,
// checked in the file the backend writes. The file follows the wall clock, so these tests run
// alone (see tests/app/CMakeLists.txt).
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <regex>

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

namespace {

// sox's "RMS amplitude" of a stretch of a WAV file, or -1 when sox cannot read it.
double rmsOf(const fs::path& wav, double from, double length) {
  std::string out;
  const std::string cmd =
      "sox '" + wav.string() + "' -n trim " + timeText(from) + " " + timeText(length) + " stat";
  if (app_test::runCommand(cmd, out) != 0) {
    ADD_FAILURE() << cmd << ":\n" << out;
    return -1;
  }
  std::smatch m;
  if (!std::regex_search(out, m, std::regex("RMS\\s+amplitude:\\s+([0-9.eE+-]+)"))) {
    ADD_FAILURE() << "no RMS amplitude in:\n" << out;
    return -1;
  }
  try {
    return std::stod(m[1]);
  } catch (const std::exception&) {
    ADD_FAILURE() << "unreadable RMS amplitude in:\n" << out;
    return -1;
  }
}

struct SoundRun {
  fs::path wav;
  double takeOff = -1, landing = -1;          // game time
  double takeOffWall = -1, landingWall = -1;  // real seconds since launch
};

SoundRun runWithSound(const std::string& name, const std::string& replay, double until) {
  const fs::path dir = testing_support::freshDir(name);
  SoundRun s;
  s.wav = dir / "out.wav";
  writeFile(dir / "alsoft.conf", "[general]\ndrivers=wave\n[wave]\nfile=" + s.wav.string() + "\n");
  writeFile(dir / "moves.replay", replay);
  GameRun r = runGame(dir,
                      {"--headless", "--audio", "openal", "--autostart", "--seed", "7",
                       "--data-dir", "data", "--seconds", timeText(until), "--replay",
                       "moves.replay", "--trace", "t.csv", "--wall-clock"},
                      {"ALSOFT_CONF=" + (dir / "alsoft.conf").string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("running without sound"), std::string::npos) << r.err;
  TraceTable t = loadTrace(dir / "t.csv");
  const size_t up = firstRow(t, 0, [&](size_t i) { return t.text(i, "isJumping") == "1"; });
  const size_t down = firstRow(t, up, [&](size_t i) { return t.text(i, "isJumping") == "0"; });
  if (up < t.rows()) s.takeOff = t.num(up, "time"), s.takeOffWall = t.num(up, "wallTime");
  if (down < t.rows()) s.landing = t.num(down, "time"), s.landingWall = t.num(down, "wallTime");
  return s;
}

TEST(AppSound, AJumpIsHeardInTheWaveOutput) {
  std::string version;
  if (app_test::runCommand("sox --version", version) != 0) GTEST_SKIP() << "sox is not installed";
  const double jumpAt = runStartTime() + 1.0;
  SoundRun run = runWithSound("app-sound", timeText(jumpAt) + " swipe up\n", jumpAt + 1.5);
  ASSERT_GT(run.takeOff, 0) << "the runner did not jump";
  ASSERT_GT(run.landing, run.takeOff) << "the runner did not land";
  ASSERT_TRUE(fs::exists(run.wav));
  std::string info;
  app_test::runCommand("sox --i -D '" + run.wav.string() + "'", info);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(info, m, std::regex("(^|\n)([0-9.]+)\n"))) << info;
  EXPECT_GE(std::stod(m[2]), jumpAt + 1.0) << "the file covers the run in real time";
  // The file follows the wall clock and the game is paced to it, but a loaded machine can keep
  // the game behind while it loads, so the jump is looked for around the real times the trace
  // gives for it (the file starts as the sound device opens, just after launch), in windows
  // rather than at one instant.
  const double fileLength = std::stod(m[2]);
  double loudest = 0;
  for (double at = std::max(0.0, run.takeOffWall - 0.5);
       at < std::min(run.landingWall + 1.0, fileLength - 0.1); at += 0.1)
    loudest = std::max(loudest, rmsOf(run.wav, at, 0.1));
  EXPECT_GT(loudest, 0.01) << "the jump and the landing are heard around the jump";
}

}  // namespace

TEST(AppVolume, LoweringTheMusicOnTheSettingsPanelIsHeardInTheWaveOutput) {
  std::string version;
  if (app_test::runCommand("sox --version", version) != 0) GTEST_SKIP() << "sox is not installed";
  const fs::path dir = testing_support::freshDir("app-volume");
  const fs::path wav = dir / "out.wav";
  writeFile(dir / "alsoft.conf", "[general]\ndrivers=wave\n[wave]\nfile=" + wav.string() + "\n");
  // On the menu (its tune and the jungle): the settings panel, then the music slider five key
  // steps down, 100 % to 50 %, a quarter of the gain.
  writeFile(dir / "r.replay",
            "4 press SETTINGS\n5 key Down\n5.5 key Left\n6 key Left\n6.5 key Left\n7 key Left\n"
            "7.5 key Left\n");
  GameRun r = runGame(dir,
                      {"--headless", "--audio", "openal", "--seed", "5", "--data-dir", "data",
                       "--seconds", "11", "--replay", "r.replay"},
                      {"ALSOFT_CONF=" + (dir / "alsoft.conf").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.err.find("running without sound"), std::string::npos) << r.err;
  const nlohmann::json values = nlohmann::json::parse(readFile(savedFile(dir / "data")));
  EXPECT_EQ(values.value("musicVolume", -1), 50);
  // The file follows the wall clock; wide windows well before and well after the change.
  const double before = rmsOf(wav, 1.5, 2.0), after = rmsOf(wav, 8.5, 2.0);
  ASSERT_GT(before, 0.005) << "the menu's music is heard";
  EXPECT_LT(after, before * 0.5) << "before " << before << ", after " << after;
  EXPECT_GT(after, before * 0.1) << "lower, not silent";
}
