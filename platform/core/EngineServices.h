#pragma once
// The engine-wide systems every run needs, made in their frame order and added to
// an engine: input (with the interface as its pointer interceptor), value tweens
// and sound. The application and the tests both use this, so they run the same code.
#include <memory>

namespace eng {

class AudioDevice;
class AudioSystem;
class Engine;
class InputSystem;
class TweenSystem;
class UiSystem;

class EngineServices {
 public:
  // Sound starts on the headless (silent) device.
  explicit EngineServices(Engine& engine);
  ~EngineServices();
  EngineServices(const EngineServices&) = delete;
  EngineServices& operator=(const EngineServices&) = delete;

  InputSystem& input() { return *input_; }
  UiSystem& ui() { return *ui_; }
  TweenSystem& tweens() { return *tweens_; }
  AudioSystem& audio() { return *audio_; }
  // Replaces the sound output (the application hands over the OpenAL device here).
  void setAudioDevice(std::unique_ptr<AudioDevice> device);
  // Mutes all sound output (the saved sound setting is not touched).
  void setMuted(bool muted);

 private:
  Engine& engine_;
  std::unique_ptr<InputSystem> input_;
  std::unique_ptr<UiSystem> ui_;
  std::unique_ptr<TweenSystem> tweens_;
  std::unique_ptr<AudioSystem> audio_;
};

}  // namespace eng
