#pragma once
// Chooses the sound backend at start-up: OpenAL when asked for and available, otherwise the
// headless device, with one log line saying why.
#include <memory>

#include "platform/audio/AudioDevice.h"

namespace eng {

class AudioDeviceFactory {
 public:
  // Returns the OpenAL device when `wantOutput` is true and one opens; otherwise a headless
  // device (never null).
  static std::unique_ptr<AudioDevice> open(bool wantOutput);
};

}  // namespace eng
