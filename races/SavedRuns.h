#pragma once
// The runs kept with their recordings, in a file of their own beside the saved values ("runs":
// a SavedFile in the data directory, under the same safety rules): the best daily run of each of
// the last kDays days, and the best runs of all (the best-runs board's, whose ghosts can be raced
// again). Each is kept as its run code; its score and distance are what it made when played.
// A damaged or hand-edited file is reported and read for what still checks out; an entry whose
// code does not read is left out (said once); nothing is written until a run is kept.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class SavedFile;
}

struct SavedRun {
  int score = 0;
  int distance = 0;
  int day = 0;  // UTC days since 1970 it was played on
  bool daily = false;
  std::string code;
  bool operator==(const SavedRun&) const = default;
};

class SavedRuns {
 public:
  static constexpr int kDays = 7;
  static constexpr size_t kBest = 10;
  static constexpr size_t kMostBytes = 1u << 20;

  SavedRuns();
  ~SavedRuns();
  // Reads the file in `dir` (none yet: no runs). An empty `dir` keeps the runs in memory only.
  void load(const std::filesystem::path& dir);
  // Keeps `run` when it is the best of its day (a daily run) or among the kBest best runs, and
  // saves at once; true when it was kept. `today` bounds which days are kept.
  bool offer(const SavedRun& run, int today);
  const SavedRun* bestOfDay(int day) const;
  // The best run that was not a daily one.
  const SavedRun* bestEver() const;
  // A kept run with this score, distance and day (the board's run that has a ghost).
  const SavedRun* find(int score, int distance, int day) const;
  const std::vector<SavedRun>& runs() const { return runs_; }

  // The file's text for `runs`, and the runs of a text (false with `error` when it is not one).
  static std::string write(const std::vector<SavedRun>& runs);
  static bool read(const std::string& text, std::vector<SavedRun>& runs, std::string& error);

 private:
  std::unique_ptr<eng::SavedFile> file_;
  std::vector<SavedRun> runs_;
};
