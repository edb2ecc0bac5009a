// The saved key-value store: integers only, writes grouped into one save, two checksummed
// generations, damaged files reported, kept aside and salvaged, one game per data directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/SavedFile.h"
#include "tests/support/TestDirs.h"

namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, int>;

// Binary mode keeps the bytes exactly as stored, which the checksum and byte-for-byte comparisons
// below depend on. A file that cannot be opened gives an empty string, just as an empty file does.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
// The unnamed stream is destroyed at the end of the statement, so the text is flushed and the file
// closed before the caller goes on to open the store. A file already there is truncated first,
// which is how tests damage a generation while keeping its name.
void writeAll(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// Lists one level only and counts directories as well as files, so leftovers of either kind show
// up in the tests' size checks. A missing directory throws.
std::set<std::string> filesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// rfind with position 0 tries a match at the start of the name and nowhere else; the comparison
// then adds 0 or 1. It is used for names whose ending the tests cannot predict, such as those
// beginning "prefs.json.corrupt-".
size_t countStartingWith(const fs::path& dir, const std::string& prefix) {
  size_t n = 0;
  for (const std::string& name : filesIn(dir)) n += name.rfind(prefix, 0) == 0;
  return n;
}

// The generations in `dir` by sequence number (prefs.<n>.<crc>.json).
std::map<std::uint64_t, fs::path> generations(const fs::path& dir) {
  // A file is judged by its name alone here. One whose contents no longer match its checksum still
  // counts until the store moves it aside, so the tests can see the renaming as a drop in this
  // map's size.
  std::map<std::uint64_t, fs::path> out;
  for (const std::string& name : filesIn(dir)) {
    unsigned long long n = 0;
    char crc[9] = {};
    // sscanf returns 2 as soon as both fields are read, whether or not ".json" follows, so
    // "prefs.2.<crc>.json.corrupt-x" would pass that test. Building the name again from the two
    // fields and comparing it rules out such endings as well as numbers written in another form.
    // The buffer holds eight hex digits and the terminating NUL, and stoul runs only once at least
    // one digit has been read.
    if (std::sscanf(name.c_str(), "prefs.%llu.%8[0-9a-f].json", &n, crc) == 2 &&
        name == eng::SavedFile::generationName("prefs", n, std::stoul(crc, nullptr, 16)))
      out[n] = dir / name;
  }
  return out;
}

// Reads the text with the JSON library and not with the store's own reader, so it is an
// independent check on what was written. Malformed text throws, which fails the test that called
// it.
Values parsed(const std::string& text) {
  Values v;
  const nlohmann::json j = nlohmann::json::parse(text);
  for (auto& [k, x] : j.items()) v[k] = x.get<int>();
  return v;
}
// Copies the store's values into an ordered map, so they can be compared with an expected Values
// regardless of the order in which either was filled.
Values storeValues() { return Values(eng::Prefs::values().begin(), eng::Prefs::values().end()); }

// The store and the log are reached through static calls, so their state outlives a single test.
// The destructor therefore closes the store and turns the log back on, even when an ASSERT has
// left the test early.
struct PrefsTest : ::testing::Test {
  PrefsTest() { eng::Log::setQuiet(true); }
  ~PrefsTest() override {
    eng::Prefs::close();
    eng::Log::setQuiet(false);
  }
  fs::path dir = testing_support::freshDir("prefs");
};

TEST_F(PrefsTest, ValuesSurviveReopeningAndDefaultsApplyToAbsentKeys) {
  ASSERT_TRUE(eng::Prefs::open(dir));
  // The same absent key is asked for twice with different defaults. Were the first default stored
  // by the read, the second call would return 1 instead of 0.
  EXPECT_EQ(eng::Prefs::getInt("audio", 1), 1);
  EXPECT_EQ(eng::Prefs::getInt("audio", 0), 0) << "each reader names its own default";
  eng::Prefs::setInt("highscore", 100);
  eng::Prefs::setInt("totalCoins", -5);
  ASSERT_TRUE(eng::Prefs::open(dir)) << "reopening saves what was pending first";
  EXPECT_EQ(eng::Prefs::getInt("highscore", 0), 100);
  EXPECT_EQ(eng::Prefs::getInt("totalCoins", 0), -5);
}

TEST_F(PrefsTest, WritesLandTogetherAtTheFlushAsOneGenerationBesideTheLastGoodOne) {
  ASSERT_TRUE(eng::Prefs::open(dir));
  eng::Prefs::setInt("k0", 0);
  ASSERT_TRUE(eng::Prefs::flush());
  ASSERT_EQ(generations(dir).size(), 1u);
  // The path and bytes of the first save are kept now, because the later check must show that the
  // second save left this file untouched and did not rewrite it with equal values.
  const fs::path first = generations(dir).begin()->second;
  const std::string before = readAll(first);
  // Keys k1 to k8 join the k0 already saved, which makes the nine entries counted below. The
  // second file must hold k0 too: a generation is a full copy of the store, not a list of changes.
  for (int i = 1; i < 9; ++i) eng::Prefs::setInt("k" + std::to_string(i), i);
  EXPECT_EQ(eng::Prefs::getInt("k8", -1), 8) << "reads see a write at once";
  EXPECT_TRUE(eng::Prefs::pending());
  EXPECT_EQ(generations(dir).size(), 1u) << "nothing reaches the disk until the flush";
  // The count is taken as a starting point, since it may already include earlier saves. Of the two
  // flushes that follow, the first must add one and the second none.
  const std::uint64_t saves = eng::Prefs::saveCount();
  ASSERT_TRUE(eng::Prefs::flush());
  EXPECT_FALSE(eng::Prefs::pending());
  ASSERT_TRUE(eng::Prefs::flush());
  EXPECT_EQ(eng::Prefs::saveCount(), saves + 1)
      << "one save; a flush with nothing pending saves nothing";
  auto gens = generations(dir);
  ASSERT_EQ(gens.size(), 2u) << "the new generation beside the last good one";
  EXPECT_EQ(readAll(gens.begin()->second), before) << "the old one as it was";
  EXPECT_EQ(gens.rbegin()->second, eng::Prefs::newestFile());
  const std::string text = readAll(gens.rbegin()->second);
  EXPECT_EQ(parsed(text).size(), 9u) << "all nine writes in one save";
  // The sequence is 2 because the flush of k0 alone was number 1.
  EXPECT_EQ(gens.rbegin()->second.filename(),
            eng::SavedFile::generationName("prefs", 2, eng::SavedFile::checksum(text)))
      << "named by its sequence and the checksum of its bytes";
  EXPECT_EQ(text,
            "{\n  \"k0\": 0,\n  \"k1\": 1,\n  \"k2\": 2,\n  \"k3\": 3,\n  \"k4\": 4,\n"
            "  \"k5\": 5,\n  \"k6\": 6,\n  \"k7\": 7,\n  \"k8\": 8\n}\n")
      << "the text is the single file's as it always was";

  // Writing a value the store already holds changes nothing.
  eng::Prefs::setInt("k3", 3);
  EXPECT_FALSE(eng::Prefs::pending());
  // A third save removes the first generation; closing saves what is pending.
  eng::Prefs::setInt("k9", 9);
  eng::Prefs::close();
  // Closing made save number 3, so generations 2 and 3 remain. The map is ordered by sequence:
  // begin is the older one and rbegin the newest.
  gens = generations(dir);
  ASSERT_EQ(gens.size(), 2u);
  EXPECT_EQ(gens.begin()->first, 2u);
  EXPECT_EQ(parsed(readAll(gens.rbegin()->second)).at("k9"), 9);
  EXPECT_EQ(filesIn(dir).size(), 2u) << "no temporary left";
}

TEST_F(PrefsTest, AnEarlierVersionsSingleFileIsReadAndCarriedOverWithoutLoss) {
  const std::string old =
      "{\n  \"audio\": 0,\n  \"character1_unlocked\": 1,\n  \"highscore\": 4200,\n"
      "  \"totalCoins\": 2795\n}\n";
  writeAll(dir / "prefs.json", old);
  ASSERT_TRUE(eng::Prefs::open(dir));
  const Values want = {
      {"audio", 0}, {"character1_unlocked", 1}, {"highscore", 4200}, {"totalCoins", 2795}};
  EXPECT_EQ(storeValues(), want);
  EXPECT_FALSE(eng::Prefs::pending()) << "a sound file is not rewritten at the start";
  // The key is new, so this flush writes generation 1 with the four old values and this one. Until
  // a second generation exists the single file stays as the fallback; the flush after the next
  // change makes it redundant.
  eng::Prefs::setInt("review", 2);
  ASSERT_TRUE(eng::Prefs::flush());
  EXPECT_EQ(readAll(dir / "prefs.json"), old) << "kept beside the first generation";
  eng::Prefs::setInt("review", 3);
  ASSERT_TRUE(eng::Prefs::flush());
  EXPECT_FALSE(fs::exists(dir / "prefs.json")) << "removed once two generations supersede it";
  ASSERT_TRUE(eng::Prefs::open(dir));
  Values now = want;
  now["review"] = 3;
  EXPECT_EQ(storeValues(), now);
}

// A file the game did not write whole: what a start goes on with, and what it says.
struct Hostile {
  const char* what;
  // Held as std::string and not as a C string, because the UTF-16 cases contain NUL bytes that
  // would end the text early.
  std::string text;
  Values kept;         // every value the start reads from it
  const char* logged;  // part of the report
};

// A depth of 100,000 gives 200,000 brackets. A reader that called itself once for each level could
// run out of stack on that.
std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }
// Works for ASCII only, where a UTF-16 unit is the character's byte and a zero byte: "A" becomes
// 41 00 in little-endian order and 00 41 in big-endian. The optional mark in front is FF FE or FE
// FF to match.
std::string utf16(const std::string& ascii, bool little, bool mark) {
  std::string out = mark ? (little ? "\xFF\xFE" : "\xFE\xFF") : "";
  for (char c : ascii) out += little ? std::string{c, '\0'} : std::string{'\0', c};
  return out;
}

const std::string kPlayed =
    "{\n  \"audio\": 1,\n  \"character1_unlocked\": 1,\n  \"highscore\": 500,\n"
    "  \"totalCoins\": 2795,\n  \"tutorial\": 1\n}\n";
const Values kPlayedValues = {{"audio", 1},
                              {"character1_unlocked", 1},
                              {"highscore", 500},
                              {"totalCoins", 2795},
                              {"tutorial", 1}};

TEST_F(PrefsTest, ADamagedFileKeepsEveryValueThatCanBeReadAndIsKeptAside) {
  // These two helpers build expected results by difference: this one drops keys from the played
  // values, the next adds one entry to a map it received by value, so neither changes its source.
  auto without = [](std::initializer_list<const char*> keys) {
    Values v = kPlayedValues;
    for (const char* k : keys) v.erase(k);
    return v;
  };
  auto with = [](Values v, const std::string& k, int x) {
    v[k] = x;
    return v;
  };
  // The replacement is also five bytes long, so nothing else in the file moves. 0xE9 opens a
  // three-byte sequence in UTF-8 and "o" cannot continue it, so this one key is unreadable while
  // its neighbours are fine.
  std::string latin1 = kPlayed;
  latin1.replace(latin1.find("audio"), 5, "aud\xE9o");
  // kPlayed is 104 bytes, and 104 * 99 / 100 = 102 drops just the closing brace and its newline.
  // The last number still has a newline after it, so it is known to be whole. In the next case the
  // text stops right after "27", which may be the start of 2795, so that entry is left out.
  // Duplicates go by size and not by position: 1 then 0 keeps 1, -5 then 2795 keeps 2795.
  // 4294967296 is 2 to the 32nd, which would turn into 0 if it were cut to 32 bits.
  const Hostile cases[] = {
      {"cut at 99 %", kPlayed.substr(0, kPlayed.size() * 99 / 100), kPlayedValues,
       "ends before its closing }"},
      {"cut inside the last number",
       "{\"highscore\": 500, \"totalCoins\": 27",
       {{"highscore", 500}},
       "may be cut short"},
      {"no final brace", kPlayed.substr(0, kPlayed.size() - 2), kPlayedValues,
       "ends before its closing }"},
      {"a trailing comma",
       "{\"highscore\": 500, \"totalCoins\": 2795,}",
       {{"highscore", 500}, {"totalCoins", 2795}},
       "a comma before the closing }"},
      {"a byte-order mark", "\xEF\xBB\xBF" + kPlayed, kPlayedValues, "byte-order mark"},
      {"UTF-16, little-endian with a mark", utf16(kPlayed, true, true), kPlayedValues, "UTF-16"},
      {"UTF-16, big-endian without one", utf16(kPlayed, false, false), kPlayedValues, "UTF-16"},
      {"a Latin-1 byte in a key", latin1, without({"audio"}), "is not UTF-8 text"},
      {"a comment",
       "{\n  // coins\n  \"totalCoins\": 2795,\n  /* the unlock */\n"
       "  \"character1_unlocked\": 1\n}\n",
       {{"totalCoins", 2795}, {"character1_unlocked", 1}},
       "a comment"},
      {"true and 2795.0",
       "{\"character1_unlocked\": true, \"totalCoins\": 2795.0, \"x\": 2.5e3}",
       {{"character1_unlocked", 1}, {"totalCoins", 2795}, {"x", 2500}},
       "holds true, read as 1"},
      {"a duplicate key keeps the unlock",
       "{\"character1_unlocked\": 1, \"character1_unlocked\": 0, \"totalCoins\": -5, "
       "\"totalCoins\": 2795}",
       {{"character1_unlocked", 1}, {"totalCoins", 2795}},
       "\"character1_unlocked\" appears more than once (1, then 0); the larger, 1, is kept"},
      {"a missing comma",
       "{\"highscore\": 500\n\"totalCoins\": 2795}",
       {{"highscore", 500}, {"totalCoins", 2795}},
       "a comma missing"},
      {"garbage on one line",
       "{\n  \"highscore\": 500,\n  \"tot%%#\n  \"totalCoins\": 2795\n}\n",
       {{"highscore", 500}, {"totalCoins", 2795}},
       "line 3, column 3"},
      {"a string value",
       "{\"highscore\": 250, \"audio\": \"on\"}",
       {{"highscore", 250}},
       "\"audio\" holds \"on\", not an integer"},
      {"a fraction",
       "{\"highscore\": 250, \"audio\": 0.5}",
       {{"highscore", 250}},
       "holds 0.5, not a 32-bit integer"},
      {"too large",
       "{\"highscore\": 250, \"audio\": 4294967296}",
       {{"highscore", 250}},
       "holds 4294967296, not a 32-bit integer"},
      {"past the double range",
       "{\"highscore\": 250, \"audio\": 1e999}",
       {{"highscore", 250}},
       "line 1, column 29: \"audio\" holds 1e999, a number past any integer"},
      {"a value nested 100,000 deep",
       "{\"highscore\": 500, \"x\": " + nested(100000) + "}",
       {{"highscore", 500}},
       "\"x\" holds an array"},
      {"a nested value",
       "{\"highscore\": 250, \"audio\": [[1]], \"tutorial\": 1}",
       {{"highscore", 250}, {"tutorial", 1}},
       "holds an array"},
      {"a NUL in a key", std::string("{\"highscore\": 250, \"au\\u0000dio\": true}"),
       with({{"highscore", 250}}, std::string("au\0dio", 6), 1), "\"au\\u0000dio\" holds true"},
      {"not an object", "[1, 2, 3]", {}, "does not begin with {"},
      {"empty", "", {}, "the file is empty"},
      {"larger than a start reads",
       "{\"highscore\": 250, \"x\": \"" + std::string(eng::Prefs::kMostBytesRead, 'a') + "\"}",
       {},
       "is larger than the limit of 4194304 bytes"},
  };
  // The store stays open from one pass to the next. Since opening saves pending values first, the
  // reopening at the end of a pass leaves nothing that could be written into the next pass's fresh
  // directory.
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    writeAll(dir / "prefs.json", c.text);
    eng::LogCapture log;
    ASSERT_TRUE(eng::Prefs::open(dir));
    EXPECT_TRUE(log.contains(c.logged));
    EXPECT_TRUE(log.contains((dir / "prefs.json").string())) << "the message names the file";
    // The nested case carries 200,000 brackets and the oversized one more than 4 MiB, so a report
    // that quoted the value in full would break this limit.
    for (const eng::LogLine& line : log.lines())
      EXPECT_LT(line.text.size(), 600u) << "never the whole bad value";
    ASSERT_EQ(countStartingWith(dir, "prefs.json.corrupt-"), 1u) << "kept aside, not lost";
    for (const std::string& name : filesIn(dir))
      if (name.rfind("prefs.json.corrupt-", 0) == 0) {
        EXPECT_EQ(readAll(dir / name), c.text) << "kept as it was";
      }
    EXPECT_EQ(storeValues(), c.kept);
    // The store was opened but not changed yet, so a generation found here was written by open
    // itself. Where nothing could be read there is nothing to save, and the directory holds just
    // the file set aside.
    EXPECT_EQ(generations(dir).size(), c.kept.empty() ? 0u : 1u)
        << "what was read is saved at once as a sound generation (when there was anything)";
    eng::Prefs::setInt("audio", 0);
    ASSERT_TRUE(eng::Prefs::open(dir));
    // The default is 1 and the stored value 0, so a 0 here must have come from the file and not
    // from a missing key.
    EXPECT_EQ(eng::Prefs::getInt("audio", 1), 0) << "the store works again after recovery";
    Values after = c.kept;
    after["audio"] = 0;
    EXPECT_EQ(storeValues(), after);
  }
}

TEST_F(PrefsTest, AFileCutAtAnyByteNeverGivesAWrongValue) {
  // A played file, cut after each of its bytes: every value read is the saved one, and every
  // entry whose line was written whole is read.
  Values all;
  for (int i = 0; i < 12; ++i) {
    const std::string key = "key" + std::to_string(i);
    // Signs alternate and sizes grow by a factor of four, giving 1, -3, 18 and so on up to
    // -4194293 for i = 11. Most of these numbers stay valid when their last digits are lost
    // (-4194293 cut to -41942, say), so a reader that trusted the final digits of a cut file would
    // return a wrong value.
    all[key] = (i % 2 ? -1 : 1) * (1 << (2 * i)) + i;
  }
  std::ostringstream s;
  s << "{\n";
  size_t n = 0;
  // n is raised before the comparison, so the comma is left off after the twelfth entry alone, as
  // JSON requires.
  for (auto& [k, v] : all) s << "  \"" << k << "\": " << v << (++n < all.size() ? ",\n" : "\n");
  s << "}\n";
  const std::string played = s.str();
  // Starts with the empty file and stops one byte short of the whole, so each text tried is a
  // damaged one.
  for (size_t cut = 0; cut < played.size(); ++cut) {
    SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string text = played.substr(0, cut);
    writeAll(dir / "prefs.json", text);
    ASSERT_TRUE(eng::Prefs::open(dir));
    for (const auto& [k, v] : storeValues()) {
      ASSERT_TRUE(all.count(k)) << k;
      EXPECT_EQ(v, all.at(k)) << k;
    }
    size_t wholeLines = 0;
    for (auto& [k, v] : all) {
      const std::string line = "\"" + k + "\": " + std::to_string(v);
      const size_t at = text.find(line);
      // An entry counts when at least one byte follows its number. A text ending right after "-3"
      // gives no sign whether more digits were to come, so that entry must not be read; with the
      // comma or newline after it, it must. The closing quote in the searched text keeps "key1"
      // from matching "key10".
      wholeLines += at != std::string::npos && at + line.size() < text.size();
    }
    EXPECT_EQ(storeValues().size(), wholeLines);
    eng::Prefs::close();
  }
}

TEST_F(PrefsTest, TheNewestGenerationThatChecksOutIsReadAndADamagedNewerOneIsSalvagedOverIt) {
  ASSERT_TRUE(eng::Prefs::open(dir));
  eng::Prefs::setInt("totalCoins", 2795);
  eng::Prefs::setInt("character1_unlocked", 1);
  eng::Prefs::setInt("highscore", 500);
  ASSERT_TRUE(eng::Prefs::flush());
  eng::Prefs::setInt("totalCoins", 3100);  // the last save: a run's coins
  eng::Prefs::setInt("highscore", 900);
  ASSERT_TRUE(eng::Prefs::flush());
  // These first two saves exist to obtain the exact text of a second generation, from which the
  // damaged versions are cut. The loop then makes the same two saves again for each case.
  const std::string whole = readAll(eng::Prefs::newestFile());

  struct Damage {
    const char* what;
    std::string text;
    Values kept;
  };
  // Keys are written in sorted order, so totalCoins comes last and cutting there leaves the new
  // high score readable: 900 is taken from the damaged file and 2795 from the one before it. In
  // the changed-byte case 3100 becomes 3200, which is still good JSON; just the checksum in the
  // file's name shows the damage, and the value that can be read is the one taken over the older
  // 2795.
  const Damage cases[] = {
      // The coins' line is gone; the high score of the same save is still there.
      {"cut before its last line",
       whole.substr(0, whole.find("  \"totalCoins\"")),
       {{"character1_unlocked", 1}, {"highscore", 900}, {"totalCoins", 2795}}},
      {"empty", "", {{"character1_unlocked", 1}, {"totalCoins", 2795}, {"highscore", 500}}},
      {"one byte changed",
       [&] {
         std::string t = whole;
         t[t.find("3100") + 1] = '2';
         return t;
       }(),
       {{"character1_unlocked", 1}, {"totalCoins", 3200}, {"highscore", 900}}},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(eng::Prefs::open(dir));
    eng::Prefs::setInt("totalCoins", 2795);
    eng::Prefs::setInt("character1_unlocked", 1);
    eng::Prefs::setInt("highscore", 500);
    ASSERT_TRUE(eng::Prefs::flush());
    eng::Prefs::setInt("totalCoins", 3100);
    eng::Prefs::setInt("highscore", 900);
    ASSERT_TRUE(eng::Prefs::flush());
    const fs::path last = eng::Prefs::newestFile();
    eng::Prefs::close();
    // The file keeps its name, and with it the checksum of the text it used to hold, which no
    // longer fits the new contents.
    writeAll(last, c.text);
    eng::LogCapture log;
    ASSERT_TRUE(eng::Prefs::open(dir));
    EXPECT_TRUE(log.contains(last.string() + " does not check out")) << "reported by name";
    EXPECT_EQ(storeValues(), c.kept) << "never less than the generation before it";
    EXPECT_EQ(countStartingWith(dir, last.filename().string() + ".corrupt-"), 1u);
    // What was read from it is saved at once beside the good one, when it added anything.
    const Values older = {{"character1_unlocked", 1}, {"totalCoins", 2795}, {"highscore", 500}};
    auto now = generations(dir);
    // The empty file adds nothing, so the result equals generation 1 and that file stays alone.
    // The other two cases add values and are saved as number 3, since number 2 belongs to the file
    // set aside.
    ASSERT_EQ(now.size(), c.kept == older ? 1u : 2u);
    EXPECT_EQ(now.rbegin()->first, c.kept == older ? 1u : 3u)
        << "the damaged file's number is not used again";
    EXPECT_EQ(parsed(readAll(now.rbegin()->second)), c.kept);
    eng::Prefs::close();
  }
}

TEST_F(PrefsTest, AnOlderGenerationThatDoesNotCheckOutIsReportedAndTheNewestRead) {
  ASSERT_TRUE(eng::Prefs::open(dir));
  eng::Prefs::setInt("totalCoins", 1);
  ASSERT_TRUE(eng::Prefs::flush());
  eng::Prefs::setInt("totalCoins", 2);
  ASSERT_TRUE(eng::Prefs::flush());
  eng::Prefs::close();
  const fs::path older = generations(dir).begin()->second;
  // 7 was not saved by either flush, so the 2 read below can come from nowhere but the newest
  // generation.
  writeAll(older, "{\"totalCoins\": 7");
  eng::LogCapture log;
  ASSERT_TRUE(eng::Prefs::open(dir));
  EXPECT_TRUE(log.contains(older.string() + " does not check out"));
  EXPECT_TRUE(log.contains("a newer generation is read instead"));
  EXPECT_EQ(eng::Prefs::getInt("totalCoins", 0), 2);
  // The damaged older file has been renamed, which leaves the newest as the one remaining
  // generation; no replacement for the older is written at this point.
  EXPECT_EQ(generations(dir).size(), 1u);
  EXPECT_EQ(countStartingWith(dir, older.filename().string() + ".corrupt-"), 1u);
  EXPECT_FALSE(eng::Prefs::pending()) << "nothing to salvage: the newest is whole";
}

#ifndef __EMSCRIPTEN__
TEST_F(PrefsTest, OnlyARegularFileIsReadAnythingElseIsReportedAndKeptAside) {
  struct Odd {
    const char* what;
    // Makes the odd entry at the given path. The functions return nothing because ASSERT_EQ, used
    // for the FIFO, leaves its function with a plain return; a failure there ends just that
    // function and not the test.
    std::function<void(const fs::path&)> make;
    const char* logged;
  };
  // Each kind defeats a plain open and read in its own way: opening a FIFO for reading waits for a
  // writer, /dev/zero has no end, a directory with contents cannot be deleted like a file, and a
  // dangling link is there by name but leads nowhere.
  const Odd cases[] = {
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       "is a FIFO (named pipe), not a file"},
      {"a directory", [](const fs::path& p) { fs::create_directories(p / "inside"); },
       "is a directory, not a file"},
      {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       "is a device, not a file"},
      {"a link to nothing", [](const fs::path& p) { fs::create_symlink("nowhere", p); },
       "cannot be read"},
  };
  // The second name has the form of a generation, so both ways in which the store finds its files
  // meet each odd entry.
  for (const char* name : {"prefs.json", "prefs.4.00000000.json"}) {
    for (const Odd& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " as " + name);
      fs::remove_all(dir);
      fs::create_directories(dir);
      c.make(dir / name);
      eng::LogCapture log;
      ASSERT_TRUE(eng::Prefs::open(dir)) << "and the start goes on, without waiting";
      EXPECT_TRUE(log.contains((dir / name).string() + " " + c.logged));
      EXPECT_EQ(countStartingWith(dir, std::string(name) + ".corrupt-"), 1u);
      // symlink_status looks at the link itself. Plain exists follows it and would report the
      // dangling link as gone even if it were still in place.
      EXPECT_FALSE(fs::exists(fs::symlink_status(dir / name)));
      eng::Prefs::setInt("totalCoins", 5);
      ASSERT_TRUE(eng::Prefs::flush());
      ASSERT_TRUE(eng::Prefs::open(dir));
      EXPECT_EQ(eng::Prefs::getInt("totalCoins", 0), 5);
    }
  }
}
#endif

TEST_F(PrefsTest, GrowthStopsWhereAStartStillReadsItAndTheOldValuesStay) {
  // A file of 1,047,801 bytes, grown by 45,500 keys: the game's next saves once passed the
  // reader's limit, and the start after them threw every value away. Now the growth stops at
  // 1 MiB, said once, the keys already there still change, and the next start reads it all.
  std::string text = "{\n";
  // Counting from 1000000 keeps the number at seven digits, so each line is 23 bytes and all of
  // them 1,046,500.
  for (int i = 0; i < 45500; ++i) text += "  \"padding" + std::to_string(1000000 + i) + "\": 1,\n";
  const std::string tail =
      "  \"character1_unlocked\": 1,\n  \"highscore\": 500,\n  \"totalCoins\": 5000\n}\n";
  // The filler key takes up the exact remainder: 1047801 - 1046502 already written - 71 for the
  // tail - 9 for the quotes, spaces and value around it = 1219 letters. The three keys that matter
  // come last, where a reader that stopped early would lose them.
  text += "  \"" + std::string(1047801 - text.size() - tail.size() - 9, 'p') + "\": 1,\n" + tail;
  ASSERT_EQ(text.size(), 1047801u);
  writeAll(dir / "prefs.json", text);
  ASSERT_TRUE(eng::Prefs::open(dir));
  EXPECT_EQ(eng::Prefs::getInt("totalCoins", 0), 5000);
  EXPECT_FALSE(eng::Prefs::pending()) << "a sound file, read as it is";
  eng::LogCapture log;
  eng::Prefs::setInt("totalCoins", 2147483647);  // a key already there may change
  // The file is 775 bytes under 1 MiB (1,048,576). A line such as "new0" with its value takes 23
  // to 25 bytes, so some thirty keys fit, well under the bound of 40 checked below.
  int taken = 0;
  for (int i = 0; i < 2000; ++i) {
    eng::Prefs::setInt("new" + std::to_string(i), -2147483647);
    taken += eng::Prefs::hasKey("new" + std::to_string(i));
  }
  EXPECT_GT(taken, 0) << "up to the limit";
  EXPECT_LT(taken, 40);
  // Keys are tried in order and their lines do not get shorter, so with n taken the first one
  // refused is "new" followed by n. The many refusals after it must add no further message.
  EXPECT_EQ(log.count("no room for the new key \"new" + std::to_string(taken) + "\""), 1);
  EXPECT_EQ(log.count("no room"), 1) << "said once";
  ASSERT_TRUE(eng::Prefs::flush());
  EXPECT_LE(fs::file_size(eng::Prefs::newestFile()), eng::Prefs::kMostBytesWritten);
  ASSERT_TRUE(eng::Prefs::open(dir));
  EXPECT_EQ(eng::Prefs::getInt("totalCoins", 0), 2147483647) << "the next start reads it";
  EXPECT_EQ(eng::Prefs::getInt("character1_unlocked", 0), 1);
  // 45,500 padding keys, the filler key and the three named ones make 45,504.
  EXPECT_EQ(eng::Prefs::values().size(), 45504u + taken);

  // From an empty store, keys are taken up to 1 MiB; then every value changes to its widest,
  // and the start after that still reads the file.
  fs::remove_all(dir);
  // The directory no longer exists here, so open has to make it, and the store begins with no
  // values.
  ASSERT_TRUE(eng::Prefs::open(dir));
  size_t keys = 0;
  for (int i = 0; i < 200000; ++i) {
    eng::Prefs::setInt("n" + std::to_string(i), 0);
    // A line takes 11 to 15 bytes in this range, so the limit is reached after roughly 70,000
    // keys; the loop's bound of 200,000 just ends the test if no key is ever refused.
    if (!eng::Prefs::hasKey("n" + std::to_string(i))) break;
    ++keys;
  }
  EXPECT_LT(keys, 200000u);
  ASSERT_TRUE(eng::Prefs::flush());
  EXPECT_LE(fs::file_size(eng::Prefs::newestFile()), eng::Prefs::kMostBytesWritten);
  // The unused space must be smaller than a few lines, which shows that the limit is applied to
  // the real size of the text and not to a rough estimate that stops growth too soon.
  EXPECT_GT(fs::file_size(eng::Prefs::newestFile()), eng::Prefs::kMostBytesWritten - 64);
  // Going from "0" to "-2147483648" adds ten bytes to each line, about 700,000 in all. That takes
  // the file past the limit for writing new keys but keeps it well below the 4 MiB a start will
  // read, which is why the two limits differ. No key is added while the loop walks the store's own
  // values.
  for (const auto& [k, v] : eng::Prefs::values()) eng::Prefs::setInt(k, -2147483648);
  ASSERT_TRUE(eng::Prefs::flush());
  EXPECT_LE(fs::file_size(eng::Prefs::newestFile()), eng::Prefs::kMostBytesRead);
  ASSERT_TRUE(eng::Prefs::open(dir));
  EXPECT_EQ(eng::Prefs::values().size(), keys);
  EXPECT_EQ(eng::Prefs::getInt("n0", 0), -2147483648);
}

TEST_F(PrefsTest, ValuesFromOutsideMustBe32BitIntegersAndSumsSaturate) {
  ASSERT_TRUE(eng::Prefs::open(dir));
  eng::LogCapture log;
  // The low 32 bits of this number are all zero, so a plain conversion to int would store 0
  // without complaint. A refused value must leave the key absent.
  EXPECT_FALSE(eng::Prefs::setIntChecked("highscore", 1LL << 40));
  EXPECT_TRUE(log.contains("not a 32-bit integer"));
  EXPECT_FALSE(eng::Prefs::hasKey("highscore"));
  // The lowest 32-bit value is still in range, so the check has to include both ends.
  EXPECT_TRUE(eng::Prefs::setIntChecked("highscore", -2147483648LL));
  EXPECT_EQ(eng::Prefs::getInt("highscore", 0), INT32_MIN);
  // The byte 0xFF occurs nowhere in UTF-8. A key holding it could not be written as valid JSON, so
  // it is refused when set and not later at the save.
  eng::Prefs::setInt(std::string("bad\xFFkey"), 1);
  EXPECT_TRUE(log.contains("a saved key must be UTF-8 text"));
  EXPECT_FALSE(eng::Prefs::hasKey(std::string("bad\xFFkey")));

  // The sums are computed in 64 bits, where 2147483647 + 23 = 2147483670 is exact, and brought
  // into range afterwards; values already in range pass through unchanged.
  const std::pair<long long, int> sums[] = {{2147483647LL + 23, INT32_MAX},
                                            {-2147483648LL - 1, INT32_MIN},
                                            {5000LL + 340, 5340},
                                            {-7, -7}};
  for (auto [sum, saved] : sums) EXPECT_EQ(eng::Prefs::saturate(sum), saved) << sum;
  // Adding these two as plain ints would overflow, which is undefined in C++, so the limit has to
  // be applied to a sum formed in a wider type.
  EXPECT_EQ(eng::Prefs::add(INT32_MAX, 1), INT32_MAX);
  EXPECT_EQ(eng::Prefs::add(INT32_MIN, -1), INT32_MIN);
  EXPECT_EQ(eng::Prefs::add(2795, 5), 2800);
}

TEST_F(PrefsTest, KeysAnyTextCanHoldAreWrittenSoThatTheyReadBack) {
  ASSERT_TRUE(eng::Prefs::open(dir));
  // The explicit length of 8 keeps the part after the NUL, where a C string would end. Quotes,
  // backslash and control characters must be escaped in JSON, the empty key is legal, and the last
  // key must not be taken for one of the comments the reader can skip.
  const Values odd = {{"quote\"back\\slash", 1},
                      {std::string("nul\0tab\t", 8), 2},
                      {"caf\xC3\xA9 \xF0\x9F\x8F\x83", 3},
                      {"", 4},
                      {"/* not a comment */", 5}};
  for (const auto& [k, v] : odd) eng::Prefs::setInt(k, v);
  ASSERT_TRUE(eng::Prefs::flush());
  EXPECT_EQ(parsed(readAll(eng::Prefs::newestFile())), odd) << "JSON any reader takes";
  // Capturing starts after the save, so the check for an empty log covers the reopening alone.
  eng::LogCapture log;
  ASSERT_TRUE(eng::Prefs::open(dir));
  EXPECT_EQ(storeValues(), odd);
  EXPECT_TRUE(log.lines().empty()) << "read as sound";
}

TEST_F(PrefsTest, LeftoversOfCutShortSavesNeverBlockASave) {
  // A directory where the temporary file used to go, and a temporary left by a kill.
  fs::create_directories(dir / "prefs.json.tmp" / "inside");
  writeAll(dir / "prefs.json.tmp-Ab12Cd", "{\"highscore\": 9");
  // An empty directory under a temporary's name is cleared away as well; the one above survives
  // because it has contents.
  fs::create_directories(dir / "prefs.json.tmp-empty");
  ASSERT_TRUE(eng::Prefs::open(dir));
  EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp-Ab12Cd")) << "stale temporaries are removed";
  EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp-empty"));
  eng::Prefs::setInt("totalCoins", 1234);
  EXPECT_TRUE(eng::Prefs::flush());
  EXPECT_EQ(parsed(readAll(eng::Prefs::newestFile())).at("totalCoins"), 1234);
  for (int i = 0; i < 3; ++i) {
    eng::Prefs::setInt("totalCoins", i);
    EXPECT_TRUE(eng::Prefs::flush());
  }
  EXPECT_EQ(filesIn(dir).count("prefs.json.tmp"), 1u) << "a directory with contents is left alone";
  // Four saves were made and the two newest generations are kept; with the directory left alone
  // that makes three names.
  EXPECT_EQ(filesIn(dir).size(), 3u) << "and every save still lands";
}

#ifndef __EMSCRIPTEN__
// emscripten's file system has no locks, modes or mounts; a browser page keeps to one copy of
// the game with a lock of the browser's own (app/web/page.js).

TEST_F(PrefsTest, ADataDirectoryInUseElsewhereIsRefusedAndLeftAsItWas) {
  writeAll(dir / "prefs.json", "{\"highscore\": 700}");
  // Another holder of the directory's lock: the lock is the system's, whoever holds it.
  int other = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  // A flock lock belongs to the open file description, not to the process. A second open of the
  // same directory inside this test therefore conflicts with the store just as another process
  // would. LOCK_NB makes the call return at once instead of waiting.
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  {
    eng::LogCapture log;
    EXPECT_FALSE(eng::Prefs::open(dir));
    EXPECT_TRUE(log.contains("another copy of the game is already using " + dir.string()));
    EXPECT_EQ(eng::Prefs::getInt("highscore", 0), 0) << "nothing was read";
    // After a refused open the store still takes values in memory and flush reports success, so
    // the game can run on; what must hold is that the directory's contents do not change.
    eng::Prefs::setInt("highscore", 1);
    EXPECT_TRUE(eng::Prefs::flush());
    EXPECT_EQ(readAll(dir / "prefs.json"), "{\"highscore\": 700}") << "nothing was written";
    EXPECT_EQ(filesIn(dir), std::set<std::string>{"prefs.json"});
  }
  ::close(other);  // the holder ends: the lock goes with it
  ASSERT_TRUE(eng::Prefs::open(dir));
  EXPECT_EQ(eng::Prefs::getInt("highscore", 0), 700);
  // While this store holds it, the directory is refused to any other holder.
  int again = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  EXPECT_NE(::flock(again, LOCK_EX | LOCK_NB), 0);
  ::close(again);
}

TEST_F(PrefsTest, TheLockFollowsADirectoryRemovedWhileTheGameRuns) {
  ASSERT_TRUE(eng::Prefs::open(dir));
  eng::Prefs::setInt("totalCoins", 2795);
  eng::Prefs::setInt("character1_unlocked", 1);
  ASSERT_TRUE(eng::Prefs::flush());

  // Removed, and nobody else about: the next save makes it again, locks it and saves every
  // value there, not only the one that changed.
  fs::remove_all(dir);
  // Changing one key is enough to make a save due. The two values set earlier are already saved as
  // far as the store knows, so finding them in the new file shows that the whole store was
  // written.
  eng::Prefs::setInt("highscore", 500);
  {
    eng::LogCapture log;
    ASSERT_TRUE(eng::Prefs::flush());
    EXPECT_TRUE(log.contains("was removed or replaced while the game ran"));
  }
  // The lock taken at the start belonged to the removed directory. A directory made again under
  // the same path is a new object, so it needs a lock of its own, and this fresh descriptor tests
  // for that.
  int other = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << "the new directory is locked";
  ::close(other);
  EXPECT_EQ(parsed(readAll(eng::Prefs::newestFile())),
            (Values{{"character1_unlocked", 1}, {"highscore", 500}, {"totalCoins", 2795}}));

  // Removed and made again by a second copy of the game, which now holds it: this one writes
  // nothing there, and says so once.
  fs::remove_all(dir);
  fs::create_directories(dir);
  writeAll(dir / "prefs.json", "{\"totalCoins\": 700}");
  other = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  {
    eng::LogCapture log;
    // Two changes with a failed flush after each: both must report failure, while the message is
    // counted once.
    eng::Prefs::setInt("highscore", 600);
    EXPECT_FALSE(eng::Prefs::flush());
    eng::Prefs::setInt("highscore", 700);
    EXPECT_FALSE(eng::Prefs::flush());
    EXPECT_EQ(log.count("another copy of the game now uses " + dir.string()), 1);
  }
  EXPECT_EQ(filesIn(dir), std::set<std::string>{"prefs.json"});
  EXPECT_EQ(readAll(dir / "prefs.json"), "{\"totalCoins\": 700}");
  ::close(other);  // the other copy ends: this one may save there again
  // No new value is set before this flush. It succeeds because the 700 refused earlier was kept as
  // pending.
  EXPECT_TRUE(eng::Prefs::flush());
  EXPECT_EQ(eng::Prefs::getInt("highscore", 0), 700);
  EXPECT_EQ(parsed(readAll(eng::Prefs::newestFile())).at("highscore"), 700);
}

// Runs `body` as another user when this process is root (whom no directory mode stops), in a
// child process; its exit status.
int asOtherUser(const fs::path& dir, const std::function<int()>& body) {
  const pid_t pid = ::fork();
  // The child leaves through _exit on every path, so it does not go back into the test runner, run
  // exit handlers or write out buffers copied from the parent.
  if (pid == 0) {
    if (::geteuid() == 0) {
      // The directory is handed over first, while the process may still do so, and the group is
      // changed before the user: once the user is no longer root, setgid would be refused.
      if (::chown(dir.c_str(), 65534, 65534) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
        ::_exit(90);
    }
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal gives 100 plus its number, 106 for an abort (signal 6), which stays
  // apart from the codes 90 to 97 used for the steps.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST_F(PrefsTest, ADamagedFileThatCannotBeKeptAsideIsNeverWrittenOverOrRemoved) {
  // Cut inside a key. Two entries before it are whole and readable, so the file is worth keeping
  // as well as salvaging.
  const std::string damaged = "{\"totalCoins\": 2795, \"character1_unlocked\": 1, \"tut";
  writeAll(dir / "prefs.json", damaged);
  ::chmod((dir / "prefs.json").c_str(), 0644);
  // An assertion failing in the child would not be recorded in the parent, so each step returns
  // its own number and the parent checks the one status.
  const int status = asOtherUser(dir, [&] {
    eng::Log::setQuiet(true);
    // Not writable at the start, writable later.
    if (::chmod(dir.c_str(), 0555) != 0) return 91;
    eng::LogCapture log;
    if (!eng::Prefs::open(dir)) return 92;
    if (!log.contains("it cannot be kept aside")) return 93;
    if (eng::Prefs::getInt("totalCoins", 0) != 2795) return 94;
    if (::chmod(dir.c_str(), 0755) != 0) return 95;
    eng::Prefs::setInt("totalCoins", 2800);
    if (!eng::Prefs::flush()) return 96;
    // A second save would normally remove prefs.json, as two generations then supersede it. Here
    // the file is damaged and has not been set aside, so it must outlast both saves.
    eng::Prefs::setInt("totalCoins", 2810);
    if (!eng::Prefs::flush()) return 97;
    eng::Prefs::close();
    return 0;
  });
  ASSERT_EQ(status, 0);
  EXPECT_EQ(readAll(dir / "prefs.json"), damaged) << "the only copy, as it was";
  // The next start, with the directory writable, keeps it aside at last.
  ASSERT_TRUE(eng::Prefs::open(dir));
  // 2810 comes from the newest generation. The damaged file still says 2795, and that must not
  // replace the later value.
  EXPECT_EQ(eng::Prefs::getInt("totalCoins", 0), 2810);
  EXPECT_EQ(eng::Prefs::getInt("character1_unlocked", 0), 1);
  EXPECT_FALSE(fs::exists(dir / "prefs.json"));
  ASSERT_EQ(countStartingWith(dir, "prefs.json.corrupt-"), 1u);
}

TEST_F(PrefsTest, AFullDiskKeepsTheLastGoodGenerationAndTheNextChanceSaves) {
  const fs::path mount = dir / "small";
  fs::create_directories(mount);
  // The mount is tried only when the process is root, because || stops at the first true
  // condition; a failed mount leads to the same skip.
  if (::geteuid() != 0 ||
      std::system(
          ("mount -t tmpfs -o size=64k tmpfs '" + mount.string() + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "a small tmpfs needs root and a system that lets it mount one";
  // Unmounts from a destructor so that an ASSERT leaving the test early still triggers it.
  struct Unmount {
    fs::path at;
    ~Unmount() { std::system(("umount '" + at.string() + "'").c_str()); }
  } unmount{mount};
  // The store gets a subdirectory of the mount, so the filler uses up the same disk without
  // appearing among the store's files.
  const fs::path data = mount / "data";
  ASSERT_TRUE(eng::Prefs::open(data));
  eng::Prefs::setInt("totalCoins", 2795);
  ASSERT_TRUE(eng::Prefs::flush());
  // Fill the rest of the disk.
  {
    std::ofstream fill(mount / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    // Up to 64 blocks of 4096 bytes are 256 KiB, four times the size of the mount, so the disk
    // fills first and the failed stream ends the loop.
    for (int i = 0; i < 64 && fill; ++i) fill << block;
  }
  eng::LogCapture log;
  for (int i = 0; i < 100; ++i) eng::Prefs::setInt("k" + std::to_string(i), i);
  eng::Prefs::setInt("totalCoins", 2800);
  EXPECT_FALSE(eng::Prefs::flush());
  EXPECT_FALSE(eng::Prefs::flush());
  EXPECT_EQ(log.count("failed (No space left on device)"), 1) << "said once";
  EXPECT_TRUE(eng::Prefs::pending());
  ASSERT_EQ(generations(data).size(), 1u);
  // The failed saves must leave the earlier file complete: it still holds 2795 while 2800 waits in
  // memory.
  EXPECT_EQ(parsed(readAll(generations(data).begin()->second)).at("totalCoins"), 2795);
  EXPECT_EQ(countStartingWith(data, "prefs.json.tmp"), 0u) << "no temporary left behind";
  fs::remove(mount / "filler");
  EXPECT_TRUE(eng::Prefs::flush());
  EXPECT_TRUE(log.contains("saved again to"));
  ASSERT_TRUE(eng::Prefs::open(data));
  EXPECT_EQ(eng::Prefs::getInt("totalCoins", 0), 2800);
  // The last of the hundred keys set while the disk was full, read back from the file: the values
  // waited through both failures without being set again.
  EXPECT_EQ(eng::Prefs::getInt("k99", 0), 99);
  // The unmount runs when this function returns, before the fixture's destructor would close the
  // store. A directory still held open inside the mount would make umount fail as busy, so the
  // store is closed here.
  eng::Prefs::close();
}
#endif

}  // namespace
