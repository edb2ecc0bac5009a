#include "platform/input/Vibration.h"

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace eng {

namespace {
bool gEnabled = true;
uint64_t gPulses = 0;
}  // namespace

void Vibration::pulse(int milliseconds) {
  if (!gEnabled || milliseconds <= 0) return;
  ++gPulses;
#ifdef __EMSCRIPTEN__
  // Browsers without it (and pages without a touch since loading, which some refuse) ignore it;
  // node, which runs the logic tests, has no navigator at all.
  EM_ASM(
      {
        if (typeof navigator != 'undefined' && navigator.vibrate) navigator.vibrate($0);
      },
      std::min(milliseconds, 1000));
#endif
}

void Vibration::setEnabled(bool on) { gEnabled = on; }

bool Vibration::enabled() { return gEnabled; }

uint64_t Vibration::pulses() { return gPulses; }

}  // namespace eng
