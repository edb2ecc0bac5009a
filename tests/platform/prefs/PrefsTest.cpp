// The saved key-value store: integers only, writes grouped into one atomic save, bad files
// reported, kept aside and never lost, one game per data directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "tests/support/TestDirs.h"

namespace {

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison or a parse error in the caller.
std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The listing includes subdirectories but not what is inside them. A set makes comparisons
// independent of the order in which the system lists the entries.
std::set<std::string> filesIn(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir))
    names.insert(e.path().filename().string());
  return names;
}

size_t asideCount(const std::filesystem::path& dir) {
  size_t n = 0;
  // A match at position 0 means that the name starts with this prefix; whatever follows it is free
  // to vary.
  for (const std::string& name : filesIn(dir)) n += name.find("prefs.json.corrupt-") == 0;
  return n;
}

// The store and the log setting are reached through static calls, so they outlive a test. The
// fixture puts both back for the next one.
struct PrefsTest : ::testing::Test {
  PrefsTest() { eng::Log::setQuiet(true); }
  ~PrefsTest() override {
    // Closing saves what is pending, so it comes while the log is still quiet and before the
    // directory member is destroyed.
    eng::Prefs::close();
    eng::Log::setQuiet(false);
  }
  std::filesystem::path dir = testing_support::freshDir("prefs");
};

TEST_F(PrefsTest, ValuesSurviveReopeningAndDefaultsApplyToAbsentKeys) {
  ASSERT_TRUE(eng::Prefs::open(dir));
  EXPECT_EQ(eng::Prefs::getInt("audio", 1), 1);
  // A second read of the same absent key with another default also shows that the first read did
  // not store its 1.
  EXPECT_EQ(eng::Prefs::getInt("audio", 0), 0) << "each reader names its own default";
  eng::Prefs::setInt("highscore", 100);
  eng::Prefs::setInt("totalCoins", -5);
  // Opening again drops back to what the file holds, so the two reads below prove that the values
  // went through the disk.
  ASSERT_TRUE(eng::Prefs::open(dir)) << "reopening saves what was pending first";
  EXPECT_EQ(eng::Prefs::getInt("highscore", 0), 100);
  EXPECT_EQ(eng::Prefs::getInt("totalCoins", 0), -5);
}

TEST_F(PrefsTest, WritesLandTogetherAtTheFlushAsOneWholeFileAndLeaveNoTemporary) {
  ASSERT_TRUE(eng::Prefs::open(dir));
  eng::Prefs::setInt("k0", 0);
  ASSERT_TRUE(eng::Prefs::flush());
  // This is the whole file with only k0 in it, kept to compare with after the next eight writes.
  const std::string before = readAll(dir / "prefs.json");
  for (int i = 1; i < 9; ++i) eng::Prefs::setInt("k" + std::to_string(i), i);
  EXPECT_EQ(eng::Prefs::getInt("k8", -1), 8) << "reads see a write at once";
  EXPECT_TRUE(eng::Prefs::pending());
  EXPECT_EQ(readAll(dir / "prefs.json"), before) << "the file holds the old values until the flush";
  // Only the difference in the counter matters, since earlier saves have already raised it.
  const std::uint64_t saves = eng::Prefs::saveCount();
  ASSERT_TRUE(eng::Prefs::flush());
  EXPECT_FALSE(eng::Prefs::pending());
  // The second flush follows at once with nothing pending. The counter must therefore rise by one
  // over both calls, not by two.
  ASSERT_TRUE(eng::Prefs::flush());
  EXPECT_EQ(eng::Prefs::saveCount(), saves + 1)
      << "one save; a flush with nothing pending saves nothing";
  auto j = nlohmann::json::parse(readAll(dir / "prefs.json"));
  EXPECT_EQ(j.size(), 9u) << "all nine writes in one save";
  EXPECT_EQ(filesIn(dir), std::set<std::string>{"prefs.json"});

  // Writing a value the store already holds changes nothing.
  eng::Prefs::setInt("k3", 3);
  // The first flush saved k3 as 3, so writing 3 again must not make the store pending.
  EXPECT_FALSE(eng::Prefs::pending());
  // Closing saves what is pending.
  eng::Prefs::setInt("k9", 9);
  eng::Prefs::close();
  EXPECT_EQ(nlohmann::json::parse(readAll(dir / "prefs.json")).at("k9"), 9);
}

// One damaged file and what must come of it. Text that is refused as a whole leaves no value,
// while one bad value in readable text costs only its own key.
struct BadFile {
  const char* what;
  std::string text;
  int expectedHighscore;  // what survives (0 = nothing)
  // A fragment that must occur somewhere in the captured log, not the complete message.
  const char* logged;
};

// Builds arrays inside one another: nested(2) is [[]]. At a depth of 100,000 the text is still
// valid JSON, so it has to be refused for its depth.
std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The number 4294967296 is 2 to the 32nd and would wrap to 0 if it were cut to 32 bits, so it must
// be rejected instead. The same nesting idea appears twice: [[1]] loses only its key and highscore
// stays 250, but the very deep value loses the whole file and highscore reads 0.
TEST_F(PrefsTest, BadFilesAreReportedKeptAsideAndReplaced) {
  const BadFile cases[] = {
      {"cut in half", "{\"highscore\": 100, \"tut", 0, "not a valid saved-values file"},
      {"not an object", "[1, 2, 3]", 0, "not a valid saved-values file"},
      {"a string value", "{\"highscore\": 250, \"audio\": \"on\"}", 250, "\"audio\" holds \"on\""},
      {"a fraction", "{\"highscore\": 250, \"audio\": 0.5}", 250, "not a 32-bit integer"},
      {"too large", "{\"highscore\": 250, \"audio\": 4294967296}", 250, "not a 32-bit integer"},
      {"a value nested 100,000 deep", "{\"highscore\": 500, \"x\": " + nested(100000) + "}", 0,
       "nested deeper than"},
      {"a number past the double range", "{\"highscore\": 250, \"audio\": 1e999}", 0,
       "line 1, column 29: number overflow parsing '1e999'"},
      {"a nested value", "{\"highscore\": 250, \"audio\": [[1]]}", 250,
       "holds an array of 1 elements"},
      {"a NUL in a key", std::string("{\"highscore\": 250, \"au\\u0000dio\": true}"), 250,
       "\"au\\u0000dio\" holds true"},
      {"larger than a saved-values file can be",
       "{\"highscore\": 250, \"x\": \"" + std::string(2 << 20, 'a') + "\"}", 0,
       "is larger than the limit"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs an empty directory, or files set aside by earlier cases would add to the
    // count of 1 below. The reopening at the end of a case has already saved its last write, so
    // nothing pending can overwrite the next bad file.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
    // file before the store opens it.
    std::ofstream(dir / "prefs.json") << c.text;
    eng::LogCapture log;
    ASSERT_TRUE(eng::Prefs::open(dir));
    EXPECT_TRUE(log.contains(c.logged));
    EXPECT_TRUE(log.contains((dir / "prefs.json").string())) << "the message names the file";
    for (const eng::LogLine& line : log.lines())
      EXPECT_LT(line.text.size(), 600u) << "never the whole bad value";
    EXPECT_EQ(asideCount(dir), 1u) << "the original is kept aside, not lost";
    EXPECT_EQ(eng::Prefs::getInt("highscore", 0), c.expectedHighscore);
    // The default here is 1 and the value written next is 0, so the two reads of this key cannot
    // be confused.
    EXPECT_EQ(eng::Prefs::getInt("audio", 1), 1) << "the bad value reads as absent";
    eng::Prefs::setInt("audio", 0);
    ASSERT_TRUE(eng::Prefs::open(dir));
    EXPECT_EQ(eng::Prefs::getInt("audio", 1), 0) << "the store works again after recovery";
  }
}

TEST_F(PrefsTest, ValuesFromOutsideMustBe32BitIntegersAndSumsSaturate) {
  ASSERT_TRUE(eng::Prefs::open(dir));
  eng::LogCapture log;
  // 1LL << 40 does not fit in 32 bits. The refused write must leave the key absent rather than
  // store a shortened number.
  EXPECT_FALSE(eng::Prefs::setIntChecked("highscore", 1LL << 40));
  EXPECT_TRUE(log.contains("not a 32-bit integer"));
  EXPECT_FALSE(eng::Prefs::hasKey("highscore"));
  // The lowest 32-bit value is the edge of the range and is still accepted.
  EXPECT_TRUE(eng::Prefs::setIntChecked("highscore", -2147483648LL));
  EXPECT_EQ(eng::Prefs::getInt("highscore", 0), INT32_MIN);

  // The sums are formed in long long, since in int they would overflow before saturate sees them.
  // For example 2147483647 + 23 is held at INT32_MAX, while 5000 + 340 passes unchanged as 5340.
  const std::pair<long long, int> sums[] = {{2147483647LL + 23, INT32_MAX},
                                            {-2147483648LL - 1, INT32_MIN},
                                            {5000LL + 340, 5340},
                                            {-7, -7}};
  for (auto [sum, saved] : sums) EXPECT_EQ(eng::Prefs::saturate(sum), saved) << sum;
}

TEST_F(PrefsTest, LeftoversOfCutShortSavesNeverBlockASave) {
  // A directory where the temporary file used to go, and a temporary left by a kill.
  std::filesystem::create_directories(dir / "prefs.json.tmp" / "inside");
  std::ofstream(dir / "prefs.json.tmp-Ab12Cd") << "{\"highscore\": 9";
  // An empty directory under a temporary's name must be removed as well, unlike the one above that
  // has contents.
  std::filesystem::create_directories(dir / "prefs.json.tmp-empty");
  ASSERT_TRUE(eng::Prefs::open(dir));
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.tmp-Ab12Cd"))
      << "stale temporaries are removed";
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.tmp-empty"));
  eng::Prefs::setInt("totalCoins", 1234);
  EXPECT_TRUE(eng::Prefs::flush());
  EXPECT_EQ(nlohmann::json::parse(readAll(dir / "prefs.json")).at("totalCoins"), 1234);
  // Further saves show that the blocked name does not get in the way later either, after the first
  // save has put prefs.json in place.
  for (int i = 0; i < 3; ++i) {
    eng::Prefs::setInt("totalCoins", i);
    EXPECT_TRUE(eng::Prefs::flush());
  }
  EXPECT_EQ(filesIn(dir), (std::set<std::string>{"prefs.json", "prefs.json.tmp"}))
      << "a directory with contents is left alone and every save still lands";
}

TEST_F(PrefsTest, ADataDirectoryInUseElsewhereIsRefusedAndLeftAsItWas) {
#ifdef __EMSCRIPTEN__
  // emscripten's file system has no locks; a browser page keeps to one copy of the game with a
  // lock of the browser's own (app/web/page.js).
  GTEST_SKIP() << "no file locks under emscripten";
#endif
  // The file is written before the lock is taken and holds 700, so a default of 0 further down
  // proves that it was not read.
  std::ofstream(dir / "prefs.json") << "{\"highscore\": 700}";
  // Another holder of the directory's lock: the lock is the system's, whoever holds it.
  int other = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  // The lock belongs to this open descriptor, so it also stands against a second opening of the
  // directory within the same process. LOCK_NB makes a conflict fail at once instead of waiting.
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  {
    eng::LogCapture log;
    EXPECT_FALSE(eng::Prefs::open(dir));
    EXPECT_TRUE(log.contains("another copy of the game is already using " + dir.string()));
    EXPECT_EQ(eng::Prefs::getInt("highscore", 0), 0) << "nothing was read";
    // After the refusal the store can still be called: the write and the flush go through without
    // an error but must not touch the directory.
    eng::Prefs::setInt("highscore", 1);
    EXPECT_TRUE(eng::Prefs::flush());
    EXPECT_EQ(readAll(dir / "prefs.json"), "{\"highscore\": 700}") << "nothing was written";
    EXPECT_EQ(filesIn(dir), std::set<std::string>{"prefs.json"});
  }
  ::close(other);  // the holder ends: the lock goes with it
  // The same directory opens now that the descriptor is closed, and 700 is still there, so the
  // refused attempt did no harm.
  ASSERT_TRUE(eng::Prefs::open(dir));
  EXPECT_EQ(eng::Prefs::getInt("highscore", 0), 700);
  // While this store holds it, the directory is refused to any other holder.
  int again = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A lock attempt from a new descriptor must fail, because the store keeps its own lock for as
  // long as it is open.
  EXPECT_NE(::flock(again, LOCK_EX | LOCK_NB), 0);
  ::close(again);
}

}  // namespace
