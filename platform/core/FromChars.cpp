#include "platform/core/FromChars.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace eng {

#if defined(__cpp_lib_to_chars)

std::from_chars_result fromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}

#else

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

const char* digits(const char* p, const char* last) {
  while (p != last && isDigit(*p)) ++p;
  return p;
}

bool startsWithWord(const char* p, const char* last, const char* word) {
  const size_t n = std::strlen(word);
  if (static_cast<size_t>(last - p) < n) return false;
  for (size_t i = 0; i < n; ++i)
    if ((p[i] | 0x20) != word[i]) return false;
  return true;
}

}  // namespace

std::from_chars_result fromChars(const char* first, const char* last, double& value) {
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) ++p;
  if (startsWithWord(p, last, "inf")) {
    value = negative ? -HUGE_VAL : HUGE_VAL;
    return {p + (startsWithWord(p, last, "infinity") ? 8 : 3), std::errc()};
  }
  if (startsWithWord(p, last, "nan")) {
    p += 3;
    // "nan(chars)" is read whole, as from_chars reads it.
    if (p != last && *p == '(') {
      const char* q = p + 1;
      while (q != last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
      if (q != last && *q == ')') p = q + 1;
    }
    value = negative ? -std::numeric_limits<double>::quiet_NaN()
                     : std::numeric_limits<double>::quiet_NaN();
    return {p, std::errc()};
  }
  // The text strtod is given is first checked to be one from_chars takes: strtod alone would
  // also take leading spaces, '+' and hex.
  const char* intEnd = digits(p, last);
  const char* end = intEnd;
  if (intEnd != last && *intEnd == '.') end = digits(intEnd + 1, last);
  if (intEnd == p && end <= intEnd + 1) return {first, std::errc::invalid_argument};
  if (end != last && (*end == 'e' || *end == 'E')) {
    const char* e = end + 1;
    if (e != last && (*e == '+' || *e == '-')) ++e;
    if (const char* expEnd = digits(e, last); expEnd != e) end = expEnd;
  }
  const std::string text(first, end);
  errno = 0;
  const double v = std::strtod(text.c_str(), nullptr);
  // strtod says ERANGE for numbers below the normal range too; only those that became zero
  // or infinite are out of range.
  if (errno == ERANGE && (v == 0 || std::isinf(v))) return {end, std::errc::result_out_of_range};
  value = v;
  return {end, std::errc()};
}

#endif

}  // namespace eng
