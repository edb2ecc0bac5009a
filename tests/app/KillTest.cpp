// The game stopped while it saves, through the built game: a replay makes it save often (a
// first start, purchases and selections in the shop, the sound switch, the end of runs).
//
// SaveCrashPoints stops it right after each step of a save in turn (the game kills itself
// there: STAMPEDE_SAVE_STOP), once for the first save, which carries an earlier version's
// prefs.json over, and once for a later one. What the next start reads must be exactly the
// values before that save (stopped before its rename) or after it (stopped after), never less.
//
// KillWhileSaving kills it with SIGKILL from outside at random moments (after a random frame of
// the replay's first 88, up to 0.24 s later), with every step of a save slowed
// (STAMPEDE_SAVE_PAUSE_MS) so that the kills land inside saves, and shows where they landed from
// what each left in the data directory: a temporary file (inside a save, before its rename),
// three generations (after a rename, before the old one's removal), or neither. It fails unless
// kills landed in both windows inside a save. Every start after a kill must read the
// old or the new values of the save it cut: what the last frame the game finished had saved, or
// what the frame it was in saved (a run of the same launch shows that, since the game repeats).
// STAMPEDE_KILLS sets how many kills (16 by default).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/SavedFile.h"
#include "tests/app/GameProcess.h"
#include "tests/support/TestDirs.h"

namespace fs = std::filesystem;
using app_test::TraceTable;

namespace {

// What a start reads from `data` (the game's own reader, as its next start runs it), as the
// trace's "saved" column writes it; `reported` tells whether the start had anything to say.
std::string startReads(const fs::path& data, bool& reported) {
  eng::Log::setQuiet(true);
  eng::LogCapture log;
  std::string out;
  if (!eng::Prefs::open(data)) return "(locked)";
  for (const auto& [k, v] : eng::Prefs::values())
    out += (out.empty() ? "" : " ") + k + "=" + std::to_string(v);
  reported = !log.lines().empty();
  // Closed without a save: the data directory stays as the kill left it.
  eng::Prefs::close();
  eng::Log::setQuiet(false);
  return out;
}

int count(const fs::path& dir, const std::string& part) {
  int n = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    n += e.path().filename().string().find(part) != std::string::npos;
  return n;
}
int generations(const fs::path& dir) {
  int n = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    n += name.rfind("prefs.", 0) == 0 && name != "prefs.json" &&
         name.find(".tmp-") == std::string::npos && name.find(".corrupt-") == std::string::npos;
  }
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

// Starts the game in `dir`, waits until its trace holds `frames` rows, `extraMs` more, and kills
// it with SIGKILL; false (with its error output) when it ended before. Timed by the game's own
// frames, so that a slower build is killed at the same point of its replay.
bool killAtFrame(const fs::path& dir, const std::vector<std::string>& args,
                 const std::vector<std::string>& env, size_t frames, int extraMs,
                 std::string& err) {
  fs::remove(dir / "t.csv");
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    for (const std::string& e : env) ::putenv(::strdup(e.c_str()));
    const int out = ::open("game.stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int error = ::open("game.stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(error, 2);
    std::vector<char*> argv{::strdup(STAMPEDE_EXE)};
    for (const std::string& a : args) argv.push_back(::strdup(a.c_str()));
    argv.push_back(nullptr);
    ::execv(STAMPEDE_EXE, argv.data());
    ::_exit(127);
  }
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 12000; ++i) {  // a minute at most
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    const std::string trace = app_test::readFile(dir / "t.csv");
    if (static_cast<size_t>(std::count(trace.begin(), trace.end(), '\n')) > frames) break;
    ::usleep(5000);
  }
  if (!ended) {
    ::usleep(static_cast<useconds_t>(extraMs) * 1000);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  err = app_test::readFile(dir / "game.stderr");
  return !ended && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

std::vector<std::string> launch(int seed, const std::string& seconds) {
  return {"--headless", "--seed",   std::to_string(seed), "--data-dir", "data", "--seconds",
          seconds,      "--replay", "r.replay",           "--trace",    "t.csv"};
}

// A fresh install with coins to spend (an earlier version's single file), so that the shop's
// purchases save too.
const char* kInstall = "{\"totalCoins\": 9000}\n";
const char* kInstallSaved = "totalCoins=9000";

void freshData(const fs::path& dir) {
  fs::remove_all(dir / "data");
  fs::create_directories(dir / "data");
  app_test::writeFile(dir / "data" / "prefs.json", kInstall);
}

TEST(SaveCrashPoints, AStopRightAfterEachStepOfASaveLeavesTheOldOrTheNewValues) {
  const fs::path dir = testing_support::freshDir("app-crashpoints");
  app_test::writeFile(dir / "r.replay", savingReplay());
  // The launch without a stop: the values after each of its saves, in order.
  freshData(dir);
  const app_test::GameRun whole = app_test::runGame(dir, launch(7, "4"));
  ASSERT_EQ(whole.exitCode, 0) << whole.err;
  TraceTable t;
  std::string error;
  ASSERT_TRUE(t.load(dir / "t.csv", error)) << error;
  std::vector<std::string> after = {kInstallSaved};  // after[k]: once save k is done
  for (size_t i = 0; i < t.rows(); ++i)
    if (t.text(i, "saved") != after.back()) after.push_back(t.text(i, "saved"));
  ASSERT_GT(after.size(), 6u) << "the replay saves often";

  struct Point {
    eng::SavedFile::Step step;
    bool renamed;  // the new generation has its name: the next start reads it
  };
  const Point points[] = {
      {eng::SavedFile::Step::Write, false},        {eng::SavedFile::Step::Flush, false},
      {eng::SavedFile::Step::Sync, false},         {eng::SavedFile::Step::Rename, true},
      {eng::SavedFile::Step::DirectorySync, true}, {eng::SavedFile::Step::RemoveOld, true}};
  std::string table =
      "| stopped right after | save | left in the data directory | the next start read |\n";
  for (const unsigned save : {1u, 5u}) {
    for (const Point& p : points) {
      const std::string name = eng::SavedFile::stepName(p.step);
      SCOPED_TRACE(name + " of save " + std::to_string(save));
      freshData(dir);
      const app_test::GameRun stopped = app_test::runGame(
          dir, launch(7, "4"), {"STAMPEDE_SAVE_STOP=" + name + "@" + std::to_string(save)});
      EXPECT_TRUE(stopped.exitCode == 137 || stopped.exitCode == -1)
          << "it stopped there, as a kill would stop it: " << stopped.exitCode << stopped.err;
      std::set<std::string> names;  // in name order
      for (const auto& e : fs::directory_iterator(dir / "data")) {
        const std::string n = e.path().filename().string();
        names.insert(n.find(".tmp-") != std::string::npos ? "a temporary file"
                     : n == "prefs.json"                  ? n
                                         : "generation " + n.substr(6, n.find('.', 6) - 6));
      }
      std::string left;
      for (const std::string& n : names) left += (left.empty() ? "" : ", ") + n;
      bool reported = false;
      const std::string read = startReads(dir / "data", reported);
      EXPECT_EQ(read, after[p.renamed ? save : save - 1]);
      table += "| " + name + " | " + std::to_string(save) + " | " + left + " | " +
               (read == after[save - 1] ? "the values before the save"
                : read == after[save]   ? "the values after it"
                                        : "OTHER VALUES") +
               " |\n";
      EXPECT_FALSE(reported) << "nothing to report, nothing set aside";
      EXPECT_EQ(count(dir / "data", ".corrupt-"), 0);
      // And the game starts from it and saves again.
      const app_test::GameRun next = app_test::runGame(dir, launch(8, "1"));
      EXPECT_EQ(next.exitCode, 0) << next.err;
      EXPECT_EQ(next.err.find("Saved values"), std::string::npos) << next.err;
    }
  }
  std::printf("%s", table.c_str());
}

TEST(KillWhileSaving, KillsLandInsideSavesAndEveryRestartReadsTheOldOrTheNewValues) {
  const char* env = std::getenv("STAMPEDE_KILLS");
  const int kills = env ? std::atoi(env) : 16;
  const fs::path dir = testing_support::freshDir("app-kills");
  const fs::path reference = dir / "reference";
  fs::create_directories(reference);
  app_test::writeFile(dir / "r.replay", savingReplay());
  app_test::writeFile(reference / "r.replay", savingReplay());
  // Every step of a save slowed by this much: most of the game's time goes into saving.
  const std::vector<std::string> slow = {"STAMPEDE_SAVE_PAUSE_MS=40"};
  std::mt19937 random(2024);
  // Killed after a frame from the first start's to the last press of the sound switch (frames 0
  // to 87: a save every third frame), and up to one slowed save's time later.
  std::uniform_int_distribution<size_t> frame(0, 87);
  std::uniform_int_distribution<int> extra(0, 240);
  int beforeRename = 0, beforeRemoval = 0, betweenSaves = 0, cutFrames = 0, firstStarts = 0;
  std::string left;  // what the last kill left for the next start
  for (int k = 0; k < kills; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k + 1));
    if (k % 8 == 0) {
      freshData(dir);
      left = kInstallSaved;
      ++firstStarts;
    }
    // The data as this launch found it, for the run that shows what its frames saved.
    fs::remove_all(reference / "data");
    fs::copy(dir / "data", reference / "data", fs::copy_options::recursive);
    const int seed = 100 + k;
    std::string err;
    const size_t at = frame(random);
    const int later = extra(random);
    ASSERT_TRUE(killAtFrame(dir, launch(seed, "100000"), slow, at, later, err))
        << "the game ended before it was killed: " << err;
    TraceTable t;
    std::string error;
    ASSERT_TRUE(t.load(dir / "t.csv", error, true)) << error;

    // Where the kill landed, from what it left.
    const bool temporary = count(dir / "data", ".tmp-") > 0;
    const bool threeGenerations = generations(dir / "data") > 2;
    beforeRename += temporary;
    beforeRemoval += threeGenerations;
    betweenSaves += !temporary && !threeGenerations;

    bool reported = false;
    const std::string read = startReads(dir / "data", reported);
    EXPECT_FALSE(reported) << "a start after a kill has nothing to report";
    EXPECT_EQ(count(dir / "data", ".corrupt-"), 0) << "nothing set aside";
    // The old values: what the last frame the game finished had saved.
    const std::string old = t.rows() > 0 ? t.text(t.rows() - 1, "saved") : left;
    if (temporary) {
      EXPECT_EQ(read, old) << "a save cut before its rename leaves the old values";
    }
    if (read != old) {
      // Killed inside a frame after its save's rename: the next start must then read exactly
      // that frame's save, which a run of the same launch from the same data shows.
      ++cutFrames;
      const std::string seconds = std::to_string((t.rows() + 2) / 60.0 + 0.001);
      const app_test::GameRun again = app_test::runGame(reference, launch(seed, seconds));
      ASSERT_EQ(again.exitCode, 0) << again.err;
      TraceTable r;
      ASSERT_TRUE(r.load(reference / "t.csv", error)) << error;
      ASSERT_GT(r.rows(), t.rows());
      for (size_t i = 0; i < t.rows(); ++i)
        ASSERT_EQ(r.text(i, "saved"), t.text(i, "saved"))
            << "the launch did not repeat at row " << i;
      EXPECT_EQ(read, r.text(t.rows(), "saved"))
          << "the next start reads neither the last frame's save nor the next one's";
    }
    left = read;
  }
  std::printf(
      "kills: %d; inside a save before its rename: %d, after its rename before the old "
      "generation's removal: %d, between saves: %d; %d restarts read the save of a frame cut "
      "short; %d first starts\n",
      kills, beforeRename, beforeRemoval, betweenSaves, cutFrames, firstStarts);
  EXPECT_GT(beforeRename, 0) << "no kill landed inside a save before its rename";
  EXPECT_GT(beforeRemoval, 0) << "no kill landed between a rename and the old one's removal";
}

}  // namespace
