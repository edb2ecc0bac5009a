#pragma once
// A TrueType font read with stb_truetype: metrics for layout and glyph bitmaps for the atlas.
// Headless, so interface layout can measure text without a window.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// One glyph's coverage bitmap; (left, top) place it relative to the pen on the baseline.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;  // pixels from the baseline down to the bitmap's first row (negative = above)
  std::vector<uint8_t> coverage;
};

class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Loads a .ttf file; null with `error` naming the file and the reason when it cannot.
  static std::unique_ptr<Font> loadFile(const std::string& path, std::string* error);
  // DejaVu Sans (or DejaVu Sans Bold) from the system font folders; null with `error` if absent.
  static std::unique_ptr<Font> loadDefault(bool bold, std::string* error);

  // Distance from the baseline up to the top of the tallest glyphs at `size` pixels per em.
  float ascent(float size) const;
  // Distance between baselines of consecutive lines.
  float lineHeight(float size) const;
  // Horizontal advance of `codepoint`, plus kerning towards `next` (0 for none).
  float advance(uint32_t codepoint, uint32_t next, float size) const;
  // True when the font has a glyph for `codepoint`.
  bool hasGlyph(uint32_t codepoint) const;
  // Rasterises `codepoint` at `size`; an empty bitmap for blanks and missing glyphs.
  GlyphBitmap rasterize(uint32_t codepoint, float size) const;
  // The same into `out`, whose coverage keeps its storage from glyph to glyph.
  void rasterize(uint32_t codepoint, float size, GlyphBitmap& out) const;

 private:
  struct Impl;
  explicit Font(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Decodes the UTF-8 character at `text[*at]` and moves `*at` past it; bad bytes read as U+FFFD.
uint32_t decodeUtf8(const std::string& text, size_t* at);

}  // namespace eng
