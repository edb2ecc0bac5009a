#pragma once
// The engine's sound service: owns the current AudioDevice, turns clips into device buffers,
// keeps the live sources' settings on their voices, and advances the device once a frame with
// the frame's game time. The application picks the device (headless for tests and --headless,
// OpenAL otherwise); there is one current instance, reachable through instance().
// Destroy it before the engine it was added to.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/EngineSystem.h"

namespace eng {

class Engine;
class AudioSource;

class AudioSystem : public EngineSystem {
 public:
  // Adds itself to `engine` and becomes the current instance. A null device is replaced by a
  // headless one.
  AudioSystem(Engine& engine, std::unique_ptr<AudioDevice> device);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The current instance (the last one made), or null when there is none.
  static AudioSystem* instance();

  AudioDevice& device() { return *device_; }
  // Swaps the output (silent to OpenAL at start-up, say). Sounds playing on the old device end;
  // sources get voices on the new one when next played. A null device means headless.
  void setDevice(std::unique_ptr<AudioDevice> device);
  // Distinguishes this instance from earlier ones, so sources can tell their voice is stale.
  unsigned serial() const { return serial_; }

  // Global mute (the app's --mute): master gain 0 while set.
  void setMuted(bool muted);
  bool muted() const { return muted_; }

  // The device buffer holding `clip`, uploaded on first use; 0 when it cannot be uploaded.
  int bufferFor(const std::shared_ptr<const AudioClip>& clip);

  // Sources with a voice on this device; their settings are pushed every frame.
  void addSource(AudioSource* source);
  void removeSource(AudioSource* source);

  // Pushes source settings and advances the device by the frame's game time.
  void endFrame() override;

 private:
  struct Upload {
    std::shared_ptr<const AudioClip> clip;  // held so the key's address is never reused
    int buffer = 0;
  };
  Engine& engine_;
  std::unique_ptr<AudioDevice> device_;
  std::unordered_map<const AudioClip*, Upload> buffers_;
  std::vector<AudioSource*> sources_;
  unsigned serial_ = 0;
  bool muted_ = false;
};

}  // namespace eng
