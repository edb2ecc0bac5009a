#pragma once
// The runner's sound requests go through the sound bank when there is one.
#include <string>

#include "audio/AudioController.h"

namespace runner_sounds {
inline void play(const char* name) {
  if (AudioController* a = AudioController::Instance()) a->playSound(name, false);
}
inline void stop(const char* name) {
  if (AudioController* a = AudioController::Instance()) a->stopSound(name, false);
}
inline void playDelayed(const char* name, float delay) {
  if (AudioController* a = AudioController::Instance()) a->playSoundDelayed(name, false, delay);
}
inline void randomOuch() {
  if (AudioController* a = AudioController::Instance()) a->playRandomOuch();
}
}  // namespace runner_sounds
