/*
 * Keeps a slider's value inside its range and its fill image and handle in line with it. setValue,
 * step and the pointer's drags all end in setValueWithoutNotify, which stores the clamped value
 * and refreshes the visuals before any listener runs. Writing the value field directly does
 * neither, so the visuals stay as they were until the next set or enable.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/render/FrameDrawList.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace eng {

float Slider::clampedValue(float v) const {
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  // NaN is replaced first because it fails every comparison and would pass through std::clamp
  // unchanged.
  if (!(v == v)) v = lo;  // NaN reads as the bottom of the range
  v = std::clamp(v, lo, hi);
  // Rounding can leave the range, hence the second clamp: with a range of 0 to 2.6, 2.6 rounds to
  // 3 and comes back to 2.
  if (wholeNumbers) v = std::clamp(std::nearbyint(v), std::ceil(lo), std::floor(hi));
  return v;
}

void Slider::setValueWithoutNotify(float v) {
  value = clampedValue(v);
  refreshVisuals();
}

void Slider::setValue(float v) {
  const float before = value;
  setValueWithoutNotify(v);
  // Comparing stored values means a push against the end of the range notifies nobody, and a
  // listener that sets the same value again does not loop.
  if (value == before) return;
  onValueChanged.invoke();
  valueChanged.invoke(value);
}

float Slider::normalizedValue() const {
  const float span = maxValue - minValue;
  if (span == 0.f) return 0.f;
  // A reversed range works because both signs flip: from 10 to 0, value 4 gives -6 / -10 = 0.6.
  return std::clamp((clampedValue(value) - minValue) / span, 0.f, 1.f);
}

// Positive steps go towards maxValue even when it is the smaller end. With whole numbers the step
// is at least 1, since a step of 0.1 would be rounded away each time.
void Slider::step(int steps) {
  const float stepSize =
      wholeNumbers ? std::max(1.f, std::round(std::abs(keyStep))) : std::abs(keyStep);
  setValue(value + static_cast<float>(steps) * stepSize * (maxValue >= minValue ? 1.f : -1.f));
}

float Slider::valueAt(const PixelRect& rect, float windowX) const {
  const float t = rect.width > 0.f ? std::clamp((windowX - rect.x) / rect.width, 0.f, 1.f) : 0.f;
  return minValue + t * (maxValue - minValue);
}

void Slider::refreshVisuals() {
  const float t = normalizedValue();
  if (Image* fill = fillImage.get()) fill->setFillAmount(t);
  if (RectTransform* h = handle.get()) {
    // Both x anchors get the same fraction, so the handle keeps its width; its y anchors are left
    // alone.
    h->anchorMin.x = t;
    h->anchorMax.x = t;
  }
}

void Slider::onEnable() { refreshVisuals(); }

void Slider::onDisable() { dragging_ = false; }

void Slider::describe(TypeBuilder<Slider>& b) {
  b.field<&Slider::minValue>("minValue")
      .field<&Slider::maxValue>("maxValue")
      .field<&Slider::value>("value")
      .field<&Slider::wholeNumbers>("wholeNumbers")
      .field<&Slider::keyStep>("keyStep")
      .field<&Slider::interactable>("interactable")
      .field<&Slider::fillImage>("fillImage")
      .field<&Slider::handle>("handle")
      .field<&Slider::onValueChanged>("onValueChanged")
      .op<&Slider::setValue>("SetValue")
      .op<&Slider::setInteractable>("SetInteractable");
}

}  // namespace eng
