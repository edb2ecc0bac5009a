#pragma once
// The one rule both backends apply before accepting a clip, so headless runs refuse exactly
// what the real device would.
#include <cstdint>
#include <string>

#include "platform/audio/PcmData.h"

namespace eng {

class PcmCheck {
 public:
  // True when `pcm` is mono or stereo, has a sane rate and at least one whole frame; otherwise
  // false with the reason in `why`.
  static bool playable(const PcmData& pcm, std::string* why);
  // The same for a clip known by its shape only (one still encoded).
  static bool playable(int channels, int sampleRate, int64_t frames, std::string* why);
};

}  // namespace eng
