#pragma once
// Decoded sound samples: what a WAV file holds and what a device buffer is made from.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

struct PcmData {
  int sampleRate = 44100;
  int channels = 1;
  std::vector<int16_t> samples;  // interleaved, channels per frame

  // Number of sample frames (one sample per channel each).
  int frameCount() const;
  // Playing time in seconds at the native rate; 0 for empty or malformed data.
  float lengthSeconds() const;
};

}  // namespace eng
