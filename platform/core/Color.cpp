/*
 * Reads a colour from text, either hex digits after '#' or a name from a fixed table, ignoring
 * letter case in both. The output is written only on success, so a caller can preset a default and
 * keep it when the text is not understood.
 */
#include "platform/core/Color.h"

#include <cctype>
#include <string>

namespace eng {

namespace {
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // tolower is undefined for negative values, which a plain char may hold, hence the unsigned
  // cast.
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
struct Named {
  const char* name;
  Color color;
};
// Names are matched in lower case, so entries must be written that way. "green" is half intensity;
// full green is "lime".
const Named kNamed[] = {
    {"red", {1, 0, 0, 1}},           {"green", {0, 0.5f, 0, 1}},
    {"blue", {0, 0, 1, 1}},          {"white", {1, 1, 1, 1}},
    {"black", {0, 0, 0, 1}},         {"yellow", {1, 0.92f, 0.016f, 1}},
    {"orange", {1, 0.65f, 0, 1}},    {"purple", {0.5f, 0, 0.5f, 1}},
    {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},
    {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
    {"lime", {0, 1, 0, 1}},          {"brown", {0.65f, 0.16f, 0.16f, 1}},
    {"clear", {0, 0, 0, 0}},
};
}  // namespace

bool Color::parse(std::string_view text, Color& out) {
  if (!text.empty() && text[0] == '#') {
    std::string_view h = text.substr(1);
    if (h.size() != 6 && h.size() != 8) return false;
    // Alpha starts at 1 and stays so with six digits: "#FF8000" gives 1, 128/255 (about 0.502), 0
    // and 1.
    float comp[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < h.size() / 2; ++i) {
      int hi = hexDigit(h[2 * i]), lo = hexDigit(h[2 * i + 1]);
      if (hi < 0 || lo < 0) return false;
      comp[i] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    out = Color{comp[0], comp[1], comp[2], comp[3]};
    return true;
  }
  std::string lower;
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const Named& n : kNamed)
    if (lower == n.name) {
      out = n.color;
      return true;
    }
  return false;
}

}  // namespace eng
