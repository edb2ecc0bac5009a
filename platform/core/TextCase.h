#pragma once
// Names typed by people (key names, colour names, remapped actions) compare without regard to
// ASCII case.
#include <cctype>
#include <string_view>

namespace eng {

// True when `a` and `b` are the same text but for ASCII letter case.
inline bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace eng
