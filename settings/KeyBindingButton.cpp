#include "settings/KeyBindingButton.h"

#include <vector>

#include "audio/AudioController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Text.h"
#include "settings/KeyBindings.h"

namespace {

void sound(const char* name) {
  if (AudioController* a = AudioController::Instance()) a->playSound(name, false);
}

}  // namespace

bool KeyBindingButton::cancelListening() {
  KeyBindingButton* b = listening_.get();
  if (!b) return false;
  b->stopListening();
  b->refresh();
  return true;
}

void KeyBindingButton::listen() {
  const KeyBindings::Action* a = KeyBindings::find(action);
  if (!a) {
    eng::Log::warn("KeyBindingButton on \"" + gameObject()->name() + "\": no action \"" + action +
                   "\" (jump, roll, left, right or kick)");
    return;
  }
  if (KeyBindingButton* other = listening_.get(); other && other != this) cancelListening();
  listening_ = this;
  askedFrame_ = eng::Time::frameCount();
  eng::FocusScope::setCaptured(true);
  if (eng::Text* t = label.get()) t->setText("PRESS A KEY");
}

void KeyBindingButton::stopListening() {
  // A handle that reads null is this button on its way out (the scene ends while it asks).
  if (listening_.get() == this || (!listening_.get() && eng::FocusScope::captured())) {
    listening_.reset();
    eng::FocusScope::setCaptured(false);
  }
}

void KeyBindingButton::update() {
  // The key that asked (Return, Space) is not the answer.
  if (listening_.get() != this || eng::Time::frameCount() == askedFrame_) return;
  const std::string key = eng::Input::firstKeyDown();
  if (key.empty()) return;
  const KeyBindings::Action* a = KeyBindings::find(action);
  // Escape is the back key's (it cancels); other keys that cannot be bound are refused.
  if (!a || key == "Escape" || key == "AC Back") return;
  if (!KeyBindings::bind(*a, key)) {
    sound("UIError");
    if (eng::Text* t = label.get()) t->setText("NOT " + key);
    return;
  }
  sound("UITap");
  stopListening();
  refreshAll();
}

void KeyBindingButton::refresh() {
  const KeyBindings::Action* a = KeyBindings::find(action);
  if (eng::Text* t = label.get()) t->setText(a ? KeyBindings::keyFor(*a) : "?");
}

void KeyBindingButton::refreshAll() {
  // A bound key may have moved another action onto this one's old key.
  eng::Transform* parent = transform().parent();
  eng::GameObject* panel = parent ? parent->gameObject() : gameObject();
  while (panel->transform().parent() && !panel->getComponent<eng::FocusScope>())
    panel = panel->transform().parent()->gameObject();
  std::vector<KeyBindingButton*> all;
  panel->getComponentsInChildren(all, false);
  for (KeyBindingButton* b : all) b->refresh();
  refresh();
}

void KeyBindingButton::onEnable() { refresh(); }

void KeyBindingButton::onDisable() { stopListening(); }

void KeyBindingButton::onDestroy() { stopListening(); }

void KeyBindingButton::describe(eng::TypeBuilder<KeyBindingButton>& b) {
  b.field<&KeyBindingButton::action>("action")
      .field<&KeyBindingButton::label>("label")
      .op<&KeyBindingButton::listen>("listen");
}
