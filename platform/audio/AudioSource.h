#pragma once
// A sound source in the scene: plays one clip on its own device voice with a volume, pitch and
// loop flag. Sounds are not positioned. A source whose object is inactive (or which is
// disabled) is silent and stopped; playing it then is refused with one warning.
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

class AudioSource : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;
  float volume = 1.f;  // 0..1
  float pitch = 1.f;   // playback rate
  bool loop = false;
  bool playOnAwake = false;  // starts whenever the source becomes active
  bool mute = false;         // silent but still playing
  // The gain of the mix this source belongs to (the player's music or effects level, 0..1):
  // what reaches the voice is volume times this, while `volume` keeps what the game set.
  float mixGain = 1.f;

  ~AudioSource() override;

  // Starts the clip from the beginning (also when it is already playing).
  void play();
  // Stops and rewinds.
  void stop();
  // Holds a playing clip where it is.
  void pause();
  // Resumes a paused clip.
  void unPause();
  // True while the clip is audibly advancing (not stopped, finished or paused).
  bool isPlaying() const;
  // True while held by pause().
  bool isPaused() const;
  // Playback position in seconds of the clip (0 when stopped).
  float time() const;
  // Moves the playback position (clamped to the clip).
  void setTime(float seconds);

  // Setters that reach the voice at once (writing the fields directly takes effect by the end
  // of the frame).
  void setVolume(float v);
  void setPitch(float p);
  void setLoop(bool l);
  void setMute(bool m);
  void setMixGain(float g);
  // The clip's name, or an empty string without a clip.
  const std::string& clipName() const;
  // The engine frame in which play() last started the clip (-1: never).
  int startedFrame() const { return startedFrame_; }

  // Pushes changed settings to the voice (the audio system calls this once a frame).
  void applySettings();

  void onEnable() override;
  void onDisable() override;

  static void describe(TypeBuilder<AudioSource>& b);

 private:
  // This source's voice on the current device, made on first use; 0 without an audio system.
  int acquireVoice();
  // The voice if it belongs to the current device, else 0.
  int currentVoice() const;
  void warnOnce(const std::string& what);

  int voice_ = 0;
  unsigned serial_ = 0;  // the audio system the voice belongs to
  bool applied_ = false;
  float appliedVolume_ = 0.f;  // what the voice got: volume times mixGain
  float appliedPitch_ = 0.f;
  bool appliedLoop_ = false;
  bool warned_ = false;
  int startedFrame_ = -1;
};

}  // namespace eng
