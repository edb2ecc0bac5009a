/*
 * Turns an authored image into one draw item and decides whether a point lies on its shape.
 * drawItem takes the window rect, scale and tint from its caller and expresses a partial fill
 * either as a narrower rect or as the item's fill amount, depending on fill method and shape.
 * setFillAmount and drawItem share one clamp, so a field written directly out of range still draws
 * between 0 and 1. covers ignores the fill: an empty bar takes hits over its whole shape.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/render/FrameDrawList.h"
#include "platform/ui/UiColor.h"

namespace eng {

namespace {
float clamp01(float v) { return v >= 0.0f ? std::min(v, 1.0f) : 0.0f; }  // NaN fails >= 0

UiShape drawShape(Image::Shape s) {
  switch (s) {
    case Image::Shape::RoundedRect:
      return UiShape::RoundedRect;
    case Image::Shape::Circle:
      return UiShape::Circle;
    case Image::Shape::Rect:
      break;
  }
  return UiShape::Rect;
}
}  // namespace

void Image::setFillAmount(float amount) { fillAmount = clamp01(amount); }

float Image::clampedFill() const { return clamp01(fillAmount); }

// The right and bottom edges are excluded, so two images sharing an edge never both claim a point
// on it. A rounded rect counts as its full rect, corners included. In a 200 by 100 rect the circle
// has radius 50 about the centre, so a point 60 to the left of the centre misses.
bool Image::covers(const PixelRect& r, glm::vec2 p) const {
  if (!(p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height)) return false;
  if (shape != Shape::Circle) return true;
  const glm::vec2 d = p - glm::vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
  const float radius = std::min(r.width, r.height) * 0.5f;
  return glm::dot(d, d) <= radius * radius;
}

UiRect Image::drawItem(const PixelRect& rect, float pixelsPerUnit, const glm::vec4& tint) const {
  UiRect item;
  item.rect = rect;
  // The tint multiplies alpha as well as the colour channels, so it can fade the image.
  item.color = toVec4(color) * tint;
  item.shape = drawShape(shape);
  item.cornerRadius = std::max(cornerRadius, 0.0f) * pixelsPerUnit;
  const float fill = clampedFill();
  if (fillMethod == FillMethod::Radial360) {
    item.fillMethod = eng::FillMethod::Radial;
    item.fillAmount = fill;
  } else if (shape == Shape::Circle) {
    // A circle is cut from the left; made narrower it would only shrink.
    item.fillMethod = eng::FillMethod::Horizontal;
    item.fillAmount = fill;
  } else {
    // The shown part is a narrower shape anchored at the origin edge, so either edge works and
    // rounded ends stay rounded.
    item.fillMethod = eng::FillMethod::Horizontal;
    // With x 100, width 200 and fill 0.25 the width becomes 50; from the right edge x becomes 100
    // + 200 - 50 = 250.
    item.rect.width = rect.width * fill;
    if (fillOrigin == FillOrigin::Right) item.rect.x = rect.x + rect.width - item.rect.width;
    // The width already carries the fraction, so a second partial amount here would apply the fill
    // twice. Zero marks an item with nothing to show.
    item.fillAmount = fill > 0.0f ? 1.0f : 0.0f;
  }
  return item;
}

void Image::describe(TypeBuilder<Image>& b) {
  b.field<&Image::color>("color")
      .field<&Image::shape>("shape")
      .field<&Image::cornerRadius>("cornerRadius")
      .field<&Image::fillMethod>("fillMethod")
      .field<&Image::fillOrigin>("fillOrigin")
      .field<&Image::fillAmount>("fillAmount")
      .field<&Image::raycastTarget>("raycastTarget")
      .op<&Image::setFillAmount>("SetFillAmount")
      .op<&Image::setAlpha>("SetAlpha");
}

const std::vector<std::pair<Image::Shape, const char*>>& EnumNames<Image::Shape>::list() {
  using S = Image::Shape;
  static const std::vector<std::pair<S, const char*>> names = {
      {S::Rect, "Rect"}, {S::RoundedRect, "RoundedRect"}, {S::Circle, "Circle"}};
  return names;
}

const std::vector<std::pair<Image::FillMethod, const char*>>& EnumNames<Image::FillMethod>::list() {
  using F = Image::FillMethod;
  static const std::vector<std::pair<F, const char*>> names = {{F::Horizontal, "Horizontal"},
                                                               {F::Radial360, "Radial360"}};
  return names;
}

const std::vector<std::pair<Image::FillOrigin, const char*>>& EnumNames<Image::FillOrigin>::list() {
  using O = Image::FillOrigin;
  static const std::vector<std::pair<O, const char*>> names = {{O::Left, "Left"},
                                                               {O::Right, "Right"}};
  return names;
}

}  // namespace eng
