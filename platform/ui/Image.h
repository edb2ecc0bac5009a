#pragma once
// A filled shape in its object's rect: a plain or rounded rect or a circle (fitted to the smaller
// side), in one colour, showing `fillAmount` of itself. A horizontal fill grows from the left or
// the right edge (a circle's always from the left); a radial fill sweeps clockwise from the top.
// With raycastTarget it takes part in hit tests (and so hides buttons beneath it from presses).
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

struct PixelRect;
struct UiRect;

class Image : public Component {
 public:
  enum class Shape { Rect, RoundedRect, Circle };
  enum class FillMethod { Horizontal, Radial360 };
  enum class FillOrigin { Left, Right };

  Color color{1, 1, 1, 1};
  Shape shape = Shape::Rect;
  float cornerRadius = 0.0f;  // canvas units, RoundedRect only
  FillMethod fillMethod = FillMethod::Horizontal;
  FillOrigin fillOrigin = FillOrigin::Left;  // Horizontal only
  float fillAmount = 1.0f;
  bool raycastTarget = true;

  // Sets the shown fraction, clamped to [0, 1] (NaN reads as 0).
  void setFillAmount(float amount);
  // fillAmount clamped as setFillAmount would (the field may be authored out of range).
  float clampedFill() const;
  // Sets the colour's alpha (for fades).
  void setAlpha(float alpha) { color.a = alpha; }
  // True when a window position inside `rect` lies on the shape (the circle, for Circle).
  bool covers(const PixelRect& rect, glm::vec2 windowPosition) const;
  // The draw item for this image in `rect` (window pixels) drawn at `pixelsPerUnit`, with its
  // colour multiplied by `tint`.
  UiRect drawItem(const PixelRect& rect, float pixelsPerUnit, const glm::vec4& tint) const;

  static void describe(TypeBuilder<Image>& b);
};

template <>
struct EnumNames<Image::Shape> {
  static const std::vector<std::pair<Image::Shape, const char*>>& list();
};
template <>
struct EnumNames<Image::FillMethod> {
  static const std::vector<std::pair<Image::FillMethod, const char*>>& list();
};
template <>
struct EnumNames<Image::FillOrigin> {
  static const std::vector<std::pair<Image::FillOrigin, const char*>>& list();
};

}  // namespace eng
