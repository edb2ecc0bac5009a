#pragma once
// Reports when a sound has finished: each frame, once its source is no longer playing, the
// listener disables itself and fires onAudioPlayingFinished. The scene enables it after starting
// the sound.
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/TypeRegistry.h"

class AudioPlayListener : public eng::Component {
 public:
  eng::Ref<eng::AudioSource> audioSource;  // a missing source counts as finished
  eng::EventList onAudioPlayingFinished;

  void update() override;

  static void describe(eng::TypeBuilder<AudioPlayListener>& b);
};
