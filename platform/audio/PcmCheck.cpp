/*
 * Decides whether PCM data can be played, by channel count, sample rate and length, and gives the
 * reason when it cannot.
 */
#include "platform/audio/PcmCheck.h"

namespace eng {

namespace {
bool no(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}
}  // namespace

bool PcmCheck::playable(int channels, int sampleRate, int64_t frames, std::string* why) {
  if (channels != 1 && channels != 2) {
    return no(why, "only mono or stereo clips can be played, got " + std::to_string(channels) +
                       " channels");
  }
  if (sampleRate < 1000 || sampleRate > 384000) {
    return no(why, "bad sample rate " + std::to_string(sampleRate));
  }
  if (frames <= 0) return no(why, "the clip is empty");
  return true;
}

bool PcmCheck::playable(const PcmData& pcm, std::string* why) {
  // The channel test also prevents a remainder by zero; other counts are refused by the overload
  // below. Five stereo samples fail here, as they leave half a frame.
  if ((pcm.channels == 1 || pcm.channels == 2) &&
      pcm.samples.size() % static_cast<size_t>(pcm.channels) != 0) {
    return no(why, "sample count is not a multiple of the channel count");
  }
  return playable(pcm.channels, pcm.sampleRate, pcm.frameCount(), why);
}

}  // namespace eng
