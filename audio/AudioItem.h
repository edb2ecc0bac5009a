#pragma once
// One sound of the bank: its source, the volume it was authored with, and where it was last
// stopped or paused.
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"

struct AudioItem {
  eng::Ref<eng::AudioSource> audioSource;
  float defaultVolume = 1.f;
  float lastPos = 0.f;  // seconds
};
