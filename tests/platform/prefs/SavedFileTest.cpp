// The safe-save machinery used by another saved file than the saved values: its own
// generations beside prefs', the data directory's one lock, its own judgement of its text.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "platform/log/Log.h"
#include "platform/prefs/DirectoryLock.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/SavedFile.h"
#include "tests/support/TestDirs.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> filesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// A made-up file format for the test: "runs <n>\n" lines ending in "end\n".
std::string problemIn(const std::string& text) {
  return text.size() >= 4 && text.compare(text.size() - 4, 4, "end\n") == 0 ? "" : "no end line";
}

TEST(SavedFile, AnotherSavedFileKeepsItsOwnGenerationsBesideTheSavedValues) {
  eng::Log::setQuiet(true);
  const fs::path dir = testing_support::freshDir("saved-file");
  ASSERT_TRUE(eng::Prefs::open(dir));
  eng::Prefs::setInt("totalCoins", 2795);
  ASSERT_TRUE(eng::Prefs::flush());
  {
    eng::SavedFile runs(eng::Prefs::directory(), "ghosts", 1 << 16, eng::Prefs::directoryLock(),
                        "Recorded runs");
    const eng::SavedFile::Found none = runs.load(problemIn);
    EXPECT_FALSE(none.good);
    EXPECT_TRUE(none.damaged.empty());
    ASSERT_TRUE(runs.save("runs 1\nend\n"));
    ASSERT_TRUE(runs.save("runs 2\nend\n"));
    ASSERT_TRUE(runs.save("runs 3\nend\n"));
    EXPECT_EQ(runs.saves(), 3u);
    EXPECT_EQ(runs.newest().filename().string().rfind("ghosts.3.", 0), 0u);
    EXPECT_FALSE(runs.save(std::string(1 << 17, 'x'))) << "never more than a start reads";
  }
  eng::Prefs::setInt("totalCoins", 2800);
  ASSERT_TRUE(eng::Prefs::flush());
  std::set<std::string> names = filesIn(dir);
  EXPECT_EQ(names.size(), 4u) << "two generations of each";
  int ghosts = 0;
  for (const std::string& n : names) ghosts += n.rfind("ghosts.", 0) == 0;
  EXPECT_EQ(ghosts, 2);
  ASSERT_TRUE(eng::Prefs::open(dir));
  EXPECT_EQ(eng::Prefs::getInt("totalCoins", 0), 2800) << "the saved values never read them";

  // The newest damaged: reported, kept aside, and handed back beside the good one before it.
  eng::SavedFile runs(eng::Prefs::directory(), "ghosts", 1 << 16, eng::Prefs::directoryLock(),
                      "Recorded runs");
  std::ofstream(dir /
                eng::SavedFile::generationName("ghosts", 4, eng::SavedFile::checksum("runs 4\nen")))
      << "runs 4\nen";
  eng::LogCapture log;
  const eng::SavedFile::Found found = runs.load(problemIn);
  ASSERT_TRUE(found.good);
  EXPECT_EQ(found.good->text, "runs 3\nend\n");
  ASSERT_EQ(found.damaged.size(), 1u);
  EXPECT_EQ(found.damaged[0].text, "runs 4\nen");
  EXPECT_TRUE(log.contains("Recorded runs: "));
  EXPECT_TRUE(log.contains("is not a sound saved file (no end line)"));
  EXPECT_TRUE(runs.save("runs 5\nend\n"));
  EXPECT_EQ(runs.newest().filename().string().rfind("ghosts.5.", 0), 0u)
      << "the damaged file's number is not used again";
  eng::Prefs::close();
  eng::Log::setQuiet(false);
}

}  // namespace
