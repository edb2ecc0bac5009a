#include "platform/render/UiBatch.h"

#include <algorithm>
#include <cmath>

namespace eng {

void UiBatch::build(const std::vector<UiItem>& items, const Font* regular, const Font* bold,
                    GlyphAtlas& atlas, size_t splitItem) {
  vertices_.clear();
  indices_.clear();
  runs_.clear();
  splitIndex_ = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i == splitItem) {
      splitIndex_ = indices_.size();
      newRun_ = true;  // no run spans the split
    }
    const UiItem& item = items[i];
    if (const auto* rect = std::get_if<UiRect>(&item)) {
      addRect(*rect);
    } else if (const auto* text = std::get_if<UiText>(&item)) {
      const Font* font = text->bold && bold ? bold : regular;
      if (font) addText(*text, *font, font == bold ? 1 : 0, atlas);
    }
  }
  if (splitItem >= items.size()) splitIndex_ = indices_.size();
}

void UiBatch::addRect(const UiRect& r) {
  if (r.rect.width <= 0.0f || r.rect.height <= 0.0f || r.color.a <= 0.0f) return;
  const float fill = std::clamp(r.fillAmount, 0.0f, 1.0f);
  if (fill <= 0.0f) return;
  const float kind =
      static_cast<float>(r.shape == UiShape::Rect          ? UiVertexKind::Rect
                         : r.shape == UiShape::RoundedRect ? UiVertexKind::RoundedRect
                                                           : UiVertexKind::Circle);
  const float method = r.fillMethod == FillMethod::Radial ? 1.0f : 0.0f;
  const glm::vec2 min(r.rect.x, r.rect.y);
  const glm::vec2 max = min + glm::vec2(r.rect.width, r.rect.height);
  addQuad(fill < 1.0f ? UiPass::FilledShape : UiPass::Shape, min, max, glm::vec2(0.0f),
          glm::vec2(0.0f), r.color, glm::vec4(std::max(r.cornerRadius, 0.0f), kind, fill, method));
}

void UiBatch::addText(const UiText& text, const Font& font, int fontId, GlyphAtlas& atlas) {
  placed_.clear();
  TextLayout::layout(font, text, &placed_);
  const int pixelSize = std::max(1, static_cast<int>(std::lround(text.fontSize)));
  const glm::vec4 params(0.0f, static_cast<float>(UiVertexKind::Glyph), 1.0f, 0.0f);
  const bool shadow = text.shadowColor.a > 0.0f;
  const float shadowOffset = std::max(1.0f, std::round(text.fontSize / 16.0f));
  for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
    const glm::vec2 shift = pass == 0 ? glm::vec2(shadowOffset) : glm::vec2(0.0f);
    for (const PlacedGlyph& p : placed_) {
      const AtlasGlyph* g = atlas.glyph(font, fontId, p.codepoint, pixelSize);
      if (!g || g->size.x <= 0.0f) continue;
      // Whole pixels keep small text crisp.
      const glm::vec2 min = glm::round(p.pen) + g->offset + shift;
      glm::vec4 color = pass == 0 ? text.shadowColor : p.color;
      if (pass == 0) color.a *= p.color.a;
      addQuad(UiPass::Glyph, min, min + g->size, g->uvMin, g->uvMax, color, params);
    }
  }
}

void UiBatch::addQuad(UiPass pass, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
                      const glm::vec4& color, const glm::vec4& params) {
  const auto base = static_cast<uint32_t>(vertices_.size());
  if (runs_.empty() || runs_.back().pass != pass || newRun_)
    runs_.push_back(UiRun{pass, static_cast<uint32_t>(indices_.size()), 0});
  runs_.back().indexCount += 6;
  newRun_ = false;
  const glm::vec2 half = (max - min) * 0.5f;
  const glm::vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const glm::vec2& c : corners) {
    UiVertex v;
    v.position = glm::mix(min, max, c);
    v.uv = glm::mix(uvMin, uvMax, c);
    v.color = color;
    v.local = glm::vec4((c * 2.0f - 1.0f) * half, half);
    v.params = params;
    vertices_.push_back(v);
  }
  indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace eng
