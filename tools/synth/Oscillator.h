#pragma once
// A band-limited oscillator (PolyBLEP edges for saw and square) or white noise.
#include <cstdint>

#include "tools/synth/Recipe.h"

namespace synth {

class Oscillator {
 public:
  Oscillator(Wave wave, double duty, uint32_t noiseSeed);
  // Next sample in [-1, 1] at `freq` Hz for a rate of `sampleRate`.
  double next(double freq, double sampleRate);

 private:
  double noise();
  Wave wave_;
  double duty_;
  double phase_ = 0;
  uint32_t state_;
};

}  // namespace synth
