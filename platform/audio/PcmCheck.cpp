/*
 * Tests a clip in a fixed order and stops at the first failure, writing the reason only when the
 * caller passed a string for it.
 */
#include "platform/audio/PcmCheck.h"

namespace eng {

bool PcmCheck::playable(const PcmData& pcm, std::string* why) {
  auto no = [&](std::string text) {
    if (why) *why = std::move(text);
    return false;
  };
  if (pcm.channels != 1 && pcm.channels != 2) {
    return no("only mono or stereo clips can be played, got " + std::to_string(pcm.channels) +
              " channels");
  }
  if (pcm.sampleRate < 1000 || pcm.sampleRate > 384000) {
    return no("bad sample rate " + std::to_string(pcm.sampleRate));
  }
  // The channel test above has already ruled out zero, which this remainder would divide by.
  if (pcm.samples.size() % static_cast<size_t>(pcm.channels) != 0) {
    return no("sample count is not a multiple of the channel count");
  }
  if (pcm.samples.empty()) return no("the clip is empty");
  return true;
}

}  // namespace eng
