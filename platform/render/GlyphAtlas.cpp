/*
 * Packs rasterised glyphs into one square coverage image, left to right on shelves stacked
 * downwards, and caches where each one lies. glyph rasterises on a miss, copies the pixels in and
 * widens the range of dirty rows, which markUploaded empties again. Space is given back only by
 * clear, which drops every glyph.
 */
#include "platform/render/GlyphAtlas.h"

#include <algorithm>

namespace eng {

GlyphAtlas::GlyphAtlas(int size) : size_(std::max(size, 64)) { clear(); }

void GlyphAtlas::clear() {
  pixels_.assign(static_cast<size_t>(size_) * size_, 0);
  glyphs_.clear();
  shelfX_ = 1;
  shelfY_ = 1;
  shelfHeight_ = 0;
  overflowed_ = false;
  // Every row was zeroed, so the whole image needs uploading.
  dirtyBegin_ = 0;
  dirtyEnd_ = size_;
}

void GlyphAtlas::markUploaded() { dirtyBegin_ = dirtyEnd_ = 0; }

const AtlasGlyph* GlyphAtlas::glyph(const Font& font, int fontId, uint32_t codepoint,
                                    int pixelSize) {
  // Font in the top 8 bits, size in the next 16, code point at the bottom: font 1, size 24, 'A'
  // gives 0x0100180000000041.
  const uint64_t key = (static_cast<uint64_t>(fontId & 0xFF) << 56) |
                       (static_cast<uint64_t>(pixelSize & 0xFFFF) << 40) | codepoint;
  auto found = glyphs_.find(key);
  if (found != glyphs_.end()) return &found->second;

  const GlyphBitmap bitmap = font.rasterize(codepoint, static_cast<float>(pixelSize));
  AtlasGlyph g;
  g.offset = {static_cast<float>(bitmap.left), static_cast<float>(bitmap.top)};
  g.size = {static_cast<float>(bitmap.width), static_cast<float>(bitmap.height)};
  if (bitmap.width > 0) {
    // One pixel of padding keeps bilinear sampling from bleeding between neighbours.
    if (shelfX_ + bitmap.width + 1 > size_) {
      // The next shelf starts below the tallest glyph of this one, plus the padding row.
      shelfY_ += shelfHeight_ + 1;
      shelfX_ = 1;
      shelfHeight_ = 0;
    }
    if (bitmap.width + 2 > size_ || shelfY_ + bitmap.height + 1 > size_) {
      overflowed_ = true;
      return nullptr;
    }
    for (int row = 0; row < bitmap.height; ++row) {
      std::copy_n(&bitmap.coverage[static_cast<size_t>(row) * bitmap.width], bitmap.width,
                  &pixels_[static_cast<size_t>(shelfY_ + row) * size_ + shelfX_]);
    }
    const float inv = 1.0f / static_cast<float>(size_);
    g.uvMin = glm::vec2(shelfX_, shelfY_) * inv;
    g.uvMax = glm::vec2(shelfX_ + bitmap.width, shelfY_ + bitmap.height) * inv;
    // Equal ends mean nothing is dirty, so the range starts afresh instead of stretching from row
    // 0.
    if (dirtyBegin_ == dirtyEnd_) {
      dirtyBegin_ = shelfY_;
      dirtyEnd_ = shelfY_ + bitmap.height;
    } else {
      dirtyBegin_ = std::min(dirtyBegin_, shelfY_);
      dirtyEnd_ = std::max(dirtyEnd_, shelfY_ + bitmap.height);
    }
    shelfX_ += bitmap.width + 1;
    shelfHeight_ = std::max(shelfHeight_, bitmap.height);
  }
  // Blank glyphs are stored as well, with zero size, so a space is not rasterised each time.
  return &glyphs_.emplace(key, g).first->second;
}

}  // namespace eng
