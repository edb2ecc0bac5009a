#pragma once
// An audio device without output. Voices advance with game time (gameDt x pitch per update), so
// tests and headless runs see clips end and loops wrap exactly as a player would hear them.
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace eng {

// One call of play(): which voice started which buffer, at what device time.
struct PlayEvent {
  int voice;
  int buffer;
  double time;   // sum of the gameDt passed to update() before the call
  float volume;  // the voice's volume as it started: what is heard before any later change
};

class HeadlessAudioDevice : public AudioDevice {
 public:
  // The log's whole room is taken at once: a log that filled over the first runs would read as
  // memory growing with every run.
  HeadlessAudioDevice() { playLog_.reserve(kPlayLogLimit); }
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
  const char* name() const override { return "headless"; }

  // The plays kept in the log: enough for any test to look back on, few enough that a game
  // left running for days keeps no growing record of its sounds.
  static constexpr size_t kPlayLogLimit = 4096;
  // The last play() calls (up to kPlayLogLimit; the older half is dropped when it fills),
  // oldest first.
  const std::vector<PlayEvent>& playLog() const { return playLog_; }
  // Forgets the play log.
  void clearPlayLog() { playLog_.clear(); }
  // Sum of all gameDt passed to update().
  double clock() const { return clock_; }
  // Current master gain.
  float masterGain() const { return masterGain_; }
  // Volume, pitch and looping of a voice (defaults for an unknown id).
  float volume(int voice) const;
  float pitch(int voice) const;
  bool looping(int voice) const;
  // Buffer the voice last played (0 if none).
  int bufferOf(int voice) const;
  // Number of live voices.
  int voiceCount() const { return static_cast<int>(voices_.size()); }

 private:
  enum class State { Stopped, Playing, Paused };
  struct Voice {
    int buffer = 0;
    State state = State::Stopped;
    double position = 0;  // seconds of the buffer
    float volume = 1.f;
    float pitch = 1.f;
    bool looping = false;
  };
  Voice* find(int voice);
  const Voice* find(int voice) const;
  double lengthOf(int buffer) const;

  std::unordered_map<int, double> bufferLengths_;
  std::unordered_map<int, Voice> voices_;
  std::vector<PlayEvent> playLog_;
  int nextBuffer_ = 1;
  int nextVoice_ = 1;
  double clock_ = 0;
  float masterGain_ = 1.f;
};

}  // namespace eng
