/*
 * Carries out a button's click and picks its colour multiplier from its state. A click runs in a
 * fixed order: the observer, the onClick list, then the run-time subscribers.
 */
#include "platform/ui/Button.h"

#include "platform/core/PerEngine.h"
#include "platform/ui/UiColor.h"

namespace eng {

namespace {
std::function<void(Button&)>& observer() {
  static std::function<void(Button&)> f;
  static const PerEngine kept{f};
  return f;
}
}  // namespace

void Button::setClickObserver(std::function<void(Button&)> f) { observer() = std::move(f); }

void Button::click() {
  if (const auto& f = observer()) f(*this);
  onClick.invoke();
  clicked.invoke();
}

glm::vec4 Button::tint() const {
  // Being disabled wins over being pressed.
  if (!interactable) return toVec4(disabledColor);
  return toVec4(isPressed() ? pressedColor : normalColor);
}

// Clears both flags so that a button disabled while held does not come back pressed.
void Button::onDisable() { pressed_ = over_ = false; }

void Button::describe(TypeBuilder<Button>& b) {
  b.field<&Button::onClick>("onClick")
      .field<&Button::interactable>("interactable")
      .field<&Button::normalColor>("normalColor")
      .field<&Button::pressedColor>("pressedColor")
      .field<&Button::disabledColor>("disabledColor")
      .op<&Button::click>("Click")
      .op<&Button::setInteractable>("SetInteractable");
}

}  // namespace eng
