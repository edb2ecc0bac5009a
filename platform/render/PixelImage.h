#pragma once
// An 8-bit RGBA picture, rows top to bottom; screenshots and their checks use it.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes

  // Writes a PNG; false with `error` set (naming the path) when it cannot.
  bool savePng(const std::string& path, std::string* error) const;
  // Reads a PNG (any channel count becomes RGBA); false with `error` set when it cannot.
  static bool loadPng(const std::string& path, PixelImage* out, std::string* error);
  // The pixel at (x, y) packed as 0xRRGGBBAA; (0, 0) is the top-left.
  uint32_t pixel(int x, int y) const;
};

}  // namespace eng
