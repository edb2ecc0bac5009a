/*
 * Reads a TrueType file into memory and answers metric and bitmap requests from those bytes
 * through stb_truetype. Either loader hands back a finished Font or null, so the other methods can
 * count on initialised font data. A character becomes a glyph index through one shared cache, and
 * its font-unit figures are then scaled to the pixel size asked for. decodeUtf8 stands apart and
 * turns text into the code points these methods take.
 */
#include "platform/render/Font.h"

#include <array>
#include <fstream>
#include <unordered_map>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace eng {

struct Font::Impl {
  // `info` keeps a pointer into these bytes, so they must stay unchanged for as long as it is
  // used.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
  float unitsPerEm = 1.0f;
  // Glyph indices and advances for the characters layout asks for again and again.
  mutable std::unordered_map<uint32_t, int> glyphIndex;

  // A missing character is cached too, as index 0, so it is searched for once. The cache grows
  // even in const calls, so threads sharing a Font need a lock.
  int glyph(uint32_t codepoint) const {
    auto it = glyphIndex.find(codepoint);
    if (it != glyphIndex.end()) return it->second;
    const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
    glyphIndex.emplace(codepoint, index);
    return index;
  }
  float scale(float size) const { return stbtt_ScaleForMappingEmToPixels(&info, size); }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::loadFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    if (error) *error = "cannot open font " + path;
    return nullptr;
  }
  // Read at its size in one go: the font stays in memory as long as the game runs.
  const std::streamoff size = in.tellg();
  auto impl = std::make_unique<Impl>();
  impl->data.resize(size > 0 ? static_cast<size_t>(size) : 0);
  in.seekg(0);
  if (size > 0 && !in.read(reinterpret_cast<char*>(impl->data.data()), size)) {
    if (error) *error = "cannot read font " + path;
    return nullptr;
  }
  const int offset = stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
  if (impl->data.size() < 12 || offset < 0 ||
      !stbtt_InitFont(&impl->info, impl->data.data(), offset)) {
    if (error) *error = "font " + path + " is not a TrueType font stb_truetype can read";
    return nullptr;
  }
  stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
  return std::unique_ptr<Font>(new Font(std::move(impl)));
}

std::unique_ptr<Font> Font::loadDefault(bool bold, std::string* error) {
  const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  const std::array<std::string, 4> folders = {"/usr/share/fonts/truetype/dejavu/",
                                              "/usr/share/fonts/dejavu/", "/usr/share/fonts/TTF/",
                                              "/system/fonts/"};
  std::string tried;
  for (const std::string& folder : folders) {
    std::ifstream probe(folder + file);
    if (!probe) {
      tried += (tried.empty() ? "" : ", ") + folder;
      continue;
    }
    // The first folder where the file opens decides: if loading fails there, the later ones are
    // not tried.
    return loadFile(folder + file, error);
  }
  if (error) *error = std::string("font ") + file + " not found (looked in " + tried + ")";
  return nullptr;
}

float Font::ascent(float size) const { return impl_->ascent * impl_->scale(size); }

float Font::lineHeight(float size) const {
  // The descent is normally negative, so subtracting it adds the depth below the baseline. With
  // 1900, -480 and 0 at 2048 units per em, size 24 gives 2380 * 24 / 2048, about 27.9 pixels.
  return (impl_->ascent - impl_->descent + impl_->lineGap) * impl_->scale(size);
}

float Font::advance(uint32_t codepoint, uint32_t next, float size) const {
  const int g = impl_->glyph(codepoint);
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&impl_->info, g, &advance, &bearing);
  int kern = 0;
  if (next != 0) kern = stbtt_GetGlyphKernAdvance(&impl_->info, g, impl_->glyph(next));
  return (advance + kern) * impl_->scale(size);
}

bool Font::hasGlyph(uint32_t codepoint) const { return impl_->glyph(codepoint) != 0; }

GlyphBitmap Font::rasterize(uint32_t codepoint, float size) const {
  GlyphBitmap out;
  rasterize(codepoint, size, out);
  return out;
}

void Font::rasterize(uint32_t codepoint, float size, GlyphBitmap& out) const {
  // `out` may still hold the previous glyph, and the early returns below must leave it empty.
  out.width = out.height = out.left = out.top = 0;
  out.coverage.clear();
  const int g = impl_->glyph(codepoint);
  if (stbtt_IsGlyphEmpty(&impl_->info, g)) return;
  const float s = impl_->scale(size);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&impl_->info, g, s, s, &x0, &y0, &x1, &y1);
  if (x1 - x0 <= 0 || y1 - y0 <= 0) return;
  out.width = x1 - x0;
  out.height = y1 - y0;
  out.left = x0;
  out.top = y0;
  out.coverage.resize(static_cast<size_t>(out.width) * out.height);
  // The stride equals the width, so rows lie without gaps, as GlyphAtlas expects when it copies
  // them.
  stbtt_MakeGlyphBitmap(&impl_->info, out.coverage.data(), out.width, out.height, out.width, s, s,
                        g);
}

// `*at` must be below text.size(). Every path moves it on by at least one byte, so a loop over bad
// text still ends.
uint32_t decodeUtf8(const std::string& text, size_t* at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const size_t i = *at;
  const unsigned char c = byte(i);
  int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || i + length > text.size()) {
    *at = i + 1;
    return 0xFFFD;
  }
  // The mask strips the length bits from the lead byte. For E2 82 AC the length is 3 and the mask
  // 0x0F, giving 2, then 0x82, then 0x20AC.
  uint32_t cp = length == 1 ? c : c & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    const unsigned char cont = byte(i + k);
    if ((cont & 0xC0) != 0x80) {
      *at = i + k;
      // `*at` now points to the offending byte, not past it, since that byte may itself start a
      // character.
      return 0xFFFD;
    }
    cp = (cp << 6) | (cont & 0x3F);
  }
  *at = i + length;
  return cp;
}

}  // namespace eng
