#pragma once
// A horizontal slider: a value between minValue and maxValue, set by pressing or dragging along
// its rect (the whole rect, its track and handle included, takes the press) or stepped by
// keyStep with the arrow keys while it has the keyboard focus (see FocusScope). The fill image
// shows the value as its fill amount and the handle's anchors follow it along the width.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/EventList.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

class Image;
class RectTransform;
struct PixelRect;

class Slider : public Component {
 public:
  float minValue = 0.f;
  float maxValue = 1.f;
  float value = 0.f;
  bool wholeNumbers = false;  // values are rounded to whole numbers
  float keyStep = 0.1f;       // one arrow-key step, in value units
  bool interactable = true;
  Ref<Image> fillImage;       // its fill amount shows the value; may be empty
  Ref<RectTransform> handle;  // its anchors move along the slider; may be empty
  EventList onValueChanged;   // runs after every change made by the player or setValue
  // Run-time subscribers, called with the new value after onValueChanged.
  Event<float> valueChanged;

  // Sets the value (clamped to the range, rounded when wholeNumbers); runs the change lists when
  // it changed.
  void setValue(float v);
  // Sets the value as setValue does but tells nobody (showing a saved value).
  void setValueWithoutNotify(float v);
  // The value as a fraction of the range, 0..1.
  float normalizedValue() const;
  // Moves the value by `steps` key steps (negative: down).
  void step(int steps);
  // The value a press at window x would give, on a slider drawn at `rect` (window pixels).
  float valueAt(const PixelRect& rect, float windowX) const;
  // Enables or disables the slider.
  void setInteractable(bool v) { interactable = v; }
  // Held by the pointer now.
  bool isDragged() const { return dragging_; }

  void onEnable() override;
  void onDisable() override;

  static void describe(TypeBuilder<Slider>& b);

 private:
  friend class UiSystem;
  float clampedValue(float v) const;
  void refreshVisuals();
  bool dragging_ = false;
};

}  // namespace eng
