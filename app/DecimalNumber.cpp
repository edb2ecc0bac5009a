/*
 * Parses into a local first, so the caller's value stays as it was when the text is refused.
 */
#include "app/DecimalNumber.h"

#include <cmath>

#include "platform/core/FromChars.h"

bool parseDecimal(std::string_view text, double& out) {
  if (text.empty()) return false;
  double v = 0;
  auto r = eng::fromChars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}
