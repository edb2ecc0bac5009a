#pragma once
// An RGBA colour with components in [0, 1].
#include <string_view>

namespace eng {

struct Color {
  float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
  // "#RRGGBB", "#RRGGBBAA" or a name (red, green, blue, white, black, yellow, ...).
  static bool parse(std::string_view text, Color& out);
  bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

}  // namespace eng
