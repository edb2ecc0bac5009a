#pragma once
// The sound output the engine plays through. Buffers hold clips, decoded whole or streamed
// (decoded as they play), voices play them; both are named by positive integer ids (0 is never
// a valid id). Operations on an unknown id are
// ignored (play logs a warning), so a stale id can never crash the game.
#include <memory>
#include <string>

#include "platform/audio/PcmData.h"

namespace eng {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // Uploads a clip; returns its buffer id, or 0 (with a logged error) when it cannot.
  virtual int createBuffer(const PcmData& pcm) = 0;
  // A buffer for an Ogg Vorbis stream (the bytes are kept), decoded a piece at a time while a
  // voice plays it; it plays, loops, seeks and reports time as a decoded buffer does. Returns
  // its id, or 0 (with a logged error naming `name`) when the stream cannot be played.
  virtual int createStream(std::shared_ptr<const std::string> vorbis, const std::string& name) = 0;
  // Makes a new stopped voice with volume 1, pitch 1, not looping; returns its id.
  virtual int createVoice() = 0;
  // Stops and forgets a voice.
  virtual void destroyVoice(int voice) = 0;

  // Plays `buffer` on `voice` from the beginning, also when the voice is already playing.
  virtual void play(int voice, int buffer) = 0;
  // Stops the voice and rewinds it to the start.
  virtual void stop(int voice) = 0;
  // Holds a playing voice where it is.
  virtual void pause(int voice) = 0;
  // Resumes a paused voice from where it was held; does nothing otherwise.
  virtual void unpause(int voice) = 0;

  // Voice gain, 0 = silent, 1 = as recorded (negative values read as 0).
  virtual void setVolume(int voice, float volume) = 0;
  // Playback rate; also shifts pitch. Clamped to [0.01, 10].
  virtual void setPitch(int voice, float pitch) = 0;
  // Whether the voice wraps to the start at the end of its buffer.
  virtual void setLooping(int voice, bool looping) = 0;
  // Moves the playback position, in seconds of the buffer, clamped to its length.
  virtual void setTime(int voice, float seconds) = 0;
  // Playback position in seconds of the buffer (0 when stopped).
  virtual float time(int voice) const = 0;
  // True while the voice is playing (false when stopped, finished or paused).
  virtual bool isPlaying(int voice) const = 0;
  // True while the voice is held by pause().
  virtual bool isPaused(int voice) const = 0;

  // Gain applied to everything (0 mutes).
  virtual void setMasterGain(float gain) = 0;
  // Called once per frame with the game's frame time.
  virtual void update(float gameDt) = 0;
  // Short name of the backend for the log ("openal", "headless").
  virtual const char* name() const = 0;
};

}  // namespace eng
