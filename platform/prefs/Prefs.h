#pragma once
// The saved key-value store: integers only, kept in <dir>/prefs.json.
// Writes change the values at once and reach the file together: flush() replaces the file
// atomically (a temporary file of its own name, flushed, then renamed), and the engine
// flushes once at the end of every frame and when it ends, so the writes of one frame
// land as one save and a crash at any moment leaves the old or the new values, never a mix.
// A corrupt or unreadable file is reported, kept aside under a new name, and the game
// goes on from what could be read (nothing, for a broken file).
// One game at a time owns a data directory: open() takes an advisory lock on it, which the
// system drops when the process ends however it ends.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace eng {

class Prefs {
 public:
  // Opens the store in `dir` (created when missing), after saving and closing any open
  // store. False, with a logged message and the store left closed, when another process
  // holds the directory's lock.
  static bool open(const std::filesystem::path& dir);
  // Saves what is pending and forgets the store; reads then return defaults and writes
  // stay in memory (tests).
  static void close();
  static const std::filesystem::path& filePath();

  static int getInt(std::string_view key, int defaultValue);
  static void setInt(std::string_view key, int value);
  static bool hasKey(std::string_view key);
  // Accepts a value from outside C++ (JSON, command line): refuses anything that is
  // not a 32-bit integer with a logged message and returns false.
  static bool setIntChecked(std::string_view key, long long value);
  // A sum or product of saved values, computed wider, held to the 32-bit range.
  static int saturate(long long value);

  // Writes the pending values to the file, when there are any. False when the save failed;
  // the values stay pending and the next flush tries again.
  static bool flush();
  // True while values written since the last save wait for a flush.
  static bool pending();
  // Saves that have replaced the file since the program started (a browser copies the file to
  // its own storage after each).
  static std::uint64_t saveCount();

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
