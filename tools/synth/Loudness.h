#pragma once
// Loudness measurement and normalisation, so every effect sounds equally loud and the music
// sits below them.
#include <vector>

#include "tools/synth/Recipe.h"

namespace synth {

class Loudness {
 public:
  // RMS level of an effect: the loudest 50 ms window (what the ear notices in a short sound).
  static constexpr double kEffectLevel = 0.2;  // about -14 dBFS
  // RMS level of music and ambience over the whole loop.
  static constexpr double kMusicLevel = 0.06;  // about -24 dBFS
  // Music never has a window louder than this fraction of the effect level.
  static constexpr double kMusicWindowCeiling = 0.6;

  // RMS of the loudest 50 ms window (the whole sound if shorter).
  static double loudestWindow(const std::vector<float>& samples, int sampleRate);
  // RMS over all samples.
  static double rms(const std::vector<float>& samples);
  // Scales `samples` to the level of its class (plus gainDb) and soft-limits peaks below full
  // scale.
  static void normalise(std::vector<float>& samples, Level level, double gainDb, int sampleRate);
};

}  // namespace synth
