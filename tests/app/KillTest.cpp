// Kill -9 at random moments while the game saves: a replay makes it save often (a first start,
// purchases and selections in the shop, the sound switch, the end of runs), the game is
// killed, and the file it left must hold
// exactly what it had saved at the end of the last frame it finished, or what the frame it
// was in saved: the old values or the new, never a mix and never less. The restart then reads
// what was left (its first trace row shows it) without setting anything aside, and the next
// kill follows. Every eighth kill begins again from an empty data directory, so first starts
// are cut short too. STAMPEDE_KILLS sets how many kills (30 by default).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "tests/app/GameProcess.h"
#include "tests/support/TestDirs.h"

namespace fs = std::filesystem;
using app_test::TraceTable;

namespace {

// The saved values of a prefs.json as the trace's "saved" column writes them; false when the
// file is not a whole object of integers (a torn or mixed save).
bool savedText(const fs::path& file, std::string& out, std::string& why) {
  out.clear();
  std::error_code ec;
  if (!fs::exists(file, ec)) return true;  // nothing saved yet
  const nlohmann::json j = nlohmann::json::parse(app_test::readFile(file), nullptr, false);
  if (!j.is_object()) {
    why = "prefs.json is not a JSON object: " + app_test::readFile(file);
    return false;
  }
  std::map<std::string, long long> values;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!it.value().is_number_integer()) {
      why = "prefs.json holds a value that is not an integer under " + it.key();
      return false;
    }
    values[it.key()] = it.value().get<long long>();
  }
  for (const auto& [k, v] : values) out += (out.empty() ? "" : " ") + k + "=" + std::to_string(v);
  return true;
}

int filesStartingWith(const fs::path& dir, const std::string& prefix) {
  int n = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().filename().string().rfind(prefix, 0) == 0) ++n;
  return n;
}

// Saves packed into the first seconds of a launch: the shop's purchases (or selections, once
// bought), the sound switch again and again, and runs that end at their first obstacle.
std::string savingReplay() {
  std::string r;
  for (int i = 0; i < 20; ++i) r += std::to_string(0.5 + i * 0.05) + " press SOUND\n";
  r += "1.6 press SHOP\n"
       "1.9 press Tovo/BuySelectButton\n2.1 press YES\n"
       "2.3 press Ferno/BuySelectButton\n2.5 press YES\n"
       "2.7 press Zed/BuySelectButton\n2.9 press YES\n"
       "3.1 press Window/CloseButton\n";
  for (int run = 0; run < 6; ++run) {
    const double at = 3.4 + run * 12;
    r += std::to_string(at) + " press PLAY\n" + std::to_string(at + 10) + " press MENU\n";
    for (int i = 0; i < 10; ++i) r += std::to_string(at + 10.5 + i * 0.05) + " press SOUND\n";
  }
  return r;
}

std::vector<std::string> launch(int seed, const std::string& seconds) {
  return {"--headless", "--seed",   std::to_string(seed), "--data-dir", "data", "--seconds",
          seconds,      "--replay", "r.replay",           "--trace",    "t.csv"};
}

TEST(KillWhileSaving, EveryRestartReadsTheOldOrTheNewValues) {
  const char* env = std::getenv("STAMPEDE_KILLS");
  const int kills = env ? std::atoi(env) : 30;
  const fs::path dir = testing_support::freshDir("app-kills");
  const fs::path reference = dir / "reference";
  fs::create_directories(reference);
  app_test::writeFile(dir / "r.replay", savingReplay());
  app_test::writeFile(reference / "r.replay", savingReplay());
  std::mt19937 random(2024);
  std::uniform_real_distribution<double> moment(0.8, 4.0);
  int cutSaves = 0, leftTemporaries = 0, saves = 0, firstStarts = 0;
  std::string left;  // what the last kill left in the file
  for (int k = 0; k < kills; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k + 1));
    if (k % 8 == 0) {
      // A fresh install with coins to spend, so that the shop's purchases save too.
      fs::remove_all(dir / "data");
      fs::create_directories(dir / "data");
      app_test::writeFile(dir / "data" / "prefs.json", "{\"totalCoins\": 9000}\n");
      left = "totalCoins=9000";
      ++firstStarts;
    }
    const std::string before = app_test::readFile(dir / "data" / "prefs.json");
    const bool hadFile = fs::exists(dir / "data" / "prefs.json");
    const int seed = 100 + k;
    const app_test::GameRun run =
        app_test::runGameKilledAfter(moment(random), dir, launch(seed, "100000"));
    ASSERT_EQ(run.exitCode, 137) << "the game ended before it was killed: " << run.err;
    TraceTable t;
    std::string error;
    ASSERT_TRUE(t.load(dir / "t.csv", error, true)) << error;
    // The restart read what the kill before left.
    if (t.rows() > 0) {
      EXPECT_EQ(t.text(0, "saved"), left) << "the restart read other values";
    }
    EXPECT_EQ(filesStartingWith(dir / "data", "prefs.json.corrupt"), 0) << "a file was set aside";
    for (size_t i = 1; i < t.rows(); ++i) saves += t.text(i, "saved") != t.text(i - 1, "saved");

    std::string found, why;
    ASSERT_TRUE(savedText(dir / "data" / "prefs.json", found, why)) << why;
    leftTemporaries += filesStartingWith(dir / "data", "prefs.json.tmp") > 0;
    const std::string old = t.rows() > 0 ? t.text(t.rows() - 1, "saved") : left;
    if (found != old) {
      // Killed inside a frame after its save: the file must then hold exactly that frame's
      // save, which a run of the same launch from the same file shows (the game repeats).
      ++cutSaves;
      fs::remove_all(reference / "data");
      fs::create_directories(reference / "data");
      if (hadFile) app_test::writeFile(reference / "data" / "prefs.json", before);
      const std::string seconds = std::to_string((t.rows() + 2) / 60.0 + 0.001);
      const app_test::GameRun again = app_test::runGame(reference, launch(seed, seconds));
      ASSERT_EQ(again.exitCode, 0) << again.err;
      TraceTable r;
      ASSERT_TRUE(r.load(reference / "t.csv", error)) << error;
      ASSERT_GT(r.rows(), t.rows());
      for (size_t i = 0; i < t.rows(); ++i)
        ASSERT_EQ(r.text(i, "saved"), t.text(i, "saved"))
            << "the launch did not repeat at row " << i;
      EXPECT_EQ(found, r.text(t.rows(), "saved"))
          << "the file holds neither the last frame's save nor the next one's";
    }
    left = found;
  }
  std::printf(
      "kills: %d, %d of them after a frame's save and before its trace row, %d left a "
      "temporary file behind; %d saves seen, %d first starts\n",
      kills, cutSaves, leftTemporaries, saves, firstStarts);
}

}  // namespace
