#pragma once
// The real sound output, over OpenAL Soft. Every voice is a listener-relative source without
// distance attenuation: the game's sounds are not positioned in 3D.
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/OpenALStream.h"

namespace eng {

class OpenALAudioDevice : public AudioDevice {
 public:
  // Opens the default output device and a context on it; returns null with the reason in
  // `whyNot` when there is none (no sound hardware, no server, a broken configuration).
  static std::unique_ptr<OpenALAudioDevice> create(std::string* whyNot);
  ~OpenALAudioDevice() override;
  OpenALAudioDevice(const OpenALAudioDevice&) = delete;
  OpenALAudioDevice& operator=(const OpenALAudioDevice&) = delete;

  int createBuffer(const PcmData& pcm) override;
  int createStream(std::shared_ptr<const std::string> vorbis, const std::string& name) override;
  int createVoice() override;
  void destroyVoice(int voice) override;
  void play(int voice, int buffer) override;
  void stop(int voice) override;
  void pause(int voice) override;
  void unpause(int voice) override;
  void setVolume(int voice, float volume) override;
  void setPitch(int voice, float pitch) override;
  void setLooping(int voice, bool looping) override;
  void setTime(int voice, float seconds) override;
  float time(int voice) const override;
  bool isPlaying(int voice) const override;
  bool isPaused(int voice) const override;
  void setMasterGain(float gain) override;
  void update(float gameDt) override;
  const char* name() const override { return "openal"; }

 private:
  struct Handles;  // the ALC device and context, kept out of this header
  struct Buffer {
    unsigned int al = 0;  // a decoded clip's OpenAL buffer (0 for a stream)
    float length = 0;
    std::shared_ptr<const std::string> vorbis;  // a streamed clip's encoded bytes
    std::string name;
  };
  struct Voice {
    unsigned int source = 0;
    int buffer = 0;
    bool looping = false;
    std::unique_ptr<OpenALStream> stream;  // while the voice plays a streamed clip
  };
  explicit OpenALAudioDevice(std::unique_ptr<Handles> handles);
  int sourceState(int voice) const;
  const Voice* find(int voice) const;

  std::unique_ptr<Handles> handles_;
  std::unordered_map<int, Buffer> buffers_;
  std::unordered_map<int, Voice> voices_;
  int nextBuffer_ = 1;
  int nextVoice_ = 1;
  bool reportedDisconnect_ = false;
};

}  // namespace eng
