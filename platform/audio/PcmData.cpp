/*
 * Derives frame count and playing time from the stored samples, giving zero when channels or rate
 * are not positive.
 */
#include "platform/audio/PcmData.h"

namespace eng {

int PcmData::frameCount() const {
  if (channels <= 0) return 0;
  return static_cast<int>(samples.size() / static_cast<size_t>(channels));
}

float PcmData::lengthSeconds() const {
  if (sampleRate <= 0) return 0.f;
  return static_cast<float>(static_cast<double>(frameCount()) / sampleRate);
}

}  // namespace eng
