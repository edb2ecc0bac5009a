#include "platform/prefs/Prefs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/core/PerEngine.h"
#include "platform/log/Log.h"
#include "platform/scene_file/BoundedFile.h"
#include "platform/scene_file/BoundedJson.h"
#include "platform/scene_file/SafeText.h"

namespace eng {

namespace {

// A saved-values file is one flat object; anything far bigger or deeper is not one.
constexpr JsonLimits kPrefsLimits{1u << 20, 16, 100000, std::numeric_limits<double>::infinity()};
constexpr const char* kTemporaryPrefix = "prefs.json.tmp";

struct Store {
  std::filesystem::path dir;
  std::filesystem::path file;
  std::map<std::string, int32_t, std::less<>> values;
  bool open = false;
  int dirFd = -1;           // holds the directory's lock while open
  bool dirty = false;       // values changed since the last save
  bool failing = false;     // the last save failed (reported once until one succeeds)
  std::uint64_t saves = 0;  // saves that reached the file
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

std::string systemError() { return std::strerror(errno); }

// Moves a bad file out of the way so that its contents are never lost.
void keepAside(const std::filesystem::path& file) {
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
  std::filesystem::path aside = file;
  aside += ".corrupt-" + std::to_string(stamp);
  std::error_code ec;
  for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
    aside = file;
    aside += ".corrupt-" + std::to_string(stamp) + "-" + std::to_string(n);
  }
  std::filesystem::rename(file, aside, ec);
  if (ec)
    Log::error("Saved values: could not keep " + file.string() + " aside: " + ec.message());
  else
    Log::warn("Saved values: the unreadable file was kept as " + aside.string());
}

// Temporary files left by a save that was cut short (a kill, a full disk). Only the holder
// of the directory's lock saves, so every one found at opening is stale.
void removeStaleTemporaries(const std::filesystem::path& dir) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(kTemporaryPrefix, 0) != 0) continue;
    std::error_code rm;
    std::filesystem::remove(it->path(), rm);  // files, links and empty directories
    if (rm)
      Log::warn("Saved values: " + it->path().string() +
                " is left over from an earlier save and cannot be removed (" + rm.message() +
                "); saving does not need it");
  }
}

void releaseLock(Store& s) {
  if (s.dirFd >= 0) ::close(s.dirFd);  // closing drops the lock
  s.dirFd = -1;
}

// False only when another process holds the lock; other failures are reported and the
// store goes on without one.
bool takeLock(Store& s) {
  s.dirFd = ::open(s.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (s.dirFd < 0) {
    Log::error("Saved values: cannot open " + s.dir.string() + " (" + systemError() + ")");
    return true;
  }
  if (::flock(s.dirFd, LOCK_EX | LOCK_NB) == 0) return true;
  const int why = errno;
  releaseLock(s);
  if (why == EWOULDBLOCK) {
    Log::error("Saved values: another copy of the game is already using " + s.dir.string() +
               "; only one game at a time can use a data directory");
    return false;
  }
  Log::warn("Saved values: cannot lock " + s.dir.string() + " (" + std::strerror(why) +
            "); a second copy of the game on it would not be noticed");
  return true;
}

bool writeAll(int fd, const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::filesystem::path Prefs::defaultDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "stampede";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "stampede";
  return std::filesystem::path("stampede-data");
}

bool Prefs::open(const std::filesystem::path& dir) {
  close();
  Store& s = store();
  s.dir = dir;
  s.file = dir / "prefs.json";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) Log::error("Saved values: cannot create " + dir.string() + ": " + ec.message());
  if (!takeLock(s)) {
    s = Store{};
    return false;
  }
  s.open = true;
  removeStaleTemporaries(dir);
  load();
  return true;
}

void Prefs::close() {
  Store& s = store();
  flush();
  releaseLock(s);
  s = Store{};
}

const std::filesystem::path& Prefs::filePath() { return store().file; }

void Prefs::load() {
  Store& s = store();
  std::error_code ec;
  if (!std::filesystem::exists(s.file, ec)) return;
  std::string text, error;
  if (!readBoundedFile(s.file, kPrefsLimits.maxBytes, text, error)) {
    Log::error("Saved values: " + s.file.string() + " " + error + "; starting from defaults");
    keepAside(s.file);
    return;
  }
  nlohmann::json j;
  if (!BoundedJson::parse(text, kPrefsLimits, j, error) || !j.is_object()) {
    if (error.empty()) error = "not an object of keys and values";
    Log::error("Saved values: " + s.file.string() +
               " is not a valid saved-values file (broken JSON: " + error +
               "); starting from defaults");
    keepAside(s.file);
    return;
  }
  bool bad = false;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const auto& v = it.value();
    if (v.is_number_integer() && v.get<long long>() >= INT32_MIN &&
        v.get<long long>() <= INT32_MAX) {
      s.values[it.key()] = static_cast<int32_t>(v.get<long long>());
    } else {
      Log::error("Saved values: " + s.file.string() + ": key " + quotedText(it.key()) + " holds " +
                 BoundedJson::excerpt(v) + ", not a 32-bit integer; the value is ignored");
      bad = true;
    }
  }
  if (bad) {
    // Keep the original for inspection and write back what was sound.
    keepAside(s.file);
    s.dirty = true;
    flush();
  }
}

bool Prefs::save() {
  Store& s = store();
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : s.values) j[k] = v;
  const std::string text = j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  // A name of its own for every save, so that nothing left in the directory can block one.
  std::string tmp = (s.dir / kTemporaryPrefix).string() + "-XXXXXX";
  auto report = [&](const std::string& what) {
    if (!s.failing)
      Log::error("Saved values: " + what + "; the values are kept and saved at the next chance");
    s.failing = true;
    return false;
  };
  int fd = ::mkstemp(tmp.data());
  if (fd < 0)
    return report("cannot write a temporary file in " + s.dir.string() + " (" + systemError() +
                  ")");
  ::fchmod(fd, 0644);
  if (!writeAll(fd, text) || ::fsync(fd) != 0) {
    const std::string why = systemError();
    ::close(fd);
    ::unlink(tmp.c_str());
    return report("writing " + tmp + " failed (" + why + ")");
  }
  ::close(fd);
  if (std::rename(tmp.c_str(), s.file.c_str()) != 0) {
    const std::string why = systemError();
    ::unlink(tmp.c_str());
    return report("cannot replace " + s.file.string() + " (" + why + ")");
  }
  if (s.dirFd >= 0) ::fsync(s.dirFd);  // the rename itself survives a power cut
  if (s.failing) Log::warn("Saved values: saved again to " + s.file.string());
  s.failing = false;
  ++s.saves;
  return true;
}

bool Prefs::flush() {
  Store& s = store();
  if (!s.open || !s.dirty) return true;
  if (!save()) return false;
  s.dirty = false;
  return true;
}

bool Prefs::pending() { return store().dirty; }

std::uint64_t Prefs::saveCount() { return store().saves; }

int Prefs::getInt(std::string_view key, int defaultValue) {
  auto& v = store().values;
  auto it = v.find(key);
  return it == v.end() ? defaultValue : it->second;
}

bool Prefs::hasKey(std::string_view key) {
  return store().values.find(key) != store().values.end();
}

void Prefs::setInt(std::string_view key, int value) {
  if (writeObserver()) writeObserver()(key, value);
  Store& s = store();
  auto it = s.values.find(key);
  if (it != s.values.end()) {
    if (it->second == value) return;
    it->second = value;
  } else {
    s.values.emplace(std::string(key), value);
  }
  s.dirty = true;
}

bool Prefs::setIntChecked(std::string_view key, long long value) {
  if (value < INT32_MIN || value > INT32_MAX) {
    Log::error("Saved values: refused " + std::to_string(value) + " for " + quotedText(key) +
               ": not a 32-bit integer");
    return false;
  }
  setInt(key, static_cast<int>(value));
  return true;
}

int Prefs::saturate(long long value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int>(value);
}

const std::map<std::string, int32_t, std::less<>>& Prefs::values() { return store().values; }

void Prefs::setWriteObserver(std::function<void(std::string_view, int)> observer) {
  writeObserver() = std::move(observer);
}

}  // namespace eng
