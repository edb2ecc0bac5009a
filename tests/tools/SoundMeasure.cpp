/*
 * Scales 16-bit PCM to doubles and reduces them to single figures: peak, loudest window, wrap step
 * and step quantile. Nothing is kept between calls, and the measures work on the vector that
 * normalised returns.
 */
#include "tests/tools/SoundMeasure.h"

#include <algorithm>
#include <cmath>

namespace testing_support {

std::vector<double> SoundMeasure::normalised(const eng::PcmData& pcm) {
  std::vector<double> x;
  x.reserve(pcm.samples.size());
  for (int16_t s : pcm.samples) x.push_back(s / 32768.0);
  return x;
}

double SoundMeasure::peak(const std::vector<double>& x) {
  double p = 0;
  for (double v : x) p = std::max(p, std::fabs(v));
  return p;
}

double SoundMeasure::loudestWindowDb(const std::vector<double>& x) {
  const size_t window = 2205;
  double best = 0;
  // The start == 0 case measures a clip shorter than one window once, over its own length.
  for (size_t start = 0; start == 0 || start + window <= x.size(); start += 110) {
    double sum = 0;
    size_t end = std::min(x.size(), start + window);
    for (size_t i = start; i < end; ++i) sum += x[i] * x[i];
    best = std::max(best, sum / static_cast<double>(std::min(window, x.size())));
  }
  // The tiny offset turns silence into -200 dB instead of minus infinity.
  return 10.0 * std::log10(best + 1e-20);
}

double SoundMeasure::seamStep(const std::vector<double>& x) {
  return x.empty() ? 0 : std::fabs(x.back() - x.front());
}

double SoundMeasure::stepQuantile(const std::vector<double>& x, double q) {
  if (x.size() < 2) return 0;
  std::vector<double> d(x.size() - 1);
  for (size_t i = 0; i + 1 < x.size(); ++i) d[i] = std::fabs(x[i + 1] - x[i]);
  // Rounds down: five steps with q 0.5 give index 2, the median.
  auto k = static_cast<size_t>(q * static_cast<double>(d.size() - 1));
  std::nth_element(d.begin(), d.begin() + static_cast<long>(k), d.end());
  return d[k];
}

}  // namespace testing_support
