#include "platform/prefs/Prefs.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"

namespace eng {

namespace {
struct Store {
  std::filesystem::path dir;
  std::filesystem::path file;
  std::map<std::string, int32_t, std::less<>> values;
  bool open = false;
};
Store& store() {
  static Store s;
  return s;
}
std::function<void(std::string_view, int)>& writeObserver() {
  static std::function<void(std::string_view, int)> f;
  return f;
}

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
}  // namespace

std::filesystem::path Prefs::defaultDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "stampede";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "stampede";
  return std::filesystem::path("stampede-data");
}

void Prefs::open(const std::filesystem::path& dir) {
  Store& s = store();
  s = Store{};
  s.dir = dir;
  s.file = dir / "prefs.json";
  s.open = true;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) Log::error("Saved values: cannot create " + dir.string() + ": " + ec.message());
  load();
}

void Prefs::close() { store() = Store{}; }

const std::filesystem::path& Prefs::filePath() { return store().file; }

void Prefs::load() {
  Store& s = store();
  std::error_code ec;
  if (!std::filesystem::exists(s.file, ec)) return;
  std::ifstream in(s.file, std::ios::binary);
  if (!in) {
    Log::error("Saved values: cannot read " + s.file.string());
    keepAside(s.file);
    return;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  in.close();
  nlohmann::json j = nlohmann::json::parse(buf.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::error("Saved values: " + s.file.string() + " is not a valid saved-values file (broken JSON); starting from defaults");
    keepAside(s.file);
    return;
  }
  bool bad = false;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const auto& v = it.value();
    if (v.is_number_integer() && v.get<long long>() >= INT32_MIN && v.get<long long>() <= INT32_MAX) {
      s.values[it.key()] = static_cast<int32_t>(v.get<long long>());
    } else {
      Log::error("Saved values: " + s.file.string() + ": key \"" + it.key() + "\" holds " + v.dump() +
                 ", not a 32-bit integer; the value is ignored");
      bad = true;
    }
  }
  if (bad) {
    // Keep the original for inspection and write back what was sound.
    keepAside(s.file);
    save();
  }
}

bool Prefs::save() {
  Store& s = store();
  if (!s.open) return true;
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : s.values) j[k] = v;
  std::string text = j.dump(2) + "\n";
  std::filesystem::path tmp = s.file;
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::error("Saved values: cannot write " + tmp.string());
    return false;
  }
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n <= 0) {
      ::close(fd);
      ::unlink(tmp.c_str());
      Log::error("Saved values: write to " + tmp.string() + " failed");
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  ::fsync(fd);
  ::close(fd);
  if (std::rename(tmp.c_str(), s.file.c_str()) != 0) {
    ::unlink(tmp.c_str());
    Log::error("Saved values: cannot replace " + s.file.string());
    return false;
  }
  return true;
}

int Prefs::getInt(std::string_view key, int defaultValue) {
  auto& v = store().values;
  auto it = v.find(key);
  return it == v.end() ? defaultValue : it->second;
}

bool Prefs::hasKey(std::string_view key) { return store().values.find(key) != store().values.end(); }

void Prefs::setInt(std::string_view key, int value) {
  if (writeObserver()) writeObserver()(key, value);
  auto& v = store().values;
  auto it = v.find(key);
  if (it != v.end() && it->second == value && std::filesystem::exists(store().file)) return;
  v[std::string(key)] = value;
  save();
}

bool Prefs::setIntChecked(std::string_view key, long long value) {
  if (value < INT32_MIN || value > INT32_MAX) {
    Log::error("Saved values: refused " + std::to_string(value) + " for \"" + std::string(key) +
               "\": not a 32-bit integer");
    return false;
  }
  setInt(key, static_cast<int>(value));
  return true;
}

const std::map<std::string, int32_t, std::less<>>& Prefs::values() { return store().values; }

void Prefs::setWriteObserver(std::function<void(std::string_view, int)> observer) {
  writeObserver() = std::move(observer);
}

}  // namespace eng
