#pragma once
// The device's vibration, felt in the hand: a phone's browser vibrates through
// navigator.vibrate where it offers it; elsewhere (the desktop, headless runs) nothing is felt.
// Every pulse asked for while it is on is counted, so that tests and the trace see what a
// phone would have done.
#include <cstdint>

namespace eng {

class Vibration {
 public:
  // A pulse of `milliseconds` (1..1000), unless vibration is off.
  static void pulse(int milliseconds);
  // The player's switch (on unless turned off).
  static void setEnabled(bool on);
  static bool enabled();
  // Pulses made since the program started.
  static uint64_t pulses();
};

}  // namespace eng
