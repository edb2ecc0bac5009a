/*
 * Turns an ordered list of interface items into vertices, indices and runs, where a run is a range
 * of indices drawn with one program. addRect and addText cut items into quads, and addQuad gives
 * each quad a run and appends its four vertices. Vertices stay in order of arrival; build sorts
 * only the indices by run at the end, using quadRun_, which holds one entry per quad. A quad may
 * join an earlier run only when no later run could lie under it, so overlapping items keep their
 * painting order with fewer program changes.
 */
#include "platform/render/UiBatch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

// Starts afresh on each call. Items from splitItem on never share a run with earlier ones, so
// splitIndex_ cleanly divides the indices into two parts.
void UiBatch::build(const std::vector<UiItem>& items, const Font* regular, const Font* bold,
                    GlyphAtlas& atlas, size_t splitItem, float pixel) {
  pixel_ = pixel > 0.0f ? pixel : 1.0f;
  vertices_.clear();
  indices_.clear();
  runs_.clear();
  runBounds_.clear();
  quadRun_.clear();
  firstOpenRun_ = 0;
  size_t splitRun = SIZE_MAX;
  for (size_t i = 0; i < items.size(); ++i) {
    // Closes the runs made so far: addQuad does not look below firstOpenRun_.
    if (i == splitItem) firstOpenRun_ = splitRun = runs_.size();
    const UiItem& item = items[i];
    if (const auto* rect = std::get_if<UiRect>(&item)) {
      addRect(*rect);
    } else if (const auto* text = std::get_if<UiText>(&item)) {
      // Bold text falls back to the regular font when there is no bold one; text left without a
      // font is skipped.
      const Font* font = text->bold && bold ? bold : regular;
      if (font) addText(*text, *font, font == bold ? 1 : 0, atlas);
    }
  }

  // Lay the quads' indices out run after run.
  uint32_t offset = 0;
  // Each run starts where the one before it ends: runs of 12, 6 and 18 indices start at 0, 12 and
  // 18. The cursors then move on as the quads are written.
  cursor_.clear();
  for (UiRun& run : runs_) {
    run.firstIndex = offset;
    cursor_.push_back(offset);
    offset += run.indexCount;
  }
  indices_.resize(offset);
  // Quad q owns vertices 4q to 4q + 3. Going through the quads in order keeps their painting order
  // within each run.
  for (size_t q = 0; q < quadRun_.size(); ++q) {
    const auto base = static_cast<uint32_t>(q * 4);
    uint32_t* out = indices_.data() + cursor_[quadRun_[q]];
    const uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    std::copy(quad, quad + 6, out);
    cursor_[quadRun_[q]] += 6;
  }
  // When nothing was drawn from the split item on, or the split was never reached, the second part
  // is empty.
  splitIndex_ = splitRun < runs_.size() ? runs_[splitRun].firstIndex : indices_.size();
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
  // The order is the one the shape shaders read: corner radius, kind, fill amount, fill method.
  const glm::vec4 params(std::max(r.cornerRadius, 0.0f), kind, fill, method);
  const glm::vec2 zero(0.0f);
  // A wholly filled rectangle or rounded rectangle: within its corner radius (and a pixel and a
  // half, past any anti-aliased edge) of its rim the shape's shader gives full cover, so that
  // core is drawn as a plain colour and only the rim around it by the shader, in four strips
  // that do not overlap the core or each other. Small shapes stay one quad: the extra edges cost
  // a rasteriser more than the shading they save.
  if (fill >= 1.0f && r.shape != UiShape::Circle) {
    const glm::vec2 half = (max - min) * 0.5f;
    const float radius =
        r.shape == UiShape::RoundedRect ? std::min(params.x, std::min(half.x, half.y)) : 0.0f;
    // A 200 x 100 rectangle with radius 10 and a pixel size of 1 has a core of 180 x 80 = 14400
    // pixels and is split. At 80 x 40 with radius 8 the core is 64 x 24 = 1536, below 4096, so it
    // stays one quad.
    const float inset = std::max(radius, 1.5f * pixel_);
    const glm::vec2 coreMin = min + inset, coreMax = max - inset;
    const glm::vec2 core = (coreMax - coreMin) / pixel_;
    constexpr float kSmallestCore = 64.0f * 64.0f;  // pixels
    if (core.x > 0.0f && core.y > 0.0f && core.x * core.y >= kSmallestCore) {
      addQuad(UiPass::Solid, coreMin, coreMax, zero, zero, r.color, params, min, max);
      // The strips pass on the bounds of the whole shape, so the shader measures distance from the
      // full outline and not from each strip's own edges.
      addQuad(UiPass::Shape, min, {max.x, coreMin.y}, zero, zero, r.color, params, min, max);
      addQuad(UiPass::Shape, {min.x, coreMax.y}, max, zero, zero, r.color, params, min, max);
      addQuad(UiPass::Shape, {min.x, coreMin.y}, {coreMin.x, coreMax.y}, zero, zero, r.color,
              params, min, max);
      addQuad(UiPass::Shape, {coreMax.x, coreMin.y}, {max.x, coreMax.y}, zero, zero, r.color,
              params, min, max);
      return;
    }
  }
  addQuad(fill < 1.0f ? UiPass::FilledShape : UiPass::Shape, min, max, zero, zero, r.color, params);
}

void UiBatch::addText(const UiText& text, const Font& font, int fontId, GlyphAtlas& atlas) {
  // TextLayout::layout appends, so the glyphs of the previous text must go first.
  placed_.clear();
  TextLayout::layout(font, text, &placed_);
  const int pixelSize = std::max(1, static_cast<int>(std::lround(text.fontSize)));
  const glm::vec4 params(0.0f, static_cast<float>(UiVertexKind::Glyph), 1.0f, 0.0f);
  const bool shadow = text.shadowColor.a > 0.0f;
  const float shadowOffset = std::max(1.0f, std::round(text.fontSize / 16.0f));
  // All shadows go in before any glyph, so a letter's shadow cannot cover its neighbour. Without a
  // shadow the loop starts at the second pass.
  for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
    const glm::vec2 shift = pass == 0 ? glm::vec2(shadowOffset) : glm::vec2(0.0f);
    for (const PlacedGlyph& p : placed_) {
      const AtlasGlyph* g = atlas.glyph(font, fontId, p.codepoint, pixelSize);
      if (!g || g->size.x <= 0.0f) continue;
      // Whole pixels keep small text crisp.
      const glm::vec2 min = glm::round(p.pen) + g->offset + shift;
      glm::vec4 color = pass == 0 ? text.shadowColor : p.color;
      // The shadow fades along with its letter when the text is translucent.
      if (pass == 0) color.a *= p.color.a;
      addQuad(UiPass::Glyph, min, min + g->size, g->uvMin, g->uvMax, color, params);
    }
  }
}

void UiBatch::addQuad(UiPass pass, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
                      const glm::vec4& color, const glm::vec4& params) {
  addQuad(pass, min, max, uvMin, uvMax, color, params, min, max);
}

void UiBatch::addQuad(UiPass pass, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
                      const glm::vec4& color, const glm::vec4& params, glm::vec2 shapeMin,
                      glm::vec2 shapeMax) {
  // The last open run of this program, unless a later run has something under the quad.
  size_t target = SIZE_MAX;
  // Searches backwards from the newest run. With a panel, its label, then a second panel clear of
  // that label, the second panel joins run 0 and its own label joins run 1: two runs instead of
  // four.
  for (size_t r = runs_.size(); r-- > firstOpenRun_;) {
    if (runs_[r].pass == pass) {
      target = r;
      break;
    }
    const glm::vec4& b = runBounds_[r];
    // Joining a run before this one would paint the quad beneath it. The bounds enclose all of the
    // run's quads, so the test may refuse a harmless merge but does not miss an overlap. Edges
    // that merely touch do not count.
    if (min.x < b.z && max.x > b.x && min.y < b.w && max.y > b.y) break;
  }
  if (target == SIZE_MAX) {
    target = runs_.size();
    // The first index stays 0 until build knows the size of every run.
    runs_.push_back(UiRun{pass, 0, 0});
    runBounds_.emplace_back(min, max);
  } else {
    glm::vec4& b = runBounds_[target];
    b = glm::vec4(glm::min(glm::vec2(b), min), glm::max(glm::vec2(b.z, b.w), max));
  }
  runs_[target].indexCount += 6;
  quadRun_.push_back(static_cast<uint32_t>(target));
  const glm::vec2 half = (shapeMax - shapeMin) * 0.5f;
  const glm::vec2 centre = (shapeMax + shapeMin) * 0.5f;
  const glm::vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const glm::vec2& c : corners) {
    UiVertex v;
    v.position = glm::mix(min, max, c);
    v.uv = glm::mix(uvMin, uvMax, c);
    v.color = color;
    // Position relative to the shape's centre, then its half size: the top left corner of a 200 x
    // 100 shape gets (-100, -50, 100, 50).
    v.local = glm::vec4(v.position - centre, half);
    v.params = params;
    vertices_.push_back(v);
  }
}

}  // namespace eng
