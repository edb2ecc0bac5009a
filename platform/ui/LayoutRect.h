#pragma once
// One step of interface layout, in canvas units with the origin at the canvas's bottom-left and
// y up. `min` and `size` are the rect in the space its parent lays it out in; `scale` and
// `offset` map that space to canvas space (canvas = scale * local + offset), which carries the
// transform scales of the rect and its ancestors.
#include <glm/glm.hpp>

namespace eng {

struct PixelRect;

struct LayoutRect {
  glm::vec2 min{0.0f};
  glm::vec2 size{0.0f};
  glm::vec2 scale{1.0f};
  glm::vec2 offset{0.0f};

  // Bottom-left corner in canvas units.
  glm::vec2 canvasMin() const { return glm::min(scale * min, scale * (min + size)) + offset; }
  // Size in canvas units (never negative).
  glm::vec2 canvasSize() const { return glm::abs(scale * size); }
  // The rect in window pixels (top-left origin, y down) for a canvas drawn at `pixelsPerUnit`
  // on a window `windowHeight` pixels tall.
  PixelRect toPixels(float pixelsPerUnit, float windowHeight) const;
};

}  // namespace eng
