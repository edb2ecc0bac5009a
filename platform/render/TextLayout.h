#pragma once
// Places the characters of a UiText inside its rect: line breaks, word wrap and alignment.
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "platform/render/Font.h"
#include "platform/render/FrameDrawList.h"

namespace eng {

// A character to draw: its pen position on the baseline, in window pixels.
struct PlacedGlyph {
  uint32_t codepoint = 0;
  glm::vec2 pen{0.0f};
  glm::vec4 color{1.0f};
};

class TextLayout {
 public:
  // Appends the visible characters of `text` to `out` and returns the laid-out block's size.
  static glm::vec2 layout(const Font& font, const UiText& text, std::vector<PlacedGlyph>* out);
  // Width and height of `text` on unwrapped lines (split at '\n') at `size` pixels per em.
  static glm::vec2 measure(const Font& font, std::string_view text, float size);
};

}  // namespace eng
