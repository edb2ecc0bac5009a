// A save stopped right after each of its steps, as a crash or a kill would stop it: the next
// start reads the old values or the new ones, never less, sets nothing aside, and saves again.
// Both for a save beside an earlier generation and for the very first save that carries an
// earlier version's single prefs.json over.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/SavedFile.h"
#include "tests/support/TestDirs.h"

namespace {

namespace fs = std::filesystem;
using Step = eng::SavedFile::Step;
using Values = std::map<std::string, int>;

const Values kOld = {{"character1_unlocked", 1}, {"highscore", 500}, {"totalCoins", 2795}};
const Values kNew = {{"character1_unlocked", 1}, {"highscore", 900}, {"totalCoins", 3100}};

Values storeValues() { return Values(eng::Prefs::values().begin(), eng::Prefs::values().end()); }
void set(const Values& v) {
  for (const auto& [k, x] : v) eng::Prefs::setInt(k, x);
}

// "prefs.1.<crc>.json" as "prefs.1", temporaries as "prefs.json.tmp-*", in name order.
std::string listing(const fs::path& dir) {
  std::set<std::string> names;
  for (auto& e : fs::directory_iterator(dir)) {
    std::string n = e.path().filename().string();
    if (n.rfind("prefs.json.tmp-", 0) == 0) {
      n = "prefs.json.tmp-* (" + std::to_string(fs::file_size(e.path())) + " B)";
    } else if (n != "prefs.json") {
      n = n.substr(0, n.find('.', 6));
    }
    names.insert(n);
  }
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

#if GTEST_HAS_DEATH_TEST

TEST(SaveCrashPoints, AStopAfterAnyStepLeavesTheOldOrTheNewValuesForTheNextStart) {
  eng::Log::setQuiet(true);
  struct Point {
    Step step;
    const Values& next;  // what the next start reads
  };
  const Point points[] = {{Step::Write, kOld},         {Step::Flush, kOld},
                          {Step::Sync, kOld},          {Step::Rename, kNew},
                          {Step::DirectorySync, kNew}, {Step::RemoveOld, kNew}};
  std::printf("| stopped right after | from | files the stop left | the next start reads |\n");
  for (const bool fromSingleFile : {false, true}) {
    for (const Point& p : points) {
      const std::string name = eng::SavedFile::stepName(p.step);
      SCOPED_TRACE(name + (fromSingleFile ? ", carrying prefs.json over" : ", steady"));
      const fs::path dir = testing_support::freshDir("crash-" + name);
      if (fromSingleFile) {
        std::ofstream(dir / "prefs.json") << "{\n  \"character1_unlocked\": 1,\n  \"highscore\": "
                                             "500,\n  \"totalCoins\": 2795\n}\n";
      } else {
        // Two generations, as every save after the first leaves them.
        ASSERT_TRUE(eng::Prefs::open(dir));
        set({{"character1_unlocked", 1}, {"highscore", 100}, {"totalCoins", 700}});
        ASSERT_TRUE(eng::Prefs::flush());
        set(kOld);
        eng::Prefs::close();
      }
      EXPECT_EXIT(
          {
            eng::Prefs::open(dir);
            eng::SavedFile::stopAfter(p.step, 1);
            set(kNew);
            eng::Prefs::flush();
            std::exit(0);  // not reached
          },
          testing::KilledBySignal(SIGKILL), "");
      const std::string left = listing(dir);
      eng::LogCapture log;
      ASSERT_TRUE(eng::Prefs::open(dir));
      EXPECT_EQ(storeValues(), p.next);
      for (const eng::LogLine& line : log.lines()) ADD_FAILURE() << "reported: " << line.text;
      for (auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos)
            << "the start removes what the stop left half written";
      set({{"totalCoins", 3200}});
      ASSERT_TRUE(eng::Prefs::flush());
      ASSERT_TRUE(eng::Prefs::open(dir));
      EXPECT_EQ(eng::Prefs::getInt("totalCoins", 0), 3200) << "and saves again";
      eng::Prefs::close();
      std::printf("| %s | %s | %s | the %s values |\n", name.c_str(),
                  fromSingleFile ? "prefs.json" : "prefs.1, prefs.2", left.c_str(),
                  &p.next == &kOld ? "old" : "new");
    }
  }
  eng::Log::setQuiet(false);
}

#endif

}  // namespace
