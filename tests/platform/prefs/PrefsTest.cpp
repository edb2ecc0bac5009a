// The saved key-value store: integers only, atomic replacement, and bad files
// reported, kept aside and never lost.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "tests/support/TestDirs.h"

namespace {

std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

size_t asideCount(const std::filesystem::path& dir) {
  size_t n = 0;
  for (auto& e : std::filesystem::directory_iterator(dir))
    n += e.path().filename().string().find("prefs.json.corrupt-") == 0;
  return n;
}

struct PrefsTest : ::testing::Test {
  PrefsTest() { eng::Log::setQuiet(true); }
  ~PrefsTest() override {
    eng::Prefs::close();
    eng::Log::setQuiet(false);
  }
  std::filesystem::path dir = testing_support::freshDir("prefs");
};

TEST_F(PrefsTest, ValuesSurviveReopeningAndDefaultsApplyToAbsentKeys) {
  eng::Prefs::open(dir);
  EXPECT_EQ(eng::Prefs::getInt("audio", 1), 1);
  EXPECT_EQ(eng::Prefs::getInt("audio", 0), 0) << "each reader names its own default";
  eng::Prefs::setInt("highscore", 100);
  eng::Prefs::setInt("totalCoins", -5);
  eng::Prefs::open(dir);
  EXPECT_EQ(eng::Prefs::getInt("highscore", 0), 100);
  EXPECT_EQ(eng::Prefs::getInt("totalCoins", 0), -5);
}

TEST_F(PrefsTest, EveryWriteReplacesTheFileWholeAndLeavesNoTemporary) {
  eng::Prefs::open(dir);
  for (int i = 0; i < 20; ++i) {
    eng::Prefs::setInt("k" + std::to_string(i), i);
    // After each write the file on disk is complete JSON holding every value so far.
    auto j = nlohmann::json::parse(readAll(dir / "prefs.json"));
    EXPECT_EQ(j.size(), static_cast<size_t>(i + 1));
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.tmp"));
}

struct BadFile {
  const char* what;
  const char* text;
  int expectedHighscore;  // what survives (0 = nothing)
  const char* logged;
};

TEST_F(PrefsTest, BadFilesAreReportedKeptAsideAndReplaced) {
  const BadFile cases[] = {
      {"cut in half", "{\"highscore\": 100, \"tut", 0, "not a valid saved-values file"},
      {"not an object", "[1, 2, 3]", 0, "not a valid saved-values file"},
      {"a string value", "{\"highscore\": 250, \"audio\": \"on\"}", 250, "\"audio\" holds \"on\""},
      {"a fraction", "{\"highscore\": 250, \"audio\": 0.5}", 250, "not a 32-bit integer"},
      {"too large", "{\"highscore\": 250, \"audio\": 4294967296}", 250, "not a 32-bit integer"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "prefs.json") << c.text;
    eng::LogCapture log;
    eng::Prefs::open(dir);
    EXPECT_TRUE(log.contains(c.logged));
    EXPECT_TRUE(log.contains((dir / "prefs.json").string())) << "the message names the file";
    EXPECT_EQ(asideCount(dir), 1u) << "the original is kept aside, not lost";
    EXPECT_EQ(eng::Prefs::getInt("highscore", 0), c.expectedHighscore);
    EXPECT_EQ(eng::Prefs::getInt("audio", 1), 1) << "the bad value reads as absent";
    eng::Prefs::setInt("audio", 0);
    eng::Prefs::open(dir);
    EXPECT_EQ(eng::Prefs::getInt("audio", 1), 0) << "the store works again after recovery";
  }
}

TEST_F(PrefsTest, ValuesFromOutsideMustBe32BitIntegers) {
  eng::Prefs::open(dir);
  eng::LogCapture log;
  EXPECT_FALSE(eng::Prefs::setIntChecked("highscore", 1LL << 40));
  EXPECT_TRUE(log.contains("not a 32-bit integer"));
  EXPECT_FALSE(eng::Prefs::hasKey("highscore"));
  EXPECT_TRUE(eng::Prefs::setIntChecked("highscore", -2147483648LL));
  EXPECT_EQ(eng::Prefs::getInt("highscore", 0), INT32_MIN);
}

}  // namespace
