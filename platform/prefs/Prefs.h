#pragma once
// The saved key-value store: integers only, kept in <dir>/prefs.json.
// Every write replaces the file atomically (temporary file, flush, rename), so a
// crash at any moment leaves the old or the new value. A corrupt or unreadable
// file is reported, kept aside under a new name, and the game goes on from what
// could be read (nothing, for a broken file).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace eng {

class Prefs {
 public:
  // Opens the store in `dir` (created when missing). Replaces any open store.
  static void open(const std::filesystem::path& dir);
  // Forgets the open store (tests); reads then return defaults and writes stay in memory.
  static void close();
  static const std::filesystem::path& filePath();

  static int getInt(std::string_view key, int defaultValue);
  static void setInt(std::string_view key, int value);
  static bool hasKey(std::string_view key);
  // Accepts a value from outside C++ (JSON, command line): refuses anything that is
  // not a 32-bit integer with a logged message and returns false.
  static bool setIntChecked(std::string_view key, long long value);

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
