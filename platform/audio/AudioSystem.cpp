#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/PerEngine.h"
#include "platform/log/Log.h"

namespace eng {

namespace {
AudioSystem* gCurrent = nullptr;
const PerEngine gCurrentKept{gCurrent};
unsigned gNextSerial = 1;
}  // namespace

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioDevice> device)
    : engine_(engine), device_(std::move(device)), serial_(gNextSerial++) {
  if (!device_) device_ = std::make_unique<HeadlessAudioDevice>();
  engine_.addSystem(this);
  gCurrent = this;
}

AudioSystem::~AudioSystem() {
  engine_.removeSystem(this);
  if (gCurrent == this) gCurrent = nullptr;
}

AudioSystem* AudioSystem::instance() { return gCurrent; }

void AudioSystem::setDevice(std::unique_ptr<AudioDevice> device) {
  device_ = device ? std::move(device) : std::make_unique<HeadlessAudioDevice>();
  // Buffer and voice ids belong to the old device: forget them, and let every source see that
  // its voice is stale through the new serial.
  buffers_.clear();
  sources_.clear();
  serial_ = gNextSerial++;
  device_->setMasterGain(muted_ ? 0.f : 1.f);
}

void AudioSystem::setMuted(bool muted) {
  muted_ = muted;
  device_->setMasterGain(muted ? 0.f : 1.f);
}

int AudioSystem::bufferFor(const std::shared_ptr<const AudioClip>& clip) {
  if (!clip) return 0;
  auto it = buffers_.find(clip.get());
  if (it != buffers_.end()) return it->second.buffer;
  const int buffer = clip->streamed() ? device_->createStream(clip->encoded, clip->name)
                                      : device_->createBuffer(clip->pcm);
  if (!buffer) Log::error("audio: clip \"" + clip->name + "\" could not be uploaded");
  // A failed upload is remembered too, so a broken clip is reported once, not every play.
  buffers_[clip.get()] = Upload{clip, buffer};
  return buffer;
}

void AudioSystem::addSource(AudioSource* source) {
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end())
    sources_.push_back(source);
}

void AudioSystem::removeSource(AudioSource* source) {
  auto it = std::find(sources_.begin(), sources_.end(), source);
  if (it == sources_.end()) return;
  *it = sources_.back();
  sources_.pop_back();
}

void AudioSystem::endFrame() {
  // Fields written directly (scene overrides, tweens of the volume field) reach the voice here.
  for (AudioSource* s : sources_) s->applySettings();
  device_->update(engine_.timeState().deltaTime);
}

}  // namespace eng
