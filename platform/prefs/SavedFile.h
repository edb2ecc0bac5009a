#pragma once
// A file of the game's saved data that no crash, kill, full disk or damage can lose: the
// machinery under the saved values (Prefs), for any file the game keeps between launches.
//
// Files in the data directory, for a file called `stem`:
//   <stem>.<sequence>.<checksum>.json  one generation: the whole text of one save, named by its
//                                      sequence number (1, 2, ...) and the CRC-32 of its bytes
//                                      (8 hex digits)
//   <stem>.json                        the single-file form of earlier versions: read as the
//                                      oldest generation (sequence 0, no checksum), carried over
//                                      by the first saves and then removed like any old one
//   <stem>.json.tmp-XXXXXX             a save being written (left only by a cut-short save;
//                                      removed at the next start)
//   <name>.corrupt-<time>              a file that did not check out, kept aside as it was
//
// A save writes a temporary file, flushes and syncs it, renames it to the next generation's
// name (never over an existing file), syncs the directory, and only then removes generations
// older than the one it supersedes: the last good generation stays beside the new one. A start
// (load) reads the newest generation that checks out (its checksum, then the caller's own
// judgement of the text) and reports every one that does not; a newer one that does not is
// handed back for salvage, after being kept aside, so a damaged newest file costs at most what
// its own save added. A file that is not a regular file (a FIFO, a directory, a device) is
// never opened for reading in a way that can block, and is reported and kept aside. Nothing
// that could not be read whole and checked, or kept aside, is ever removed or written over.
//
// Use, for a new saved file of the game, in the data directory Prefs::open has locked:
//   eng::SavedFile runs(eng::Prefs::directory(), "ghosts", 1 << 20, eng::Prefs::directoryLock(),
//                       "Recorded runs");
//   auto found = runs.load([](const std::string& text) { return problemIn(text); });
//   ... read found.good->text, then salvage what can be read of found.damaged (oldest first) ...
//   runs.save(newText);  // false (said once) when it could not: the files stay as they were
// Write each save whole; the file's own format is the caller's (Prefs writes PrefsText).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class DirectoryLock;

class SavedFile {
 public:
  // The steps of a save, in order. A test can stop the process right after any one of them
  // (stopAfter, or STAMPEDE_SAVE_STOP=<step>[@<save>] in the environment: "write", "flush",
  // "sync", "rename", "directory-sync", "remove-old"; the save counted from 1 in the process).
  enum class Step { Write, Flush, Sync, Rename, DirectorySync, RemoveOld };
  static constexpr int kSteps = 6;
  static const char* stepName(Step step);

  struct Generation {
    std::uint64_t sequence = 0;  // 0: the single-file form
    std::filesystem::path path;
    std::string text;  // what it holds, when it could be read
    bool readable = false;
    std::string problem;  // why it does not check out; empty when it does
  };
  struct Found {
    std::optional<Generation> good;   // the newest that checks out
    std::vector<Generation> damaged;  // newer than `good`, oldest first: reported, kept aside
  };

  // `maxBytes` bounds what a start reads and so what a save may write. `lock` (may be null) is
  // confirmed before every save. `label` begins every message ("Saved values").
  SavedFile(std::filesystem::path dir, std::string stem, size_t maxBytes, DirectoryLock* lock,
            std::string label);

  // Removes what cut-short saves left, reads the generations newest first and reports each
  // that does not check out. `problemOf` judges a text whose checksum is right (or one in the
  // single-file form, which has none): empty when it is sound, else why not.
  Found load(const std::function<std::string(const std::string& text)>& problemOf);

  // Writes `text` as the next generation. False when it could not (said once until a save
  // succeeds again); the files on disk are then as they were, and the next save tries again.
  bool save(const std::string& text);

  // Saves that have written a generation since this object was made.
  std::uint64_t saves() const { return saves_; }
  // The generation the next start would read (empty before any).
  std::filesystem::path newest() const;

  const std::filesystem::path& dir() const { return dir_; }
  size_t maxBytes() const { return maxBytes_; }

  static std::uint32_t checksum(std::string_view bytes);
  // "<stem>.<sequence>.<checksum>.json"
  static std::string generationName(std::string_view stem, std::uint64_t sequence,
                                    std::uint32_t checksum);

  // Test hooks: the process kills itself (SIGKILL) right after `step` of its `nthSave`-th save
  // (counted over every saved file, from 1; 0 turns it off); or sleeps `milliseconds` after every
  // step, so that a kill from outside lands inside saves (STAMPEDE_SAVE_PAUSE_MS).
  static void stopAfter(Step step, unsigned nthSave);
  static void pauseAfterEachStep(int milliseconds);

 private:
  void reached(Step step, unsigned save) const;
  bool fail(const std::string& what);
  std::filesystem::path keepAside(const std::filesystem::path& file, std::string& error) const;

  std::filesystem::path dir_;
  std::string stem_;
  size_t maxBytes_;
  DirectoryLock* lock_;
  std::string label_;
  int relocksSeen_ = 0;
  std::uint64_t nextSequence_ = 1;
  std::optional<std::uint64_t> newest_;  // the newest good generation on disk
  // Generations read whole and checked, or written here: the only files a save may remove.
  std::map<std::uint64_t, std::filesystem::path> known_;
  bool failing_ = false;
  std::uint64_t saves_ = 0;
};

}  // namespace eng
