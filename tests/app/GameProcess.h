#pragma once
// Runs the stampede executable as a child process and reads back what it left: exit status,
// output, its per-frame trace and its saved values.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace app_test {

struct GameRun {
  int exitCode = -1;
  std::string out, err;
};

// Runs the game with `args` in `dir`; `env` holds extra "NAME=value" settings.
GameRun runGame(const std::filesystem::path& dir, const std::vector<std::string>& args,
                const std::vector<std::string>& env = {});
// The same, interrupted after `wallSeconds` of real time (the window closes as when the player
// closes it; the exit status is the game's).
GameRun runGameFor(double wallSeconds, const std::filesystem::path& dir,
                   const std::vector<std::string>& args, const std::vector<std::string>& env = {});

// The same, killed with SIGKILL after `wallSeconds` of real time (unless it ended before); the
// exit status is then -1.
GameRun runGameKilledAfter(double wallSeconds, const std::filesystem::path& dir,
                           const std::vector<std::string>& args,
                           const std::vector<std::string>& env = {});

// Runs a shell command line; returns its exit status and fills `out` with its stdout and stderr.
int runCommand(const std::string& command, std::string& out);

std::string readFile(const std::filesystem::path& file);
// The saved values' file the next start reads in `dataDir`: the newest generation
// (prefs.<sequence>.<checksum>.json), or an earlier version's prefs.json when there is none.
std::filesystem::path savedFile(const std::filesystem::path& dataDir);
void writeFile(const std::filesystem::path& file, const std::string& text);

// A trace CSV: the header's column names and one row of text cells per frame.
class TraceTable {
 public:
  // False with `error` set when the file is missing or a row has the wrong number of cells.
  // With `cutShort`, a last line the writer did not finish (a killed game's) is left out.
  bool load(const std::filesystem::path& file, std::string& error, bool cutShort = false);
  size_t rows() const { return rows_.size(); }
  bool has(const std::string& column) const { return columns_.count(column) != 0; }
  double num(size_t row, const std::string& column) const;
  const std::string& text(size_t row, const std::string& column) const;

 private:
  std::map<std::string, size_t> columns_;
  std::vector<std::vector<std::string>> rows_;
};

// True when `list`, a trace cell of space-separated names (panels, sounds, powerups), names
// `word` whole.
bool listHas(const std::string& list, const std::string& word);

// A headless launch in `dir` fed `replay` (written to dir/r.replay) for `seconds` of game time
// with the random seed `seed`, its saved values in dir/data and its trace in dir/t.csv; `extra`
// flags follow those. A test failure when the game does not end with status 0.
GameRun playReplay(const std::filesystem::path& dir, const std::string& replay, double seconds,
                   int seed, const std::vector<std::string>& extra = {},
                   const std::vector<std::string>& env = {});

// A time as replay lines and flags take it: seconds with four decimals ("12.3400").
std::string timeText(double seconds);

// The game time at which a headless autostarted run of seed 7 starts running. The loading
// screen brings the main scene in first, which takes a number of frames that grows with the
// content: a short probe run (once a process) tells when.
double runStartTime();

// The trace in `file`; a test failure (and an empty table) when it cannot be read.
TraceTable loadTrace(const std::filesystem::path& file);
// The first row from `from` on for which `pred` holds, or t.rows() when none does.
size_t firstRow(const TraceTable& t, size_t from, const std::function<bool(size_t)>& pred);

}  // namespace app_test
