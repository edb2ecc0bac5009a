#pragma once
// An on/off switch: slides its knob with a position tween (forward = on), keeps its state under
// a saved key when it has one, and fires an event list on each change.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/TypeRegistry.h"

namespace eng {
class TweenPosition;
}

class ToggleButton : public eng::Component {
 public:
  eng::Ref<eng::TweenPosition> toggleTween;
  std::string togglePref;     // saved key: 1 on, 0 off; empty = not saved
  int togglePrefDefault = 0;  // what the key reads before anything is saved under it
  bool toggleState = false;   // as authored until changed
  eng::EventList onToggleOn;
  eng::EventList onToggleOff;

  void start() override;

  // Flips the state (the switch's button).
  void toggleSwitch();
  // Turns on: knob forward, key 1, then the on list.
  void doToggleOn();
  // Turns off: knob back, key 0, then the off list.
  void doToggleOff();

  static void describe(eng::TypeBuilder<ToggleButton>& b);
};
