/*
 * Polls a source on each update and turns the end of its playback into one event.
 */
#include "audio/AudioPlayListener.h"

void AudioPlayListener::update() {
  eng::AudioSource* s = audioSource.get();
  if (s && s->isPlaying()) return;
  // Disabling before the invoke lets a handler enable the listener again.
  setEnabled(false);  // fires once per enabling
  onAudioPlayingFinished.invoke();
}

void AudioPlayListener::describe(eng::TypeBuilder<AudioPlayListener>& b) {
  b.field<&AudioPlayListener::audioSource>("audioSource")
      .field<&AudioPlayListener::onAudioPlayingFinished>("onAudioPlayingFinished");
}
