/*
 * Splits marked-up text into runs of one colour. parse scans for '<' and asks readTag whether a
 * tag starts there; a recognised tag first flushes the literal text before it and then pushes or
 * pops a stack of open colours. Whatever is not recognised stays part of the pending literal.
 * appendText merges and writes the runs over the caller's old spans, so their string storage is
 * reused, and parse trims the leftovers at the end.
 */
#include "platform/ui/RichText.h"

#include <array>
#include <cctype>
#include <utility>

#include "platform/core/TextCase.h"

namespace eng {
namespace {

struct NamedColor {
  std::string_view name;
  uint32_t rgb;
};

constexpr std::array<NamedColor, 24> kNamedColors{{
    {"aqua", 0x00FFFF},    {"black", 0x000000},    {"blue", 0x0000FF},      {"brown", 0xA52A2A},
    {"cyan", 0x00FFFF},    {"darkblue", 0x0000A0}, {"fuchsia", 0xFF00FF},   {"gray", 0x808080},
    {"green", 0x008000},   {"grey", 0x808080},     {"lightblue", 0xADD8E6}, {"lime", 0x00FF00},
    {"magenta", 0xFF00FF}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
    {"orange", 0xFFA500},  {"pink", 0xFFC0CB},     {"purple", 0x800080},    {"red", 0xFF0000},
    {"silver", 0xC0C0C0},  {"teal", 0x008080},     {"white", 0xFFFFFF},     {"yellow", 0xFFFF00},
}};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Needs two characters from `at` on, which parseColor ensures by its length check. "80" gives 8 *
// 16 + 0 = 128, or about 0.502.
std::optional<float> hexByte(std::string_view s, size_t at) {
  const int hi = hexDigit(s[at]);
  const int lo = hexDigit(s[at + 1]);
  if (hi < 0 || lo < 0) return std::nullopt;
  return static_cast<float>(hi * 16 + lo) / 255.0f;
}

// A recognised tag at the start of `rest`: its length and what it does.
struct Tag {
  size_t length = 0;
  bool closing = false;
  glm::vec4 color{1.0f};
};

// Expects `rest` to begin with '<' and reads up to the first '>'. For "<color=red>" that is at
// index 10, so the inner part is the 9 characters "color=red" and the length is 11.
std::optional<Tag> readTag(std::string_view rest) {
  const size_t end = rest.find('>');
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view inner = rest.substr(1, end - 1);
  Tag tag;
  tag.length = end + 1;
  if (eng::equalsIgnoreCase(inner, "/color")) {
    tag.closing = true;
    return tag;
  }
  constexpr std::string_view kOpen = "color=";
  if (inner.size() <= kOpen.size() || !eng::equalsIgnoreCase(inner.substr(0, kOpen.size()), kOpen))
    return std::nullopt;
  std::string_view value = inner.substr(kOpen.size());
  // Quotes are stripped only as a matching pair; the size test stops a lone quote from counting as
  // both ends. A value with an unpaired quote keeps it and then fails as a colour.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  const std::optional<glm::vec4> color = RichText::parseColor(value);
  if (!color) return std::nullopt;
  tag.color = *color;
  return tag;
}

// Spans are written over the first `used` of `spans`, whose strings keep their storage.
void appendText(std::vector<TextSpan>& spans, size_t& used, std::string_view text,
                const glm::vec4& color) {
  // Dropping empty text also lets the runs around it merge: "a<color=red></color>b" ends up as a
  // single span "ab" in the base colour.
  if (text.empty()) return;
  if (used > 0 && spans[used - 1].color == color) {
    spans[used - 1].text.append(text);
  } else if (used < spans.size()) {
    spans[used].text.assign(text);
    spans[used].color = color;
    ++used;
  } else {
    spans.push_back(TextSpan{std::string(text), color});
    ++used;
  }
}

}  // namespace

std::optional<glm::vec4> RichText::parseColor(std::string_view value) {
  if (!value.empty() && value.front() == '#') {
    if (value.size() != 7 && value.size() != 9) return std::nullopt;
    glm::vec4 c(1.0f);
    // Seven characters give three channels and leave alpha at the 1 set above; nine give a fourth
    // pass that overwrites it.
    for (size_t i = 0; i * 2 + 1 < value.size(); ++i) {
      const std::optional<float> channel = hexByte(value, 1 + i * 2);
      if (!channel) return std::nullopt;
      c[static_cast<int>(i)] = *channel;
    }
    return c;
  }
  for (const NamedColor& named : kNamedColors) {
    if (eng::equalsIgnoreCase(value, named.name)) {
      // The packed value holds red in the top byte: 0xFFA500 splits into 255, 165 and 0.
      return glm::vec4(((named.rgb >> 16) & 0xFF) / 255.0f, ((named.rgb >> 8) & 0xFF) / 255.0f,
                       (named.rgb & 0xFF) / 255.0f, 1.0f);
    }
  }
  return std::nullopt;
}

std::vector<TextSpan> RichText::parse(std::string_view markup, const glm::vec4& baseColor) {
  std::vector<TextSpan> spans;
  parse(markup, baseColor, spans);
  return spans;
}

// `markup` and `baseColor` must not refer into `spans`, whose strings and colours are overwritten
// while both are still being read.
void RichText::parse(std::string_view markup, const glm::vec4& baseColor,
                     std::vector<TextSpan>& spans) {
  // The open colours; kept between calls (the interface runs on one thread), so that a text
  // that changes every frame (a score) is parsed without touching the heap.
  static std::vector<glm::vec4> stack;
  // The stack outlives the call, so colours left open by the previous text have to be dropped
  // here.
  stack.clear();
  size_t used = 0;
  size_t literalStart = 0;
  size_t i = 0;
  auto current = [&] { return stack.empty() ? baseColor : stack.back(); };
  while (i < markup.size()) {
    if (markup[i] != '<') {
      ++i;
      continue;
    }
    const std::optional<Tag> tag = readTag(markup.substr(i));
    // A closing tag with nothing open is not markup; it shows as written.
    if (!tag || (tag->closing && stack.empty())) {
      // Steps over the '<' alone, since a real tag may follow at once: in "<<color=red>x" the
      // first '<' stays literal and the second opens the tag.
      ++i;
      continue;
    }
    // Has to run before the stack changes, because the text before the tag belongs to the colour
    // that was current until now.
    appendText(spans, used, markup.substr(literalStart, i - literalStart), current());
    if (tag->closing) {
      stack.pop_back();
    } else {
      stack.push_back(tag->color);
    }
    i += tag->length;
    literalStart = i;
  }
  appendText(spans, used, markup.substr(literalStart), current());
  // Cuts off spans left from an earlier, longer result.
  spans.resize(used);
}

std::string RichText::plainText(std::string_view markup) {
  std::string text;
  // The base colour is arbitrary here, as only the text of the spans is kept.
  for (const TextSpan& span : parse(markup, glm::vec4(1.0f))) text += span.text;
  return text;
}

}  // namespace eng
