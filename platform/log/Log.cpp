/*
 * Sends each log line to every live LogCapture and, separately, to stderr. Quiet mode and the
 * minimum echo level affect only stderr, so captures still receive everything. A capture registers
 * itself when constructed and leaves the list when destroyed.
 */
#include "platform/log/Log.h"

#include <algorithm>
#include <cstdio>

namespace eng {
namespace {
// Built on first use, so a capture or log call during static initialization finds a ready list.
std::vector<LogCapture*>& captures() {
  static std::vector<LogCapture*> list;
  return list;
}
bool g_quiet = false;
LogLevel g_echoLevel = LogLevel::Info;
const char* levelTag(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warn:
      return "warn";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}
}  // namespace

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warn(std::string_view text) { write(LogLevel::Warn, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
  for (LogCapture* c : captures()) c->lines_.push_back({level, std::string(text)});
  // Relies on LogLevel being declared from least to most severe.
  if (!g_quiet && level >= g_echoLevel) {
    std::fprintf(stderr, "[%s] %.*s\n", levelTag(level), static_cast<int>(text.size()),
                 text.data());
  }
}

void Log::setQuiet(bool quiet) { g_quiet = quiet; }
bool Log::wants(LogLevel level) {
  // Mirrors the conditions in write; change both together.
  return !captures().empty() || (!g_quiet && level >= g_echoLevel);
}
void Log::setMinimumEchoLevel(LogLevel level) { g_echoLevel = level; }

LogCapture::LogCapture() { captures().push_back(this); }
LogCapture::~LogCapture() {
  auto& list = captures();
  // Removes by address, so captures may end in any order.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}
bool LogCapture::contains(std::string_view needle) const { return count(needle) > 0; }
// Counts lines, not occurrences; an empty needle matches every line.
int LogCapture::count(std::string_view needle) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
    return l.text.find(needle) != std::string::npos;
  }));
}

}  // namespace eng
