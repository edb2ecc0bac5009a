/*
 * Turns play requests and field changes into calls on a device voice, which is created by the
 * first play() that gets that far. The voice id counts only together with its serial: once the
 * system's serial has moved on, currentVoice() gives 0 and the other calls do nothing until play()
 * obtains a new voice. applySettings() remembers what it last sent and forwards the differences,
 * whether a setter, play() or the audio system's end of frame calls it.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"

namespace eng {

AudioSource::~AudioSource() {
  AudioSystem* sys = AudioSystem::instance();
  // A voice with an old serial went away with its device, and its number may by now name another
  // source's voice, so it must not be destroyed here.
  if (!sys || !voice_ || serial_ != sys->serial()) return;
  sys->removeSource(this);
  sys->device().destroyVoice(voice_);
}

int AudioSource::acquireVoice() {
  AudioSystem* sys = AudioSystem::instance();
  if (!sys) return 0;
  // If the device returns 0 for the voice, the next play() tries again; addSource() ignores a
  // source it already holds.
  if (!voice_ || serial_ != sys->serial()) {
    voice_ = sys->device().createVoice();
    serial_ = sys->serial();
    // A new voice starts with default settings, so the next applySettings() must send all of them.
    applied_ = false;
    sys->addSource(this);
  }
  return voice_;
}

int AudioSource::currentVoice() const {
  AudioSystem* sys = AudioSystem::instance();
  return sys && serial_ == sys->serial() ? voice_ : 0;
}

void AudioSource::warnOnce(const std::string& what) {
  if (warned_) return;
  warned_ = true;
  std::string where = gameObject() ? gameObject()->name() : std::string("(no object)");
  Log::warn("audio: AudioSource on \"" + where + "\" " + what);
}

void AudioSource::applySettings() {
  int v = currentVoice();
  if (!v) return;
  AudioDevice& d = AudioSystem::instance()->device();
  // NaN volumes or gains read as silence rather than reaching the device.
  const float gain = mixGain == mixGain ? std::clamp(mixGain, 0.f, 1.f) : 0.f;
  const float own = volume == volume ? std::clamp(volume, 0.f, 1.f) : 0.f;
  // Both factors are limited before they are multiplied: volume 1.5 with mixGain 0.5 gives 0.5,
  // not 0.75.
  float vol = mute ? 0.f : own * gain;
  if (!applied_ || vol != appliedVolume_) d.setVolume(v, vol);
  if (!applied_ || pitch != appliedPitch_) d.setPitch(v, pitch);
  if (!applied_ || loop != appliedLoop_) d.setLooping(v, loop);
  appliedVolume_ = vol;
  appliedPitch_ = pitch;
  appliedLoop_ = loop;
  applied_ = true;
}

void AudioSource::play() {
  if (!isActiveAndEnabled()) {
    warnOnce("is inactive or disabled; Play ignored");
    return;
  }
  if (!clip) {
    warnOnce("has no clip; Play ignored");
    return;
  }
  int v = acquireVoice();
  if (!v) return;
  int buffer = AudioSystem::instance()->bufferFor(clip);
  if (!buffer) return;
  // Settings go out before the start, so the clip's first samples already have the right volume
  // and pitch.
  applySettings();
  AudioSystem::instance()->device().play(v, buffer);
  // Reached only when a voice and a buffer were found; a refused play() leaves the earlier frame
  // number.
  startedFrame_ = Time::frameCount();
}

void AudioSource::stop() {
  if (int v = currentVoice()) AudioSystem::instance()->device().stop(v);
}

void AudioSource::pause() {
  if (int v = currentVoice()) AudioSystem::instance()->device().pause(v);
}

void AudioSource::unPause() {
  if (!isActiveAndEnabled()) return;
  if (int v = currentVoice()) AudioSystem::instance()->device().unpause(v);
}

bool AudioSource::isPlaying() const {
  int v = currentVoice();
  return v && AudioSystem::instance()->device().isPlaying(v);
}

bool AudioSource::isPaused() const {
  int v = currentVoice();
  return v && AudioSystem::instance()->device().isPaused(v);
}

float AudioSource::time() const {
  int v = currentVoice();
  return v ? AudioSystem::instance()->device().time(v) : 0.f;
}

void AudioSource::setTime(float seconds) {
  if (int v = currentVoice()) AudioSystem::instance()->device().setTime(v, seconds);
}

void AudioSource::setVolume(float v) {
  // The field keeps the value even without a voice; play() sends it later.
  volume = v;
  applySettings();
}

void AudioSource::setPitch(float p) {
  pitch = p;
  applySettings();
}

void AudioSource::setLoop(bool l) {
  loop = l;
  applySettings();
}

void AudioSource::setMixGain(float g) {
  mixGain = g;
  applySettings();
}

void AudioSource::setMute(bool m) {
  mute = m;
  applySettings();
}

const std::string& AudioSource::clipName() const {
  static const std::string kNone;
  return clip ? clip->name : kNone;
}

void AudioSource::onEnable() {
  // Checking the clip here keeps an empty source from using up its single warning in play().
  if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::describe(TypeBuilder<AudioSource>& b) {
  b.field<&AudioSource::clip>("clip")
      .field<&AudioSource::volume>("volume")
      .field<&AudioSource::pitch>("pitch")
      .field<&AudioSource::loop>("loop")
      .field<&AudioSource::playOnAwake>("playOnAwake")
      .field<&AudioSource::mute>("mute")
      .op<&AudioSource::play>("Play")
      .op<&AudioSource::stop>("Stop")
      .op<&AudioSource::pause>("Pause")
      .op<&AudioSource::unPause>("UnPause");
}

}  // namespace eng
