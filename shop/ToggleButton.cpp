#include "shop/ToggleButton.h"

#include "platform/prefs/Prefs.h"
#include "platform/tween/TweenPosition.h"

void ToggleButton::start() {
  // Only a 1 changes anything: otherwise the switch stays as authored and fires nothing. A key
  // not yet saved reads its default (0 unless the scene says otherwise).
  if (!togglePref.empty() && eng::Prefs::getInt(togglePref, togglePrefDefault) == 1) doToggleOn();
}

void ToggleButton::toggleSwitch() {
  if (toggleState)
    doToggleOff();
  else
    doToggleOn();
}

// The key is written before the list fires, so listeners that read it see the new state.
void ToggleButton::doToggleOn() {
  toggleState = true;
  if (eng::TweenPosition* t = toggleTween.get()) t->PlayForward();
  if (!togglePref.empty()) eng::Prefs::setInt(togglePref, 1);
  onToggleOn.invoke();
}

void ToggleButton::doToggleOff() {
  toggleState = false;
  if (eng::TweenPosition* t = toggleTween.get()) t->PlayReverse();
  if (!togglePref.empty()) eng::Prefs::setInt(togglePref, 0);
  onToggleOff.invoke();
}

void ToggleButton::describe(eng::TypeBuilder<ToggleButton>& b) {
  b.field<&ToggleButton::toggleTween>("toggleTween")
      .field<&ToggleButton::togglePref>("togglePref")
      .field<&ToggleButton::togglePrefDefault>("togglePrefDefault")
      .field<&ToggleButton::toggleState>("toggleState")
      .field<&ToggleButton::onToggleOn>("onToggleOn")
      .field<&ToggleButton::onToggleOff>("onToggleOff")
      .op<&ToggleButton::toggleSwitch>("toggleSwitch")
      .op<&ToggleButton::doToggleOn>("doToggleOn")
      .op<&ToggleButton::doToggleOff>("doToggleOff");
}
