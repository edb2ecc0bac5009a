#pragma once
// Renders one layer as one note: oscillator, pitch sweep and vibrato, filters, envelope.
#include <cstdint>
#include <vector>

#include "tools/synth/Recipe.h"

namespace synth {

class LayerRenderer {
 public:
  // Samples of `layer` played at `noteFreq` (used when the layer has no "freq" of its own),
  // held for `hold` seconds unless the layer sets its own duration, scaled by `gain`.
  // The result lasts the hold plus the release.
  static std::vector<float> render(const Layer& layer, double noteFreq, double hold, double gain,
                                   uint32_t seed, double sampleRate);
  // The hold a layer will use for a note of `hold` seconds.
  static double holdOf(const Layer& layer, double hold);
};

}  // namespace synth
