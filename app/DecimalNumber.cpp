#include "app/DecimalNumber.h"

#include <charconv>
#include <cmath>

bool parseDecimal(std::string_view text, double& out) {
  if (text.empty()) return false;
  double v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}
