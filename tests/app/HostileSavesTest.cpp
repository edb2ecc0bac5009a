// Saved files damaged, replaced and starved of room, through the built game: a file played by
// the autopilot, cut at every tenth of its length, with a byte-order mark, as UTF-16, with
// duplicate keys, a FIFO in its place, a data directory not writable at the start and writable
// later, a disk that fills up while the game runs, the data directory removed while it runs,
// and a file grown to the size limit. Each case checks what the game keeps, and the test
// prints a table of what it said and kept (the reliability docs show it). The cases that need
// root (another user, a small tmpfs) are left out, and say so, without it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "tests/app/GameProcess.h"
#include "tests/support/TestDirs.h"

namespace fs = std::filesystem;
using Values = std::map<std::string, int>;

namespace {

Values parsed(const std::string& text) {
  Values v;
  const nlohmann::json j = nlohmann::json::parse(text);
  for (auto& [k, x] : j.items()) v[k] = x.get<int>();
  return v;
}

// What the next start reads from `data`: the game's own reader, as its start runs it.
Values nextStartReads(const fs::path& data) {
  eng::Log::setQuiet(true);
  Values v;
  if (eng::Prefs::open(data)) v = Values(eng::Prefs::values().begin(), eng::Prefs::values().end());
  eng::Prefs::close();
  eng::Log::setQuiet(false);
  return v;
}

std::vector<fs::path> generationsIn(const fs::path& data) {
  std::vector<fs::path> g;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(data, ec)) {
    const std::string n = e.path().filename().string();
    if (n.rfind("prefs.", 0) == 0 && n != "prefs.json" && n.find(".tmp-") == std::string::npos &&
        n.find(".corrupt-") == std::string::npos)
      g.push_back(e.path());
  }
  std::sort(g.begin(), g.end(), [](const fs::path& a, const fs::path& b) {
    return std::stoull(a.filename().string().substr(6)) <
           std::stoull(b.filename().string().substr(6));
  });
  return g;
}

std::string utf16(const std::string& text) {
  std::string out = "\xFF\xFE";
  for (char c : text) out += std::string{c, '\0'};
  return out;
}

// The game in the background on `dir`; stopped with SIGINT (it saves and ends) by stop().
struct Background {
  fs::path dir;
  pid_t pid = -1;
  Background(const fs::path& d, const std::string& args, const std::string& as = "") : dir(d) {
    for (const char* f : {"bg.csv", "bg.err", "bg.out"}) fs::remove(dir / f);
    const std::string cmd = "cd '" + dir.string() + "' && { " + as + " '" STAMPEDE_EXE "' " + args +
                            " --trace bg.csv >bg.out 2>bg.err & echo $! >bg.pid; }";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    pid = std::stoi(app_test::readFile(dir / "bg.pid"));
  }
  int stop() {
    ::kill(pid, SIGINT);
    for (int i = 0; i < 1200 && ::kill(pid, 0) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return ::kill(pid, 0) == 0 ? -1 : 0;
  }
  std::string err() const { return app_test::readFile(dir / "bg.err"); }
  bool says(const std::string& what) const { return err().find(what) != std::string::npos; }
  // Up and playing: its trace has passed the loading scene.
  bool running() const {
    return app_test::readFile(dir / "bg.csv").find("OnOpeningScene") != std::string::npos;
  }
};

// Polls `done` for up to a minute (a sanitizer build on a busy machine starts slowly).
bool waitUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 2400; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return done();
}

// The first line of the game's report on its saved values, cut for a table cell.
std::string said(const std::string& err) {
  const size_t at = err.find("Saved values: ");
  if (at == std::string::npos) return "nothing";
  std::string line = err.substr(at + 14, err.find('\n', at) - at - 14);
  for (const char* dir : {"data/", "small/"})
    for (size_t p; (p = line.find(dir)) != std::string::npos;)
      line.erase(p, std::string(dir).size());
  if (line.size() > 110) line = line.substr(0, 107) + "...";
  for (char& c : line)
    if (c == '|') c = '/';
  return line;
}

struct Row {
  std::string what, said, kept;
};

// The values the game had saved at the end of its trace ("saved": "key=value ...").
Values lastSaved(const fs::path& trace) {
  app_test::TraceTable t;
  std::string error;
  Values v;
  EXPECT_TRUE(t.load(trace, error, true)) << error;
  if (t.rows() == 0) return v;
  std::istringstream cells(t.text(t.rows() - 1, "saved"));
  std::string item;
  while (cells >> item) {
    const size_t eq = item.rfind('=');
    v[item.substr(0, eq)] = std::stoi(item.substr(eq + 1));
  }
  return v;
}

// For a game that played on: "every value it had (N)" when the next start reads them all.
std::string keptByGame(const Values& read, const Values& had) {
  auto at = [&](const char* k) {
    return read.count(k) ? std::to_string(read.at(k)) : std::string("-");
  };
  Values a = read, b = had;
  a.erase("review");  // a start after it counts itself
  b.erase("review");
  return std::string(a == b ? "every value the game had at its end (" + std::to_string(had.size()) +
                                  ")"
                            : "NOT all the game had") +
         " | " + at("totalCoins") + " | " + at("character1_unlocked") + " | " + at("highscore");
}

std::string keptText(const Values& read, const Values& played) {
  int same = 0;
  for (const auto& [k, v] : played) same += k != "review" && read.count(k) && read.at(k) == v;
  auto at = [&](const char* k) {
    return read.count(k) ? std::to_string(read.at(k)) : std::string("-");
  };
  return std::to_string(same) + " of " + std::to_string(played.size() - played.count("review")) +
         " | " + at("totalCoins") + " | " + at("character1_unlocked") + " | " + at("highscore");
}

TEST(AppHostileSaves, EveryCaseKeepsWhatCanBeReadAndTheTableSaysWhat) {
  const fs::path dir = testing_support::freshDir("app-hostile-saves");
  const fs::path data = dir / "data";
  // A played file: a player's coins, an unlock and a high score, then four minutes of the
  // autopilot roaming (runs, the shop, missions, best runs, the settings).
  fs::create_directories(data);
  app_test::writeFile(data / "prefs.json",
                      "{\"character1_unlocked\": 1, \"highscore\": 500, \"totalCoins\": 2795}\n");
  const app_test::GameRun play =
      app_test::runGame(dir, {"--headless", "--autopilot", "--roam", "--seed", "3", "--seconds",
                              "240", "--data-dir", "data"});
  ASSERT_EQ(play.exitCode, 0) << play.err;
  const std::vector<fs::path> gens = generationsIn(data);
  ASSERT_EQ(gens.size(), 2u);
  const std::string newest = app_test::readFile(gens[1]), previous = app_test::readFile(gens[0]);
  const Values played = parsed(newest), before = parsed(previous);
  ASSERT_GT(played.size(), 20u);
  const fs::path stash = dir / "played";
  fs::remove_all(stash);
  fs::copy(data, stash);

  std::vector<Row> rows;
  // Starts the game once on `data` as a case left it; what the next start reads after it.
  auto start = [&](const std::string& what, Values& read, const std::string& as = "") {
    const std::string cmd = "cd '" + dir.string() + "' && " + as + " timeout 60 '" STAMPEDE_EXE +
                            "' --headless --seconds 1 --data-dir data >game.out 2>game.err";
    const int status = std::system(cmd.c_str());
    EXPECT_EQ(status, 0) << what << ": " << app_test::readFile(dir / "game.err");
    read = nextStartReads(data);
    rows.push_back({what, said(app_test::readFile(dir / "game.err")), keptText(read, played)});
    return app_test::readFile(dir / "game.err");
  };
  auto fresh = [&](bool withGenerations) {
    fs::remove_all(data);
    if (withGenerations) {
      fs::copy(stash, data);
    } else {
      fs::create_directories(data);
    }
  };
  // Every value read is the played file's, or the generation's before it.
  auto fromEither = [&](const Values& read, bool previousToo) {
    for (const auto& [k, v] : read) {
      if (k == "review") continue;
      const bool p = played.count(k) && played.at(k) == v;
      const bool b = previousToo && before.count(k) && before.at(k) == v;
      EXPECT_TRUE(p || b) << k << "=" << v;
    }
  };

  for (int tenth = 1; tenth <= 9; ++tenth) {
    SCOPED_TRACE("cut at " + std::to_string(tenth * 10) + " %");
    fresh(true);
    app_test::writeFile(gens[1], newest.substr(0, newest.size() * tenth / 10));
    Values read;
    start("newest generation cut at " + std::to_string(tenth * 10) + " %", read);
    fromEither(read, true);
    for (const auto& [k, v] : before) EXPECT_TRUE(read.count(k)) << k << " lost";
  }
  for (int tenth = 1; tenth <= 9; tenth += 4) {
    SCOPED_TRACE("alone, cut at " + std::to_string(tenth * 10) + " %");
    fresh(false);
    const std::string cut = newest.substr(0, newest.size() * tenth / 10);
    app_test::writeFile(data / "prefs.json", cut);
    Values read;
    start("an earlier version's prefs.json alone, cut at " + std::to_string(tenth * 10) + " %",
          read);
    for (const auto& [k, v] : played) {
      const std::string line = "\"" + k + "\": " + std::to_string(v);
      const size_t at = cut.find(line);
      if (at != std::string::npos && at + line.size() < cut.size() && k != "review") {
        EXPECT_EQ(read.count(k), 1u) << k << " was whole in the file";
      }
    }
  }
  {
    fresh(false);
    app_test::writeFile(data / "prefs.json", "\xEF\xBB\xBF" + newest);
    Values read;
    start("prefs.json with a byte-order mark", read);
    fromEither(read, false);
    EXPECT_EQ(read.size(), played.size());
  }
  {
    fresh(false);
    app_test::writeFile(data / "prefs.json", utf16(newest));
    Values read;
    start("prefs.json in UTF-16", read);
    fromEither(read, false);
    EXPECT_EQ(read.size(), played.size());
  }
  {
    fresh(false);
    std::string dup = newest;
    dup.insert(dup.rfind('}'), ",\n  \"character1_unlocked\": 0,\n  \"totalCoins\": -5\n");
    dup.erase(dup.rfind("\n,"), 1);
    app_test::writeFile(data / "prefs.json", dup);
    Values read;
    start("prefs.json with \"character1_unlocked\": 0 and \"totalCoins\": -5 again", read);
    EXPECT_EQ(read.at("character1_unlocked"), 1) << "the unlock";
    EXPECT_EQ(read.at("totalCoins"), played.at("totalCoins")) << "the larger balance";
  }
  {
    fresh(false);
    app_test::writeFile(data / "prefs.json", "{\"totalCoins\": -40, \"highscore\": 500}\n");
    Values read;
    start("prefs.json with a balance of -40", read);
    EXPECT_EQ(read.at("totalCoins"), 700) << "an empty balance, topped up";
  }
  {
    fresh(true);
    fs::remove(gens[1]);
    ASSERT_EQ(::mkfifo(gens[1].c_str(), 0644), 0);
    Values read;
    const std::string err = start("a FIFO in the newest generation's place", read);
    EXPECT_NE(err.find("is a FIFO"), std::string::npos) << err;
    EXPECT_EQ(read.at("totalCoins"), before.at("totalCoins")) << "the generation before it";
  }
  {
    fresh(false);
    ASSERT_EQ(::mkfifo((data / "prefs.json").c_str(), 0644), 0);
    Values read;
    start("a FIFO as prefs.json, alone", read);
    EXPECT_EQ(read.at("totalCoins"), 700) << "a fresh start";
  }

  if (::geteuid() == 0) {
    // Not writable at the start (for a player who is not root), writable while the game runs.
    fresh(false);
    const std::string damaged = newest.substr(0, newest.size() - 12);  // its last entry cut
    app_test::writeFile(data / "prefs.json", damaged);
    ASSERT_EQ(::chown(data.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown((data / "prefs.json").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(data.c_str(), 0555), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
    Background game(dir, "--headless --autopilot --roam --seed 4 --seconds 100000 --data-dir data",
                    "setpriv --reuid=65534 --regid=65534 --clear-groups");
    EXPECT_TRUE(waitUntil([&] { return game.running(); }));
    EXPECT_TRUE(game.says("cannot write a temporary file")) << "its saves fail at first";
    ASSERT_EQ(::chmod(data.c_str(), 0755), 0);
    EXPECT_TRUE(waitUntil([&] { return game.says("saved again"); }));
    EXPECT_EQ(game.stop(), 0);
    EXPECT_EQ(app_test::readFile(data / "prefs.json"), damaged) << "never written over";
    EXPECT_NE(game.err().find("it cannot be kept aside"), std::string::npos) << game.err();
    EXPECT_EQ(game.err().find("removed or replaced"), std::string::npos) << game.err();
    EXPECT_FALSE(generationsIn(data).empty()) << "saved once the directory was writable";
    Values read;
    start(
        "a damaged prefs.json in a directory not writable at the start, writable later: "
        "the next start",
        read);
    rows.back().said = said(game.err()) + "; then " + rows.back().said;
    EXPECT_FALSE(fs::exists(data / "prefs.json")) << "kept aside by the next start";
    EXPECT_EQ(read.count("character1_unlocked") ? read.at("character1_unlocked") : 0, 1);
    rows.back().kept = keptByGame(read, lastSaved(dir / "bg.csv"));
    ::chmod(dir.c_str(), 0755);
  } else {
    rows.push_back({"a directory not writable at the start", "(not run: needs root)", "| | |"});
  }

  const fs::path small = dir / "small";
  fs::create_directories(small);
  if (::geteuid() == 0 &&
      std::system(
          ("mount -t tmpfs -o size=64k tmpfs '" + small.string() + "' 2>/dev/null").c_str()) == 0) {
    fs::copy(stash, small / "data");
    {
      std::ofstream fill(small / "filler", std::ios::binary);
      const std::string block(1024, 'x');
      for (int i = 0; i < 64 && fill; ++i) fill << block;
    }
    Background game(
        dir, "--headless --autopilot --roam --seed 5 --seconds 100000 --data-dir small/data");
    EXPECT_TRUE(waitUntil([&] { return game.says("No space left on device"); }));
    const std::vector<fs::path> during = generationsIn(small / "data");
    fs::remove(small / "filler");
    EXPECT_TRUE(waitUntil([&] { return game.says("saved again"); }));
    EXPECT_EQ(game.stop(), 0);
    const std::string err = game.err();
    EXPECT_NE(err.find("No space left on device"), std::string::npos) << err;
    EXPECT_NE(err.find("saved again"), std::string::npos) << err;
    EXPECT_EQ(during.size(), 2u) << "the two generations stay while the disk is full";
    const Values read = nextStartReads(small / "data");
    rows.push_back({"the disk full while the game runs (64 KiB tmpfs), then room again", said(err),
                    keptByGame(read, lastSaved(dir / "bg.csv"))});
    EXPECT_EQ(read, lastSaved(dir / "bg.csv"));
    EXPECT_EQ(read.at("character1_unlocked"), 1);
    EXPECT_GE(read.at("totalCoins"), played.at("totalCoins"));
    std::system(("umount '" + small.string() + "'").c_str());
  } else {
    rows.push_back({"a full disk", "(not run: needs root and a tmpfs mount)", "| | |"});
  }

  {
    fresh(true);
    Background game(dir, "--headless --autopilot --roam --seed 6 --seconds 100000 --data-dir data");
    EXPECT_TRUE(waitUntil([&] { return game.running(); }));
    fs::remove_all(data);
    EXPECT_TRUE(waitUntil([&] { return game.says("was removed or replaced while the game ran"); }));
    EXPECT_EQ(game.stop(), 0);
    const Values read = nextStartReads(data);
    rows.push_back({"the data directory removed while the game runs", said(game.err()),
                    keptByGame(read, lastSaved(dir / "bg.csv"))});
    EXPECT_EQ(read, lastSaved(dir / "bg.csv"));
    EXPECT_EQ(read.at("character1_unlocked"), 1) << "every value saved again";
    EXPECT_GE(read.at("totalCoins"), played.at("totalCoins"));
  }

  {
    // Grown by 45,500 keys to 1,047,801 bytes, then played for ten minutes: the start after
    // that once refused the whole file as larger than its limit, and began again from 700 coins.
    fresh(false);
    std::string text = "{\n";
    for (int i = 0; i < 45500; ++i)
      text += "  \"padding" + std::to_string(1000000 + i) + "\": 1,\n";
    const std::string tail =
        "  \"character1_unlocked\": 1,\n  \"highscore\": 500,\n  \"totalCoins\": 5000\n}\n";
    text += "  \"" + std::string(1047801 - text.size() - tail.size() - 9, 'p') + "\": 1,\n" + tail;
    app_test::writeFile(data / "prefs.json", text);
    const app_test::GameRun r =
        app_test::runGame(dir, {"--headless", "--autopilot", "--roam", "--seed", "1", "--seconds",
                                "600", "--data-dir", "data"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("no room for the new key"), std::string::npos) << r.err;
    ASSERT_FALSE(generationsIn(data).empty());
    const fs::path last = generationsIn(data).back();
    EXPECT_LE(fs::file_size(last), eng::Prefs::kMostBytesWritten);
    const Values wrote = parsed(app_test::readFile(last));
    eng::LogCapture log;
    const Values read = nextStartReads(data);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
    EXPECT_EQ(read, wrote) << "the next start reads every value of the last save";
    EXPECT_EQ(read.at("character1_unlocked"), 1);
    rows.push_back({"1,047,801 bytes (45,500 extra keys), ten minutes played, then the next start",
                    said(r.err) + "; then nothing",
                    std::string(read == wrote ? "every value of the last save (" +
                                                    std::to_string(read.size()) + ")"
                                              : "NOT all of the last save") +
                        " | " + std::to_string(read.at("totalCoins")) + " | 1 | " +
                        std::to_string(read.at("highscore"))});
  }

  std::printf("\nplayed: %zu values (coins %d, character1_unlocked %d, high score %d)\n",
              played.size(), played.at("totalCoins"), played.at("character1_unlocked"),
              played.at("highscore"));
  std::printf("| case | what the game said | values kept | coins | unlock | high score |\n");
  std::printf("| --- | --- | --- | --- | --- | --- |\n");
  for (const Row& r : rows)
    std::printf("| %s | %s | %s |\n", r.what.c_str(), r.said.c_str(), r.kept.c_str());
}

}  // namespace
