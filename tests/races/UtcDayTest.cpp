// The daily run's days: dates read and written in UTC, days counted from 1970.
#include <gtest/gtest.h>

#include "races/UtcDay.h"

namespace {

// The leap day is taken in 2028 and refused in 2027; unpadded fields and days before 1970 are
// refused too.
TEST(UtcDay, ReadsRealDatesOnlyAndWritesThemBack) {
  EXPECT_EQ(UtcDay::parse("1970-01-01"), 0);
  EXPECT_EQ(UtcDay::parse("2027-01-04"), 20822);
  EXPECT_EQ(UtcDay::parse("2028-02-29"), 21243);
  EXPECT_EQ(UtcDay::format(20822), "2027-01-04");
  EXPECT_EQ(UtcDay::format(21243), "2028-02-29");
  for (const char* bad : {"2027-02-29", "2027-13-01", "2027-1-4", "1969-12-31", "2027/01/04", "",
                          "2027-01-04x", "-027-01-04", "2027-00-10"})
    EXPECT_FALSE(UtcDay::parse(bad)) << bad;
}

TEST(UtcDay, TodayIsTheSetDayWhenOneIsSet) {
  // A set day replaces the clock until nullopt gives it back. Day 20000 is 2024-10-04, a floor
  // that the real date has passed.
  UtcDay::setToday(20822);
  EXPECT_EQ(UtcDay::today(), 20822);
  UtcDay::setToday(std::nullopt);
  EXPECT_GT(UtcDay::today(), 20000);
}

}  // namespace
