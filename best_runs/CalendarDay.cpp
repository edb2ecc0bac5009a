/*
 * Converts between calendar dates and day numbers by counting in 400-year eras of 146097 days,
 * with years that start in March so that the leap day comes last.
 */
#include "best_runs/CalendarDay.h"

#include <cstdio>
#include <ctime>

// Conversions after Howard Hinnant's days_from_civil and civil_from_days.
int CalendarDay::fromDate(int year, unsigned month, unsigned dayOfMonth) {
  const int y = year - (month <= 2 ? 1 : 0);
  // Rounds down for negative years too: -1 gives era -1, which keeps yoe within 0..399.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + dayOfMonth - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 1970-01-01 has y = 1969, era 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080 - 719468 =
  // 0.
  return era * 146097 + static_cast<int>(doe) - 719468;
}

std::string CalendarDay::format(int day) {
  const long long z = static_cast<long long>(day) + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const long long y = static_cast<long long>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", y, m, d);
  return buf;
}

int CalendarDay::today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // Without a local time, the day is counted in UTC.
  if (!localtime_r(&now, &local)) return static_cast<int>(now / 86400);
  return fromDate(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                  static_cast<unsigned>(local.tm_mday));
}
