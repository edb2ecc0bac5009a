// Numbers read from text take and refuse the same characters whichever C++ library the build
// has (emscripten's parses doubles through strtod, checked first against from_chars's syntax).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <system_error>

#include "platform/core/FromChars.h"

namespace {

enum class Want { Value, NegativeZero, Inf, NegInf, NaN };

struct Case {
  const char* text;
  std::errc ec;
  int used;  // characters read
  Want want;
  double value;  // for Want::Value
};

const Case kCases[] = {
    {"12", std::errc(), 2, Want::Value, 12},
    {"-3.25", std::errc(), 5, Want::Value, -3.25},
    {"2.5e1", std::errc(), 5, Want::Value, 25},
    {"1E-2", std::errc(), 4, Want::Value, 0.01},
    {"1.", std::errc(), 2, Want::Value, 1},
    {".5", std::errc(), 2, Want::Value, 0.5},
    {"-0", std::errc(), 2, Want::NegativeZero, 0},
    {"1e", std::errc(), 1, Want::Value, 1},  // an exponent without digits is not read
    {"1e+", std::errc(), 1, Want::Value, 1},
    {"1e5x", std::errc(), 3, Want::Value, 1e5},
    {"0x10", std::errc(), 1, Want::Value, 0},         // no hex: the number ends at the x
    {"4e-320", std::errc(), 6, Want::Value, 4e-320},  // below the normal range, still a number
    {"inf", std::errc(), 3, Want::Inf, 0},
    {"-Infinity", std::errc(), 9, Want::NegInf, 0},
    {"nan", std::errc(), 3, Want::NaN, 0},
    {"nan(123)", std::errc(), 8, Want::NaN, 0},
    {"1e400", std::errc::result_out_of_range, 5, Want::Value, -7},  // value left as it was
    {"1e-400", std::errc::result_out_of_range, 6, Want::Value, -7},
    {"+1", std::errc::invalid_argument, 0, Want::Value, -7},
    {"  1", std::errc::invalid_argument, 0, Want::Value, -7},
    {"-.e1", std::errc::invalid_argument, 0, Want::Value, -7},
    {".", std::errc::invalid_argument, 0, Want::Value, -7},
    {"", std::errc::invalid_argument, 0, Want::Value, -7},
};

TEST(FromCharsTest, TakesAndRefusesWhatFromCharsDoes) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    double v = -7;
    const size_t n = std::strlen(c.text);
    const auto r = eng::fromChars(c.text, c.text + n, v);
    EXPECT_EQ(r.ec, c.ec);
    EXPECT_EQ(r.ptr - c.text, c.used);
    switch (c.want) {
      case Want::Value:
        EXPECT_DOUBLE_EQ(v, c.value);
        break;
      case Want::NegativeZero:
        EXPECT_TRUE(v == 0 && std::signbit(v));
        break;
      case Want::Inf:
        EXPECT_TRUE(std::isinf(v) && v > 0);
        break;
      case Want::NegInf:
        EXPECT_TRUE(std::isinf(v) && v < 0);
        break;
      case Want::NaN:
        EXPECT_TRUE(std::isnan(v));
        break;
    }
  }
}

TEST(FromCharsTest, ReadsOnlyUpToTheEndGiven) {
  const char text[] = "1234";
  double v = 0;
  const auto r = eng::fromChars(text, text + 2, v);
  EXPECT_EQ(r.ptr, text + 2);
  EXPECT_EQ(v, 12);
}

}  // namespace
