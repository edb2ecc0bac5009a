/*
 * Measures how loud a sound is and scales it to the level of its class. Effects are judged by
 * their loudest short window, music by its overall RMS with a cap on its loudest window. The
 * limiter that follows each scaling bends the peaks and so shifts the level, which is why
 * normalise() measures again on every pass.
 */
#include "tools/synth/Loudness.h"

#include <algorithm>
#include <cmath>

namespace synth {
namespace {

// Unity below the knee, then a tanh curve that approaches full scale without clipping.
float softLimit(float x) {
  constexpr float kKnee = 0.8f;
  float a = std::fabs(x);
  if (a <= kKnee) return x;
  // At x = 1.0, over is 1 and the result is 0.8 + 0.2 * tanh(1), about 0.952.
  float over = (a - kKnee) / (1.f - kKnee);
  return std::copysign(kKnee + (1.f - kKnee) * std::tanh(over), x);
}

void scale(std::vector<float>& samples, double gain) {
  for (float& s : samples) s = static_cast<float>(s * gain);
}

}  // namespace

double Loudness::loudestWindow(const std::vector<float>& samples, int sampleRate) {
  size_t window = static_cast<size_t>(sampleRate / 20);
  if (samples.size() <= window) return rms(samples);
  // The sum slides one sample at a time but is compared once per hop: at 44100 Hz the window is
  // 2205 samples and the hop 220.
  size_t hop = window / 10;
  // Running sum of squares over the window.
  double sum = 0;
  for (size_t i = 0; i < window; ++i) sum += static_cast<double>(samples[i]) * samples[i];
  double best = sum;
  for (size_t start = 0; start + window < samples.size();) {
    for (size_t i = 0; i < hop && start + window < samples.size(); ++i, ++start) {
      sum += static_cast<double>(samples[start + window]) * samples[start + window] -
             static_cast<double>(samples[start]) * samples[start];
    }
    best = std::max(best, sum);
  }
  return std::sqrt(std::max(0.0, best) / window);
}

double Loudness::rms(const std::vector<float>& samples) {
  if (samples.empty()) return 0;
  double sum = 0;
  for (float s : samples) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / samples.size());
}

void Loudness::normalise(std::vector<float>& samples, Level level, double gainDb, int sampleRate) {
  double target = std::pow(10.0, gainDb / 20.0);
  // The limiter takes a little level off peaky sounds; a few passes settle on the target.
  for (int pass = 0; pass < 4; ++pass) {
    double gain;
    if (level == Level::Effect) {
      gain = kEffectLevel * target / loudestWindow(samples, sampleRate);
    } else {
      gain = kMusicLevel * target / rms(samples);
      double ceiling = kEffectLevel * kMusicWindowCeiling;
      // The smaller gain wins, so music with one loud passage keeps that passage under 0.2 * 0.6 =
      // 0.12, even if its overall RMS then stays below the target.
      gain = std::min(gain, ceiling / loudestWindow(samples, sampleRate));
    }
    if (std::fabs(gain - 1.0) < 0.005) break;
    scale(samples, gain);
    for (float& s : samples) s = softLimit(s);
  }
}

}  // namespace synth
