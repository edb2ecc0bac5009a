/*
 * Rasterises a glyph on its first request for a font, character and pixel size, copies it into a
 * shared bitmap and remembers its place in a hash table. Glyphs fill a shelf from left to right,
 * and the next shelf opens below the tallest of them. Space comes back only through clear(), while
 * the dirty row range widens as glyphs are copied in until markUploaded() empties it.
 */
#include "platform/render/GlyphAtlas.h"

#include <algorithm>

namespace eng {

GlyphAtlas::GlyphAtlas(int size) : size_(std::max(size, 64)) { clear(); }

void GlyphAtlas::clear() {
  pixels_.assign(static_cast<size_t>(size_) * size_, 0);
  // The table size must be a power of two because findSlot masks with size - 1; grow() keeps this
  // by doubling.
  if (slots_.empty()) slots_.resize(1024);
  std::fill(slots_.begin(), slots_.end(), Slot{});
  glyphCount_ = 0;
  shelfX_ = 1;
  shelfY_ = 1;
  shelfHeight_ = 0;
  overflowed_ = false;
  // Wiping touches every row, so the whole bitmap counts as changed.
  dirtyBegin_ = 0;
  dirtyEnd_ = size_;
}

void GlyphAtlas::markUploaded() { dirtyBegin_ = dirtyEnd_ = 0; }

const AtlasGlyph* GlyphAtlas::glyph(const Font& font, int fontId, uint32_t codepoint,
                                    int pixelSize) {
  // The fields do not overlap: font 1, size 24 and 'A' (0x41) give 0x0100180000000041.
  const uint64_t key = (static_cast<uint64_t>(fontId & 0xFF) << 56) |
                       (static_cast<uint64_t>(pixelSize & 0xFFFF) << 40) | codepoint;
  if (Slot* found = findSlot(key); found->key == key) return &found->glyph;

  font.rasterize(codepoint, static_cast<float>(pixelSize), bitmap_);
  const GlyphBitmap& bitmap = bitmap_;
  AtlasGlyph g;
  g.offset = {static_cast<float>(bitmap.left), static_cast<float>(bitmap.top)};
  g.size = {static_cast<float>(bitmap.width), static_cast<float>(bitmap.height)};
  if (bitmap.width > 0) {
    // One pixel of padding keeps bilinear sampling from bleeding between neighbours.
    if (shelfX_ + bitmap.width + 1 > size_) {
      shelfY_ += shelfHeight_ + 1;
      shelfX_ = 1;
      shelfHeight_ = 0;
    }
    if (bitmap.width + 2 > size_ || shelfY_ + bitmap.height + 1 > size_) {
      // A glyph that does not fit is not stored, so each new request rasterises it again.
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
  // This must come before the slot is looked up, since growing moves the slots. A table of 1024
  // doubles at the 513th glyph.
  if ((glyphCount_ + 1) * 2 > slots_.size()) grow();
  Slot* slot = findSlot(key);
  slot->key = key;
  slot->glyph = g;
  ++glyphCount_;
  return &slot->glyph;
}

GlyphAtlas::Slot* GlyphAtlas::findSlot(uint64_t key) {
  // The slot holding `key`, or the free slot where it would go (the table is never full).
  const size_t mask = slots_.size() - 1;
  size_t i = static_cast<size_t>((key ^ (key >> 29)) * 0x9E3779B97F4A7C15ull >> 20) & mask;
  while (slots_[i].key != 0 && slots_[i].key != key) i = (i + 1) & mask;
  return &slots_[i];
}

void GlyphAtlas::grow() {
  std::vector<Slot> old(slots_.size() * 2);
  // After the swap `old` holds the previous table and findSlot searches the larger, empty one.
  // Keys are placed anew because their index depends on the table size.
  old.swap(slots_);
  for (const Slot& s : old)
    if (s.key != 0) *findSlot(s.key) = s;
}

}  // namespace eng
