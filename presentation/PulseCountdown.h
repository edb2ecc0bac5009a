#pragma once
// The countdowns of the sky bonus and of the start after it: a label that pulses once a second
// (its scale up and back over half a second each) and then moves to the next number. Their
// seconds are seconds of play: the clock stands still while the game is paused (the pause
// screen and the 3-2-1 before play goes on) or over, so a pause takes nothing off them and a
// run that has ended leaves nothing ticking for the next one. While the clock stands still the
// label shows at its rest size (a pulse held at its height would lie over the pause's own 3-2-1
// and the banners beside it); the pulse goes on where it was when play goes on.
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

class PulseCountdown {
 public:
  // Half of one second: the pulse up, then back.
  static constexpr float kHalf = 0.5f;

  // False while the game is paused or over (true without a game flow, as in a bare scene).
  static bool clockRuns();

  // Scales the label's x and y linearly to `to` over `seconds` of play (at rest size while the
  // clock stands still).
  static eng::Routine scaleTo(eng::Ref<eng::GameObject> label, float to, float seconds);

  // Pulses the label to `pulseScale` and back each second, then calls `tick()`; ends when a
  // tick returns false. The routine belongs to whoever starts it (and stops with it).
  template <class Tick>
  static eng::Routine Run(eng::Ref<eng::GameObject> label, float pulseScale, Tick tick) {
    for (;;) {
      co_await scaleTo(label, pulseScale, kHalf);
      co_await scaleTo(label, 1.f, kHalf);
      if (!tick()) co_return;
    }
  }

  // Puts the label back to its rest size (a countdown stopped half way).
  static void rest(eng::GameObject* label);
};
