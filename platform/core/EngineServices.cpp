#include "platform/core/EngineServices.h"

#include "platform/audio/AudioSystem.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiSystem.h"

namespace eng {

EngineServices::EngineServices(Engine& engine) : engine_(engine) {
  input_ = std::make_unique<InputSystem>();
  ui_ = std::make_unique<UiSystem>(engine);
  input_->setPointerInterceptor(ui_.get());
  engine_.addSystem(input_.get());
  tweens_ = std::make_unique<TweenSystem>(engine);
  audio_ = std::make_unique<AudioSystem>(engine, std::make_unique<HeadlessAudioDevice>());
}

EngineServices::~EngineServices() {
  audio_.reset();
  tweens_.reset();
  // Input leaves the engine's list before the member destructors free it, so the engine never
  // holds a dangling pointer to it.
  engine_.removeSystem(input_.get());
}

void EngineServices::setAudioDevice(std::unique_ptr<AudioDevice> device) {
  audio_->setDevice(std::move(device));
}

void EngineServices::setMuted(bool muted) { audio_->setMuted(muted); }

}  // namespace eng
