/*
 * Simulates sound output with plain arithmetic: a buffer is reduced to its length in seconds, and
 * a voice to a position that moves through that length. Buffers and streams draw ids from one
 * counter and share one length table, so play() treats them alike. play() starts a voice and logs
 * the event, and update() moves the clock, advances the playing voices and then wraps or stops
 * those that reach their end. Setters and queries go through find(), so an unknown voice id
 * changes nothing and reads as a default.
 */
#include "platform/audio/HeadlessAudioDevice.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/PcmCheck.h"
#include "platform/audio/VorbisDecoder.h"
#include "platform/log/Log.h"

namespace eng {
namespace {
// A voice this close to the end counts as finished, so float frame times do not leave one
// extra frame of playing.
constexpr double kEndSlack = 1e-6;
}  // namespace

// The check comes first because it rejects sample rates below 1000, which keeps the division from
// meeting zero. The cast keeps fractions: 22050 frames at 44100 Hz give 0.5 s. An id of 0 means
// failure, as ids start at 1.
int HeadlessAudioDevice::createBuffer(const PcmData& pcm) {
  std::string why;
  if (!PcmCheck::playable(pcm, &why)) {
    Log::error("audio: cannot create a buffer: " + why);
    return 0;
  }
  int id = nextBuffer_++;
  bufferLengths_[id] = static_cast<double>(pcm.frameCount()) / pcm.sampleRate;
  return id;
}

int HeadlessAudioDevice::createStream(std::shared_ptr<const std::string> vorbis,
                                      const std::string& name) {
  // Nothing is decoded without output; the stream is opened to refuse what a device would.
  std::string why;
  auto decoder = VorbisDecoder::open(std::move(vorbis), name, &why);
  if (!decoder) {
    Log::error("audio: cannot create a stream: " + why);
    return 0;
  }
  // Only the length outlives this call; the decoder is dropped on return.
  int id = nextBuffer_++;
  bufferLengths_[id] = static_cast<double>(decoder->frames()) / decoder->sampleRate();
  return id;
}

int HeadlessAudioDevice::createVoice() {
  int id = nextVoice_++;
  voices_[id] = Voice{};
  return id;
}

void HeadlessAudioDevice::destroyVoice(int voice) { voices_.erase(voice); }

void HeadlessAudioDevice::play(int voice, int buffer) {
  Voice* v = find(voice);
  if (!v) {
    Log::warn("audio: play on unknown voice " + std::to_string(voice));
    return;
  }
  if (!bufferLengths_.count(buffer)) {
    Log::warn("audio: play of unknown buffer " + std::to_string(buffer));
    return;
  }
  // The position restarts at 0 even if the voice was playing or paused, while volume, pitch and
  // looping carry over from earlier setter calls.
  v->buffer = buffer;
  v->position = 0;
  v->state = State::Playing;
  // With 4096 entries held, the oldest 2048 go in one erase and the new event makes 2049, so the
  // shifting cost falls once in 2048 plays and not on each one.
  if (playLog_.size() >= kPlayLogLimit)
    playLog_.erase(playLog_.begin(), playLog_.begin() + static_cast<long>(kPlayLogLimit / 2));
  playLog_.push_back({voice, buffer, clock_, v->volume});
}

void HeadlessAudioDevice::stop(int voice) {
  if (Voice* v = find(voice)) {
    v->state = State::Stopped;
    v->position = 0;
  }
}

void HeadlessAudioDevice::pause(int voice) {
  if (Voice* v = find(voice); v && v->state == State::Playing) v->state = State::Paused;
}

void HeadlessAudioDevice::unpause(int voice) {
  if (Voice* v = find(voice); v && v->state == State::Paused) v->state = State::Playing;
}

void HeadlessAudioDevice::setVolume(int voice, float volume) {
  if (Voice* v = find(voice)) v->volume = std::max(0.f, volume);
}

void HeadlessAudioDevice::setPitch(int voice, float pitch) {
  if (Voice* v = find(voice)) v->pitch = std::clamp(pitch, 0.01f, 10.f);
}

void HeadlessAudioDevice::setLooping(int voice, bool looping) {
  if (Voice* v = find(voice)) v->looping = looping;
}

void HeadlessAudioDevice::setTime(int voice, float seconds) {
  if (Voice* v = find(voice)) {
    // A voice that has not played has buffer 0, whose length is 0, so its position stays 0. The
    // play state is left alone.
    v->position = std::clamp(static_cast<double>(seconds), 0.0, lengthOf(v->buffer));
  }
}

float HeadlessAudioDevice::time(int voice) const {
  const Voice* v = find(voice);
  return v ? static_cast<float>(v->position) : 0.f;
}

bool HeadlessAudioDevice::isPlaying(int voice) const {
  const Voice* v = find(voice);
  return v && v->state == State::Playing;
}

bool HeadlessAudioDevice::isPaused(int voice) const {
  const Voice* v = find(voice);
  return v && v->state == State::Paused;
}

void HeadlessAudioDevice::setMasterGain(float gain) { masterGain_ = std::max(0.f, gain); }

void HeadlessAudioDevice::update(float gameDt) {
  // A negative frame time counts as 0, so neither the clock nor a voice runs backwards.
  double dt = std::max(0.0, static_cast<double>(gameDt));
  clock_ += dt;
  for (auto& [id, v] : voices_) {
    if (v.state != State::Playing) continue;
    double length = lengthOf(v.buffer);
    v.position += dt * v.pitch;
    if (v.position < length - kEndSlack) continue;
    if (v.looping && length > 0) {
      // The remainder keeps the overshoot: a 2 s loop at 1.9 s with dt 0.1 and pitch 2 reaches 2.1
      // and goes on from 0.1. A position just inside the slack survives fmod unchanged, so the
      // next line moves it to 0. The length test above keeps fmod from dividing by zero.
      v.position = std::fmod(v.position, length);
      if (v.position > length - kEndSlack) v.position = 0;
    } else {
      v.state = State::Stopped;
      v.position = 0;
    }
  }
}

float HeadlessAudioDevice::volume(int voice) const {
  const Voice* v = find(voice);
  return v ? v->volume : 1.f;
}

float HeadlessAudioDevice::pitch(int voice) const {
  const Voice* v = find(voice);
  return v ? v->pitch : 1.f;
}

bool HeadlessAudioDevice::looping(int voice) const {
  const Voice* v = find(voice);
  return v && v->looping;
}

int HeadlessAudioDevice::bufferOf(int voice) const {
  const Voice* v = find(voice);
  return v ? v->buffer : 0;
}

HeadlessAudioDevice::Voice* HeadlessAudioDevice::find(int voice) {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

const HeadlessAudioDevice::Voice* HeadlessAudioDevice::find(int voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

double HeadlessAudioDevice::lengthOf(int buffer) const {
  auto it = bufferLengths_.find(buffer);
  return it == bufferLengths_.end() ? 0.0 : it->second;
}

}  // namespace eng
