#pragma once
// Dates as the saved values keep them: whole days since 1 January 1970, in the player's local
// time, and back to a date to show.
#include <string>

class CalendarDay {
 public:
  // Today, as days since 1970-01-01 (local time).
  static int today();
  // "2024-03-09" for a day number (days before 1970 too).
  static std::string format(int day);
  // The day number of a calendar date (proleptic Gregorian).
  static int fromDate(int year, unsigned month, unsigned dayOfMonth);
};
