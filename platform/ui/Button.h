#pragma once
// A pressable interface object. It clicks when a press and its release both land on it (the
// press goes to the topmost hit target; presses on a button never reach gameplay). While held
// with the pointer over it, the Image on the same object shows pressedColor; when it is not
// interactable, disabledColor (colours multiply the image's own).
#include <functional>
#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/EventList.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

class Button : public Component {
 public:
  EventList onClick;
  bool interactable = true;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  // Run-time subscribers, called after onClick.
  Event<> clicked;

  // Runs onClick, then the subscribers (what a completed press does).
  void click();
  // Sees every click before it acts (a run's recording notes the buttons pressed during it).
  // One observer per engine; an empty function removes it.
  static void setClickObserver(std::function<void(Button&)> observer);
  // Enables or disables clicking.
  void setInteractable(bool value) { interactable = value; }
  // Held down with the pointer over it.
  bool isPressed() const { return pressed_ && over_; }
  // The colour multiplier for the image on this object.
  glm::vec4 tint() const;

  void onDisable() override;

  static void describe(TypeBuilder<Button>& b);

 private:
  friend class UiSystem;
  bool pressed_ = false;
  bool over_ = false;
};

}  // namespace eng
