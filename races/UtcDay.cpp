/*
 * Converts between dates and day numbers through the chrono calendar, and supplies today's number.
 * parse narrows step by step: the shape of the text, its digits, rough ranges, then the calendar
 * itself. A day given to setToday wins over the system clock for the whole process until nullopt
 * clears it.
 */
#include "races/UtcDay.h"

#include <chrono>
#include <cstdio>

namespace {
std::optional<int>& setDay() {
  static std::optional<int> d;  // of the process: one launch has one "today"
  return d;
}
// Gives -1 at the first character that is not a digit, signs and spaces included.
int digits(std::string_view s) {
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}
}  // namespace

std::optional<int> UtcDay::parse(std::string_view date) {
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
  const int y = digits(date.substr(0, 4)), m = digits(date.substr(5, 2)),
            d = digits(date.substr(8, 2));
  // The lower bounds also catch that -1 before the casts to unsigned.
  if (y < 1970 || m < 1 || m > 12 || d < 1) return std::nullopt;
  using namespace std::chrono;
  const year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
  // 2023-02-29 gets past the ranges and stops here.
  if (!ymd.ok()) return std::nullopt;
  return static_cast<int>(sys_days{ymd}.time_since_epoch().count());
}

std::string UtcDay::format(int dayNumber) {
  using namespace std::chrono;
  const year_month_day ymd{sys_days{days{dayNumber}}};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return buf;
}

int UtcDay::today() {
  if (setDay()) return *setDay();
  using namespace std::chrono;
  return static_cast<int>(floor<days>(system_clock::now()).time_since_epoch().count());
}

void UtcDay::setToday(std::optional<int> day) { setDay() = day; }
