#pragma once
// Days as the daily run counts them: whole days since 1970-01-01 in UTC, the same for every
// player at the same moment wherever they are.
#include <optional>
#include <string>
#include <string_view>

class UtcDay {
 public:
  // The day of "YYYY-MM-DD" (years 1970 to 9999, a real date), or nullopt.
  static std::optional<int> parse(std::string_view date);
  // "YYYY-MM-DD" of `day`.
  static std::string format(int day);
  // Today by the system clock, unless set (--date).
  static int today();
  static void setToday(std::optional<int> day);
};
