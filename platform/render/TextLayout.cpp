#include "platform/render/TextLayout.h"

#include <algorithm>
#include <string>

namespace eng {
namespace {

struct Char {
  uint32_t codepoint;
  glm::vec4 color;
  float advance;  // including kerning towards the next character on the same line
};

struct Line {
  size_t begin;
  size_t end;
};

bool isSpace(uint32_t cp) { return cp == ' ' || cp == '\t'; }

// Width of a line without its trailing blanks (they should not push alignment off centre).
float lineWidth(const std::vector<Char>& chars, const Line& line) {
  size_t end = line.end;
  while (end > line.begin && isSpace(chars[end - 1].codepoint)) --end;
  float w = 0.0f;
  for (size_t i = line.begin; i < end; ++i) w += chars[i].advance;
  return w;
}

void decode(const Font& font, const std::vector<TextSpan>& spans, float size,
            std::vector<Char>& chars) {
  chars.clear();
  for (const TextSpan& span : spans) {
    for (size_t at = 0; at < span.text.size();) {
      uint32_t cp = decodeUtf8(span.text, &at);
      if (cp == '\r') continue;
      if (cp == '\t') cp = ' ';
      chars.push_back(Char{cp, span.color, 0.0f});
    }
  }
  for (size_t i = 0; i < chars.size(); ++i) {
    if (chars[i].codepoint == '\n') continue;
    const uint32_t next =
        i + 1 < chars.size() && chars[i + 1].codepoint != '\n' ? chars[i + 1].codepoint : 0;
    chars[i].advance = font.advance(chars[i].codepoint, next, size);
  }
}

void breakLines(const std::vector<Char>& chars, bool wrap, float maxWidth,
                std::vector<Line>& lines) {
  lines.clear();
  size_t begin = 0;
  size_t lastBreak = std::string::npos;  // index after the last blank on this line
  float width = 0.0f;
  for (size_t i = 0; i < chars.size(); ++i) {
    const uint32_t cp = chars[i].codepoint;
    if (cp == '\n') {
      lines.push_back({begin, i});
      begin = i + 1;
      lastBreak = std::string::npos;
      width = 0.0f;
      continue;
    }
    if (wrap && !isSpace(cp) && i > begin && width + chars[i].advance > maxWidth) {
      // Break after the last blank if there is one, else inside the over-long word.
      const size_t cut = lastBreak != std::string::npos ? lastBreak : i;
      lines.push_back({begin, cut});
      begin = cut;
      lastBreak = std::string::npos;
      width = 0.0f;
      for (size_t k = begin; k < i; ++k) width += chars[k].advance;
    }
    width += chars[i].advance;
    if (isSpace(cp)) lastBreak = i + 1;
  }
  lines.push_back({begin, chars.size()});
}

}  // namespace

glm::vec2 TextLayout::layout(const Font& font, const UiText& text, std::vector<PlacedGlyph>* out) {
  const float size = std::max(text.fontSize, 1.0f);
  // Every text of every frame is laid out here: the working lists keep their storage, so that
  // steady frames do not allocate. (Per thread, as tests may lay text out on several.)
  static thread_local std::vector<Char> chars;
  static thread_local std::vector<Line> lines;
  decode(font, text.spans, size, chars);
  if (chars.empty()) return glm::vec2(0.0f);
  breakLines(chars, text.wrap, text.rect.width, lines);
  const float lineHeight = font.lineHeight(size);
  const float blockHeight = lineHeight * static_cast<float>(lines.size());
  float top = text.rect.y;
  if (text.vAlign == VAlign::Middle) top += (text.rect.height - blockHeight) * 0.5f;
  if (text.vAlign == VAlign::Bottom) top += text.rect.height - blockHeight;
  float widest = 0.0f;
  for (size_t l = 0; l < lines.size(); ++l) {
    const float w = lineWidth(chars, lines[l]);
    widest = std::max(widest, w);
    float x = text.rect.x;
    if (text.hAlign == HAlign::Center) x += (text.rect.width - w) * 0.5f;
    if (text.hAlign == HAlign::Right) x += text.rect.width - w;
    const float baseline = top + font.ascent(size) + lineHeight * static_cast<float>(l);
    for (size_t i = lines[l].begin; i < lines[l].end; ++i) {
      if (!isSpace(chars[i].codepoint))
        out->push_back(PlacedGlyph{chars[i].codepoint, {x, baseline}, chars[i].color});
      x += chars[i].advance;
    }
  }
  return {widest, blockHeight};
}

glm::vec2 TextLayout::measure(const Font& font, std::string_view text, float size) {
  UiText t;
  t.spans.push_back(TextSpan{std::string(text), glm::vec4(1.0f)});
  t.fontSize = size;
  std::vector<PlacedGlyph> ignored;
  return layout(font, t, &ignored);
}

}  // namespace eng
