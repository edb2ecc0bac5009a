/*
 * Runs the built game as a child process for tests and turns what it leaves behind into data they
 * can check. A launch becomes one shell command, run inside the test's directory; the exit status
 * and both output streams come back in a GameRun. The game's CSV trace is loaded separately into a
 * table addressed by row and column name, which firstRow and listHas help to search. A replay test
 * calls playReplay, then loadTrace, then looks up rows. The launch blocks until the command ends,
 * so files are read only afterwards.
 */
#include "tests/app/GameProcess.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/TestDirs.h"

namespace app_test {

namespace {
// A single quote can't be escaped inside single quotes, so each one closes the string, adds \' and
// reopens it: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char ch : s) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return q + "'";
}
// Gives -1 both when the command could not be run and when it ended by a signal, so neither passes
// for an exit code.
int statusOf(int raw) { return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }
}  // namespace

std::filesystem::path savedFile(const std::filesystem::path& dataDir) {
  std::filesystem::path newest = dataDir / "prefs.json";
  unsigned long long best = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dataDir, ec)) {
    const std::string name = e.path().filename().string();
    unsigned long long n = 0;
    char crc[9] = {};
    char end[8] = {};
    // The last field takes up to seven characters, so a name ending in json.tmp yields "json.tm"
    // and is passed over.
    if (std::sscanf(name.c_str(), "prefs.%llu.%8[0-9a-f].%7s", &n, crc, end) == 3 &&
        std::string(end) == "json" && n > best) {
      best = n;
      newest = e.path();
    }
  }
  return newest;
}

// A file that can't be opened reads as an empty string, the same as an empty file.
std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
}

GameRun runGame(const std::filesystem::path& dir, const std::vector<std::string>& args,
                const std::vector<std::string>& env) {
  return runGameFor(-1, dir, args, env);
}

namespace {
// `timeout` goes in unquoted because it holds several shell words, with its own leading space; an
// empty one starts the game directly. The redirects are resolved after the cd but read back from
// the test's own directory, so `dir` has to be absolute.
GameRun runUnder(const std::string& timeout, const std::filesystem::path& dir,
                 const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::string cmd = "cd " + quoted(dir.string()) + " && env";
  for (const std::string& e : env) cmd += " " + quoted(e);
  cmd += timeout;
  cmd += " " + quoted(STAMPEDE_EXE);
  for (const std::string& a : args) cmd += " " + quoted(a);
  const std::filesystem::path outFile = dir / "game.stdout", errFile = dir / "game.stderr";
  cmd += " >" + quoted(outFile.string()) + " 2>" + quoted(errFile.string());
  GameRun r;
  r.exitCode = statusOf(std::system(cmd.c_str()));
  r.out = readFile(outFile);
  r.err = readFile(errFile);
  return r;
}
}  // namespace

// A negative time means no limit. Otherwise the game gets an interrupt when the time is up, and
// --preserve-status reports the game's own exit code instead of timeout's 124.
GameRun runGameFor(double wallSeconds, const std::filesystem::path& dir,
                   const std::vector<std::string>& args, const std::vector<std::string>& env) {
  return runUnder(wallSeconds >= 0
                      ? " timeout --preserve-status -s INT " + std::to_string(wallSeconds)
                      : std::string(),
                  dir, args, env);
}

GameRun runGameKilledAfter(double wallSeconds, const std::filesystem::path& dir,
                           const std::vector<std::string>& args,
                           const std::vector<std::string>& env) {
  // timeout's own status for a killed child is 128 + 9; the game's exit status is not there.
  // --foreground: timeout kills the game alone and waits until it has gone, lock and all (sent
  // to its whole group, the kill would take timeout with it, and the next launch could start
  // while the dying game still held the data directory).
  GameRun r =
      runUnder(" timeout --foreground --preserve-status -s KILL " + std::to_string(wallSeconds),
               dir, args, env);
  return r;
}

// The command goes to the shell as it is, so callers quote its arguments. Output is read to its
// end before pclose, which waits for the child and yields its status.
int runCommand(const std::string& command, std::string& out) {
  std::string cmd = command + " 2>&1";
  out.clear();
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  return statusOf(pclose(p));
}

namespace {
std::vector<std::string> cells(const std::string& line) {
  std::vector<std::string> out;
  std::string cell;
  std::istringstream s(line);
  while (std::getline(s, cell, ',')) out.push_back(cell);
  // getline reports no empty cell after a final comma: "a,b," would give two cells and fail the
  // width check against a three-column header.
  if (!line.empty() && line.back() == ',') out.emplace_back();
  return out;
}
}  // namespace

bool TraceTable::load(const std::filesystem::path& file, std::string& error, bool cutShort) {
  std::ifstream whole(file, std::ios::binary);
  if (!whole) {
    error = file.string() + ": no trace written";
    return false;
  }
  std::string text = readFile(file);
  // Drops a last line that was still being written. Without any newline rfind gives npos, and npos
  // + 1 wraps to 0, so the whole text goes and the trace counts as empty.
  if (cutShort && !text.empty() && text.back() != '\n') text.erase(text.rfind('\n') + 1);
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line)) {
    error = file.string() + ": empty trace";
    return false;
  }
  const std::vector<std::string> header = cells(line);
  for (size_t i = 0; i < header.size(); ++i) columns_[header[i]] = i;
  int number = 1;
  while (std::getline(in, line)) {
    ++number;
    std::vector<std::string> row = cells(line);
    if (row.size() != header.size()) {
      error = file.string() + ":" + std::to_string(number) + ": " + std::to_string(row.size()) +
              " cells under a header of " + std::to_string(header.size());
      return false;
    }
    rows_.push_back(std::move(row));
  }
  return true;
}

double TraceTable::num(size_t row, const std::string& column) const {
  return std::strtod(text(row, column).c_str(), nullptr);
}

// An unknown column or a row past the end throws, so a misspelt name can't pass as an empty cell.
const std::string& TraceTable::text(size_t row, const std::string& column) const {
  return rows_.at(row).at(columns_.at(column));
}

// Matches whole space-separated words: "Menu" is not found in "MenuPanel". `word` must not be
// empty, as the search moves on by its length.
bool listHas(const std::string& list, const std::string& word) {
  size_t at = 0;
  while ((at = list.find(word, at)) != std::string::npos) {
    const bool startOk = at == 0 || list[at - 1] == ' ';
    const bool endOk = at + word.size() == list.size() || list[at + word.size()] == ' ';
    if (startOk && endOk) return true;
    at += word.size();
  }
  return false;
}

GameRun playReplay(const std::filesystem::path& dir, const std::string& replay, double seconds,
                   int seed, const std::vector<std::string>& extra,
                   const std::vector<std::string>& env) {
  writeFile(dir / "r.replay", replay);
  std::vector<std::string> args = {
      "--headless",      "--seed",   std::to_string(seed), "--data-dir", "data", "--seconds",
      timeText(seconds), "--replay", "r.replay",           "--trace",    "t.csv"};
  args.insert(args.end(), extra.begin(), extra.end());
  GameRun r = runGame(dir, args, env);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return r;
}

std::string timeText(double seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", seconds);
  return buf;
}

// The probe game runs once per process and its result is kept; -1 marks it as not yet run. A
// failed probe stores 0, so later calls neither repeat the run nor report the failure again.
double runStartTime() {
  static double start = -1;
  if (start >= 0) return start;
  const std::filesystem::path dir = testing_support::freshDir("app-run-start-probe");
  GameRun r = runGame(dir, {"--headless", "--autostart", "--seed", "7", "--data-dir", "data",
                            "--seconds", "20", "--trace", "probe.csv"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  TraceTable t = loadTrace(dir / "probe.csv");
  for (size_t i = 0; i < t.rows(); ++i)
    if (t.text(i, "state") == "OnGameRunning") return start = t.num(i, "time");
  ADD_FAILURE() << "the probe run never started running";
  return start = 0;
}

// A load error fails the test without stopping it, and the rows read before the bad line are still
// returned.
TraceTable loadTrace(const std::filesystem::path& file) {
  TraceTable t;
  std::string error;
  EXPECT_TRUE(t.load(file, error)) << error;
  return t;
}

// Returns rows() when nothing matches, so check the result before indexing with it; it can serve
// as `from` in another search, which then finds nothing either.
size_t firstRow(const TraceTable& t, size_t from, const std::function<bool(size_t)>& pred) {
  for (size_t i = from; i < t.rows(); ++i)
    if (pred(i)) return i;
  return t.rows();
}

}  // namespace app_test
