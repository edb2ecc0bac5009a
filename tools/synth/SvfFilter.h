#pragma once
// State-variable filter (trapezoidal form): stays stable while its cutoff moves every sample.
namespace synth {

class SvfFilter {
 public:
  struct Out {
    double low, band, high;
  };
  // Filters one sample with cutoff `freq` Hz and resonance `q`.
  Out process(double in, double freq, double q, double sampleRate);

 private:
  double ic1_ = 0, ic2_ = 0;
};

}  // namespace synth
