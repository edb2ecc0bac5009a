#pragma once
// Diagnostic log. Error tiers, used the same way everywhere:
//   info  - what happened (the game's own diagnostic lines, quoted exactly by the game code)
//   warn  - bad content or input that was reported and skipped or refused
//   error - something the player will notice (a missing file, a failed device)
// Only broken invariants abort; nothing here throws.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warn, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void info(std::string_view text);
  static void warn(std::string_view text);
  static void error(std::string_view text);
  static void write(LogLevel level, std::string_view text);

  // Lines go to stderr unless quiet; tests capture them instead.
  static void setQuiet(bool quiet);
  static void setMinimumEchoLevel(LogLevel level);
  // True when a line of this level would be seen (echoed or captured); lets hot
  // paths skip building text nobody reads.
  static bool wants(LogLevel level);
};

// Collects every line written while it lives (nested captures each see all lines).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  // True when some captured line contains `needle`.
  bool contains(std::string_view needle) const;
  // Number of captured lines that contain `needle`.
  int count(std::string_view needle) const;
  void clear() { lines_.clear(); }

 private:
  friend class Log;
  std::vector<LogLine> lines_;
};

}  // namespace eng
