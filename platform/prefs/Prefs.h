#pragma once
// The saved key-value store: integers only, kept in the data directory as two generations of
// "prefs" (SavedFile: prefs.<sequence>.<checksum>.json, the newest beside the last good one;
// an earlier version's single prefs.json is read and carried over). The text of each is one
// flat JSON object (PrefsText).
// Writes change the values at once and reach the disk together: the engine flushes once at the
// end of every frame and when it ends, so the writes of one frame land as one save, and a crash
// at any moment leaves the old or the new values, never a mix and never less.
// A start reads the newest generation that checks out. One that does not (cut short, changed,
// not a regular file) is reported and kept aside, and every value still readable in it is used
// over the generation before it, so damage costs at most its own save. Duplicate keys keep the
// larger value. Growth is bounded: a new key that would take the file past kMostBytesWritten is
// refused (said once). A start reads files of up to kMostBytesRead, room enough for every value
// of a full file to change to its widest, so a start never refuses what a save wrote.
// One game at a time owns a data directory: open() locks it (DirectoryLock), and the lock
// follows the directory if it is removed or replaced while the game runs.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace eng {

class DirectoryLock;

class Prefs {
 public:
  // The most bytes new keys may take the saved values to on disk; and the largest file a start
  // reads (a full file with every value at its widest takes at most 2.2 MiB).
  static constexpr size_t kMostBytesWritten = 1u << 20;
  static constexpr size_t kMostBytesRead = 4u << 20;

  // Opens the store in `dir` (created when missing), after saving and closing any open
  // store. False, with a logged message and the store left closed, when another process
  // holds the directory's lock.
  static bool open(const std::filesystem::path& dir);
  // Saves what is pending and forgets the store; reads then return defaults and writes
  // stay in memory (tests).
  static void close();
  static const std::filesystem::path& directory();
  // The data directory's lock while the store is open (null when closed), for other saved
  // files of the game in the same directory (SavedFile).
  static DirectoryLock* directoryLock();

  static int getInt(std::string_view key, int defaultValue);
  // Stores `value` under `key`. A key that is new when the saved values are full (see
  // kMostBytesWritten) is refused with a logged message: reads go on giving the default.
  static void setInt(std::string_view key, int value);
  static bool hasKey(std::string_view key);
  // Accepts a value from outside C++ (JSON, command line): refuses anything that is
  // not a 32-bit integer with a logged message and returns false.
  static bool setIntChecked(std::string_view key, long long value);
  // A sum or product of saved values, computed wider, held to the 32-bit range.
  static int saturate(long long value);
  // a + b held to the 32-bit range: how every counter of the game adds.
  static int add(int a, int b) { return saturate(static_cast<long long>(a) + b); }

  // Writes the pending values to the disk, when there are any. False when the save failed;
  // the values stay pending and the next flush tries again.
  static bool flush();
  // True while values written since the last save wait for a flush.
  static bool pending();
  // Saves that have reached the disk since the program started (a browser copies the files to
  // its own storage after each).
  static std::uint64_t saveCount();
  // The file the next start would read (empty before the first save).
  static std::filesystem::path newestFile();

  static const std::map<std::string, int32_t, std::less<>>& values();

  // Sees every write request (key, value) in the order made, before it is stored; for tests
  // and traces. One observer at a time; an empty function removes it.
  static void setWriteObserver(std::function<void(std::string_view, int)> observer);

  // The default place: $XDG_DATA_HOME/stampede, else ~/.local/share/stampede.
  static std::filesystem::path defaultDirectory();

 private:
  static void load();
  static bool save();
};

}  // namespace eng
