#pragma once
// Measurements the sound tests make on rendered clips, computed independently of the synth.
#include <string>
#include <vector>

#include "platform/audio/PcmData.h"

namespace testing_support {

class SoundMeasure {
 public:
  // Samples scaled to [-1, 1].
  static std::vector<double> normalised(const eng::PcmData& pcm);
  static double peak(const std::vector<double>& x);
  // RMS of the loudest 50 ms window at 44.1 kHz, in dBFS.
  static double loudestWindowDb(const std::vector<double>& x);
  // |x[last] - x[0]|: the step a player hears when the loop wraps.
  static double seamStep(const std::vector<double>& x);
  // The `q` quantile (0..1) of |x[i+1] - x[i]| inside the clip.
  static double stepQuantile(const std::vector<double>& x, double q);
};

}  // namespace testing_support
