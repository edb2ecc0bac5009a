/*
 * Tries OpenAL if output is wanted and falls back to the headless device, so a machine without
 * working sound still starts, with the reason logged as a warning.
 */
#include "platform/audio/AudioDeviceFactory.h"

#include <string>

#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/audio/OpenALAudioDevice.h"
#include "platform/log/Log.h"

namespace eng {

std::unique_ptr<AudioDevice> AudioDeviceFactory::open(bool wantOutput) {
  if (!wantOutput) return std::make_unique<HeadlessAudioDevice>();
  std::string whyNot;
  if (auto device = OpenALAudioDevice::create(&whyNot)) return device;
  Log::warn("audio: " + whyNot + "; running without sound");
  return std::make_unique<HeadlessAudioDevice>();
}

}  // namespace eng
