#pragma once
// One-channel texture atlas of rasterised glyphs, packed in shelves. Headless: it keeps the
// pixels and the rows changed since the last upload; the renderer copies them to the GPU.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/Font.h"

namespace eng {

struct AtlasGlyph {
  glm::vec2 uvMin{0.0f};
  glm::vec2 uvMax{0.0f};
  glm::vec2 offset{0.0f};  // from the pen on the baseline to the bitmap's top-left, pixels
  glm::vec2 size{0.0f};    // bitmap size in pixels; zero for blanks
};

class GlyphAtlas {
 public:
  explicit GlyphAtlas(int size = 1024);

  // The glyph of `codepoint` from font number `fontId` at a whole pixel size, rasterised on
  // first use. Null when the atlas is full (see overflowed()). The pointer holds until the
  // next call.
  const AtlasGlyph* glyph(const Font& font, int fontId, uint32_t codepoint, int pixelSize);
  // Forgets every glyph (e.g. when it overflowed last frame).
  void clear();

  int size() const { return size_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // True when a glyph did not fit since the last clear.
  bool overflowed() const { return overflowed_; }
  // Rows changed since markUploaded(), as [first, last); first == last when none.
  int dirtyBegin() const { return dirtyBegin_; }
  int dirtyEnd() const { return dirtyEnd_; }
  void markUploaded();

 private:
  int size_;
  std::vector<uint8_t> pixels_;
  // The glyphs by key, open addressing (key 0 marks a free slot: a key always holds a pixel
  // size of at least 1): once it has grown to the most glyphs the atlas has held, making a
  // glyph allocates nothing (animated text asks for new sizes frame after frame).
  struct Slot {
    uint64_t key = 0;
    AtlasGlyph glyph;
  };
  Slot* findSlot(uint64_t key);
  void grow();
  std::vector<Slot> slots_;
  size_t glyphCount_ = 0;
  GlyphBitmap bitmap_;  // scratch for the glyph being rasterised
  int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
  bool overflowed_ = false;
  int dirtyBegin_ = 0, dirtyEnd_ = 0;
};

}  // namespace eng
