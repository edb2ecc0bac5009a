/*
 * Keeps the saved integers in one in-memory map that reads and writes work on directly, and marks
 * it dirty when a write changes something. flush() turns the whole map into text and hands it to
 * SavedFile, clearing the mark only on success. open() must take the directory lock before load()
 * reads, since load() may itself save when it recovers values from a damaged file. A running byte
 * count, kept in step with the map, decides whether a new key still fits.
 */
#include "platform/prefs/Prefs.h"

#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/core/PerEngine.h"
#include "platform/log/Log.h"
#include "platform/prefs/DirectoryLock.h"
#include "platform/prefs/PrefsText.h"
#include "platform/prefs/SavedFile.h"
#include "platform/scene_file/SafeText.h"

namespace eng {

namespace {

constexpr const char* kLabel = "Saved values";

struct Store {
  std::filesystem::path dir;
  std::unique_ptr<DirectoryLock> lock;
  std::unique_ptr<SavedFile> file;
  std::map<std::string, int32_t, std::less<>> values;
  size_t bytes = PrefsText::kFrameBytes;  // what the values take on disk (a byte more at most)
  bool open = false;
  bool dirty = false;          // values changed since the last save
  bool refusedGrowth = false;  // a new key was refused for want of room (said once)
};
Store& store() {
  static Store s;
  static const PerEngine kept{s};
  return s;
}
std::function<void(std::string_view, int)>& writeObserver() {
  static std::function<void(std::string_view, int)> f;
  static const PerEngine kept{f};
  return f;
}

// Counts afresh, because load() replaces and merges values without keeping the running count.
void recount(Store& s) {
  s.bytes = PrefsText::kFrameBytes;
  for (const auto& [key, value] : s.values) s.bytes += PrefsText::entryBytes(key, value);
}

// Empty for a clean reading, otherwise the first problem and how many follow: three problems give
// the first "and 2 more".
std::string summary(const PrefsText::Reading& r) {
  if (r.clean()) return {};
  const size_t n = r.problems.size() + r.moreProblems;
  return r.problems.front() + (n > 1 ? " and " + std::to_string(n - 1) + " more" : "");
}

}  // namespace

std::filesystem::path Prefs::defaultDirectory() {
  // A variable that is set but empty counts as unset; with neither usable, the path is relative to
  // the working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "stampede";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "stampede";
  return std::filesystem::path("stampede-data");
}

bool Prefs::open(const std::filesystem::path& dir) {
  // Comes first so that the old store is flushed and its lock dropped; opening the same directory
  // again would otherwise meet its own lock.
  close();
  Store& s = store();
  auto lock = std::make_unique<DirectoryLock>();
  if (!lock->lock(dir)) return false;
  s.dir = dir;
  s.lock = std::move(lock);
  s.file = std::make_unique<SavedFile>(dir, "prefs", kMostBytesRead, s.lock.get(), kLabel);
  s.open = true;
  load();
  return true;
}

void Prefs::close() {
  flush();
  store() = Store{};
}

const std::filesystem::path& Prefs::directory() { return store().dir; }

DirectoryLock* Prefs::directoryLock() { return store().lock.get(); }

std::filesystem::path Prefs::newestFile() {
  const Store& s = store();
  return s.file ? s.file->newest() : std::filesystem::path();
}

void Prefs::load() {
  Store& s = store();
  const SavedFile::Found found =
      s.file->load([](const std::string& text) { return summary(PrefsText::read(text)); });
  if (found.good) s.values = PrefsText::read(found.good->text).values;
  for (const SavedFile::Generation& d : found.damaged) {
    if (!d.readable) continue;  // nothing in it to read; it has been reported
    const PrefsText::Reading r = PrefsText::read(d.text);
    for (const std::string& problem : r.problems)
      Log::warn(std::string(kLabel) + ": " + d.path.string() + ": " + problem);
    if (r.moreProblems > 0)
      Log::warn(std::string(kLabel) + ": " + d.path.string() + ": and " +
                std::to_string(r.moreProblems) + " more problems");
    // Values from a damaged file win over the good one: 10 there and 12 here gives 12. Keys found
    // only in the good file stay.
    for (const auto& [key, value] : r.values) s.values[key] = value;
    Log::warn(std::string(kLabel) + ": " + std::to_string(r.values.size()) + " values read from " +
              d.path.string() +
              (found.good ? " are used over those of " + found.good->path.string()
                          : " are used over the defaults"));
  }
  recount(s);
  // Merging may have changed nothing, and then no new generation is written.
  const bool gained =
      found.good ? s.values != PrefsText::read(found.good->text).values : !s.values.empty();
  if (gained) {
    // The damaged file is out of the way; what was read from it becomes the newest generation.
    s.dirty = true;
    // Works only because open() sets s.open before it calls load(); a closed store makes flush()
    // return early.
    flush();
  }
}

bool Prefs::save() {
  Store& s = store();
  return s.file->save(PrefsText::write(s.values));
}

bool Prefs::flush() {
  Store& s = store();
  // Nothing to write counts as success, and so does a closed store, whose changes stay in memory.
  if (!s.open || !s.dirty) return true;
  if (!save()) return false;
  s.dirty = false;
  return true;
}

bool Prefs::pending() { return store().dirty; }

std::uint64_t Prefs::saveCount() {
  const Store& s = store();
  return s.file ? s.file->saves() : 0;
}

int Prefs::getInt(std::string_view key, int defaultValue) {
  auto& v = store().values;
  auto it = v.find(key);
  return it == v.end() ? defaultValue : it->second;
}

bool Prefs::hasKey(std::string_view key) {
  return store().values.find(key) != store().values.end();
}

void Prefs::setInt(std::string_view key, int value) {
  // Runs before the checks below, so the observer also sees writes that change nothing or are
  // refused.
  if (writeObserver()) writeObserver()(key, value);
  Store& s = store();
  auto it = s.values.find(key);
  if (it != s.values.end()) {
    if (it->second == value) return;
    // A known key is not held to the room limit, so the count may pass it: going from 9 to 10 adds
    // a byte even when full.
    s.bytes = s.bytes - PrefsText::entryBytes(key, it->second) + PrefsText::entryBytes(key, value);
    it->second = value;
    s.dirty = true;
    return;
  }
  // Only a new key needs this check, since keys already in the map passed it here or while being
  // read.
  if (!PrefsText::isText(key)) {
    Log::error(std::string(kLabel) + ": refused the key " + quotedText(key) +
               ": a saved key must be UTF-8 text");
    return;
  }
  const size_t bytes = PrefsText::entryBytes(key, value);
  if (s.bytes + bytes > kMostBytesWritten) {
    // Never a save that the next start would refuse: the file stays as it is.
    if (!s.refusedGrowth)
      Log::error(std::string(kLabel) + ": no room for the new key " + quotedText(key) + ": " +
                 std::to_string(s.values.size()) + " saved values already take " +
                 std::to_string(s.bytes) + " of the " + std::to_string(kMostBytesWritten) +
                 " bytes they may; it is not saved, nor is any other new key");
    s.refusedGrowth = true;
    return;
  }
  s.bytes += bytes;
  s.values.emplace(std::string(key), value);
  s.dirty = true;
}

bool Prefs::setIntChecked(std::string_view key, long long value) {
  if (value < INT32_MIN || value > INT32_MAX) {
    Log::error(std::string(kLabel) + ": refused " + std::to_string(value) + " for " +
               quotedText(key) + ": not a 32-bit integer");
    return false;
  }
  // The cast loses nothing after the range check. The result speaks for the value only; setInt()
  // may still refuse a new key.
  setInt(key, static_cast<int>(value));
  return true;
}

// The caller must do the arithmetic in long long: 2147483647 + 1 arrives as 2147483648 and is held
// to 2147483647.
int Prefs::saturate(long long value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int>(value);
}

const std::map<std::string, int32_t, std::less<>>& Prefs::values() { return store().values; }

void Prefs::setWriteObserver(std::function<void(std::string_view, int)> observer) {
  // Kept apart from Store, so the observer outlives close() and open().
  writeObserver() = std::move(observer);
}

}  // namespace eng
