/*
 * Copies text byte by byte into a message, replacing what would break the line; both public
 * functions share one routine and differ only in quoting.
 */
#include "platform/scene_file/SafeText.h"

#include <cstdio>

namespace eng {

namespace {
void escapeControl(std::string& out, unsigned char c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04x", c);
  out += buf;
}

std::string cut(std::string_view text, size_t maxBytes, bool quoting) {
  std::string out;
  // The limit counts bytes of the source, before escaping, so the result can be longer: one
  // control byte becomes six characters.
  const size_t n = text.size() < maxBytes ? text.size() : maxBytes;
  out.reserve(n + 16);
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f)
      escapeControl(out, c);
    else if (quoting && (c == '"' || c == '\\'))
      (out += '\\') += static_cast<char>(c);
    else
      out += static_cast<char>(c);
  }
  // 250 bytes with a limit of 200 end in "...(50 more bytes)".
  if (n < text.size()) out += "...(" + std::to_string(text.size() - n) + " more bytes)";
  return out;
}
}  // namespace

std::string printable(std::string_view text, size_t maxBytes) { return cut(text, maxBytes, false); }

std::string quotedText(std::string_view text, size_t maxBytes) {
  return "\"" + cut(text, maxBytes, true) + "\"";
}

}  // namespace eng
