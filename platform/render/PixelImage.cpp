/*
 * Moves pictures between PNG files and a tightly packed RGBA byte vector through stb, and packs
 * single pixels for comparison.
 */
#include "platform/render/PixelImage.h"

// Private copies of the stb codecs, so no other part of the program can clash with them.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace eng {

bool PixelImage::savePng(const std::string& path, std::string* error) const {
  // The writer reads height rows of width * 4 bytes straight from the vector, so a shorter one
  // would be read past its end.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
    if (error) *error = "cannot write " + path + ": the image is empty or its size is wrong";
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

bool PixelImage::loadPng(const std::string& path, PixelImage* out, std::string* error) {
  int w = 0, h = 0, channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) {
    if (error) *error = "cannot read " + path + ": " + stbi_failure_reason();
    return false;
  }
  // `out` is first touched here, so a failed decode leaves the caller's image as it was.
  out->width = w;
  out->height = h;
  out->rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  return true;
}

uint32_t PixelImage::pixel(int x, int y) const {
  // Outside the picture the result is 0, the same as a fully transparent black pixel.
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  // In a picture 10 wide, (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace eng
