/*
 * Plays the engine's voices through OpenAL, giving each one its own source. A buffer id stands
 * either for a decoded clip held in an OpenAL buffer or for encoded bytes that are decoded while
 * playing. play() decides which path a voice takes: a whole buffer is attached to the source
 * directly, while a streamed clip gets an OpenALStream that owns the source's queue. Transport
 * calls and state queries therefore look for a stream first and turn to the source only without
 * one. update() must run regularly, or the streams' queues run dry.
 */
#include "platform/audio/OpenALAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

#include "platform/audio/PcmCheck.h"
#include "platform/log/Log.h"

#ifndef ALC_CONNECTED
#define ALC_CONNECTED 0x313  // from ALC_EXT_disconnect
#endif

namespace eng {

// Plain pointers without a destructor of their own: create() releases them when it fails, and the
// device's destructor does so afterwards.
struct OpenALAudioDevice::Handles {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool canReportDisconnect = false;
};

std::unique_ptr<OpenALAudioDevice> OpenALAudioDevice::create(std::string* whyNot) {
  auto handles = std::make_unique<Handles>();
  handles->device = alcOpenDevice(nullptr);
  if (!handles->device) {
    if (whyNot) *whyNot = "no OpenAL output device could be opened";
    return nullptr;
  }
  handles->context = alcCreateContext(handles->device, nullptr);
  if (!handles->context || alcMakeContextCurrent(handles->context) != ALC_TRUE) {
    if (whyNot) {
      *whyNot = "the OpenAL device opened but no context could be made current (ALC error " +
                std::to_string(alcGetError(handles->device)) + ")";
    }
    // The context goes first, because OpenAL does not close a device that still has one.
    if (handles->context) alcDestroyContext(handles->context);
    alcCloseDevice(handles->device);
    return nullptr;
  }
  handles->canReportDisconnect =
      alcIsExtensionPresent(handles->device, "ALC_EXT_disconnect") == ALC_TRUE;
  alDistanceModel(AL_NONE);
  // Clears any error left from the setup, since OpenAL holds the first error until it is read.
  alGetError();
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<OpenALAudioDevice>(new OpenALAudioDevice(std::move(handles)));
}

OpenALAudioDevice::OpenALAudioDevice(std::unique_ptr<Handles> handles)
    : handles_(std::move(handles)) {}

// Order matters here. A stream's destructor still uses the voice's source, so it goes before the
// source; sources go before buffers, because OpenAL refuses to delete a buffer that is attached to
// one; and the context is made non-current before it is destroyed.
OpenALAudioDevice::~OpenALAudioDevice() {
  for (auto& [id, v] : voices_) {
    v.stream.reset();
    alSourceStop(v.source);
    alDeleteSources(1, &v.source);
  }
  for (auto& [id, b] : buffers_) {
    if (b.al) alDeleteBuffers(1, &b.al);
  }
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(handles_->context);
  alcCloseDevice(handles_->device);
}

int OpenALAudioDevice::createBuffer(const PcmData& pcm) {
  std::string why;
  if (!PcmCheck::playable(pcm, &why)) {
    Log::error("audio: cannot create a buffer: " + why);
    return 0;
  }
  // Drops any older error, so that the single check below reports only on generating and filling
  // this buffer.
  alGetError();
  ALuint al = 0;
  alGenBuffers(1, &al);
  ALenum format = pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  alBufferData(al, format, pcm.samples.data(),
               static_cast<ALsizei>(pcm.samples.size() * sizeof(int16_t)), pcm.sampleRate);
  if (ALenum err = alGetError(); err != AL_NO_ERROR) {
    Log::error("audio: OpenAL refused a buffer (AL error " + std::to_string(err) + ")");
    alDeleteBuffers(1, &al);
    return 0;
  }
  // Callers get the device's own id and not the OpenAL name, so streams, which have no such name,
  // can share the numbering.
  int id = nextBuffer_++;
  buffers_[id] = Buffer{al, pcm.lengthSeconds(), nullptr, std::string()};
  return id;
}

int OpenALAudioDevice::createStream(std::shared_ptr<const std::string> vorbis,
                                    const std::string& name) {
  std::string why;
  // This decoder only proves that the bytes open and supplies the length. The entry keeps the
  // encoded bytes, and each voice that plays them opens a decoder of its own, so several voices
  // can be at different places in one clip.
  auto decoder = VorbisDecoder::open(vorbis, name, &why);
  if (!decoder) {
    Log::error("audio: cannot create a stream: " + why);
    return 0;
  }
  int id = nextBuffer_++;
  buffers_[id] = Buffer{0, decoder->lengthSeconds(), std::move(vorbis), name};
  return id;
}

int OpenALAudioDevice::createVoice() {
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (ALenum err = alGetError(); err != AL_NO_ERROR) {
    Log::error("audio: OpenAL has no more sources (AL error " + std::to_string(err) + ")");
    return 0;
  }
  // Fixed at the listener's own position with no rolloff, the source is heard at its gain wherever
  // the listener is.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0.f, 0.f, 0.f);
  alSourcef(source, AL_ROLLOFF_FACTOR, 0.f);
  int id = nextVoice_++;
  voices_[id] = Voice{source, 0, false, nullptr};
  return id;
}

void OpenALAudioDevice::destroyVoice(int voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  // The stream stops and clears the source in its destructor, so it has to go while the source
  // still exists.
  it->second.stream.reset();
  alSourceStop(it->second.source);
  alDeleteSources(1, &it->second.source);
  voices_.erase(it);
}

void OpenALAudioDevice::play(int voice, int buffer) {
  auto v = voices_.find(voice);
  auto b = buffers_.find(buffer);
  if (v == voices_.end() || b == buffers_.end()) {
    Log::warn("audio: play of buffer " + std::to_string(buffer) + " on voice " +
              std::to_string(voice) + " refused: unknown id");
    return;
  }
  Voice& on = v->second;
  if (b->second.vorbis) {
    // A streamed clip: the voice's source takes its queue (a new stream when the clip changes).
    if (on.buffer != buffer || !on.stream) {
      on.stream.reset();
      alSourceStop(on.source);
      // A source holding a whole buffer does not accept queued ones, so the buffer is detached
      // before the stream takes over.
      alSourcei(on.source, AL_BUFFER, 0);
      std::string why;
      on.stream = OpenALStream::open(on.source, b->second.vorbis, b->second.name, &why);
      on.buffer = buffer;
      if (!on.stream) {
        Log::error("audio: cannot play a stream: " + why);
        // With buffer 0 the voice counts as having nothing loaded, so setTime() ignores it.
        on.buffer = 0;
        return;
      }
    }
    // Looping is kept on the voice because a newly opened stream starts without it. Replaying the
    // same clip reuses the stream, and play(0.0) empties its queue and seeks to the start.
    on.stream->setLooping(on.looping);
    on.stream->play(0.0);
    return;
  }
  if (on.stream) {
    // From a stream back to a whole buffer: the source lets go of the stream's queue.
    on.stream.reset();
    // The stream had switched the source's own looping off, so the voice's setting is put back.
    // Buffer 0 then makes the comparison below attach the new buffer, as the stream left the
    // source without one.
    alSourcei(on.source, AL_LOOPING, on.looping ? AL_TRUE : AL_FALSE);
    on.buffer = 0;
  }
  // A source only takes a new buffer when stopped; stopping also makes play start over.
  alSourceStop(on.source);
  if (on.buffer != buffer) {
    alSourcei(on.source, AL_BUFFER, static_cast<ALint>(b->second.al));
    on.buffer = buffer;
  }
  alSourceRewind(on.source);
  alSourcePlay(on.source);
}

void OpenALAudioDevice::stop(int voice) {
  if (const Voice* v = find(voice)) {
    if (v->stream) {
      v->stream->stop();
      return;
    }
    alSourceStop(v->source);
    alSourceRewind(v->source);
  }
}

void OpenALAudioDevice::pause(int voice) {
  const Voice* v = find(voice);
  if (v && v->stream) {
    v->stream->pause();
  } else if (v && sourceState(voice) == AL_PLAYING) {
    alSourcePause(v->source);
  }
}

void OpenALAudioDevice::unpause(int voice) {
  const Voice* v = find(voice);
  if (v && v->stream) {
    v->stream->unpause();
  } else if (v && sourceState(voice) == AL_PAUSED) {
    alSourcePlay(v->source);
  }
}

void OpenALAudioDevice::setVolume(int voice, float volume) {
  // Gain and pitch belong to the source, which a stream also plays through, so neither setter
  // needs a stream case.
  if (const Voice* v = find(voice)) alSourcef(v->source, AL_GAIN, std::max(0.f, volume));
}

void OpenALAudioDevice::setPitch(int voice, float pitch) {
  if (const Voice* v = find(voice)) alSourcef(v->source, AL_PITCH, std::clamp(pitch, 0.01f, 10.f));
}

void OpenALAudioDevice::setLooping(int voice, bool looping) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  it->second.looping = looping;
  if (it->second.stream) {
    it->second.stream->setLooping(looping);
  } else {
    alSourcei(it->second.source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
  }
}

void OpenALAudioDevice::setTime(int voice, float seconds) {
  const Voice* v = find(voice);
  // Buffer 0 means nothing is loaded. Any other id came from a successful lookup in play(), and
  // entries stay until the device is destroyed, so at() finds it.
  if (!v || v->buffer == 0) return;
  float length = buffers_.at(v->buffer).length;
  if (v->stream) {
    // As a source with a whole buffer: a playing or held stream moves, a stopped one stays.
    if (v->stream->playing() || v->stream->paused()) {
      // Read before play(), which leaves the stream playing; a held stream is then paused again at
      // its new place.
      const bool held = v->stream->paused();
      v->stream->play(std::clamp(seconds, 0.f, std::max(0.f, length - 1e-4f)));
      if (held) v->stream->pause();
    }
    return;
  }
  // The offset must lie inside the buffer; the last frame is the furthest one can seek.
  float clamped = std::clamp(seconds, 0.f, std::max(0.f, length - 1e-4f));
  alSourcef(v->source, AL_SEC_OFFSET, clamped);
}

float OpenALAudioDevice::time(int voice) const {
  const Voice* v = find(voice);
  if (!v) return 0.f;
  if (v->stream) return static_cast<float>(v->stream->time());
  ALfloat seconds = 0.f;
  alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
  return seconds;
}

bool OpenALAudioDevice::isPlaying(int voice) const {
  const Voice* v = find(voice);
  // The stream's own state is asked because its source may stop briefly when the queue runs dry,
  // although the clip has not ended.
  if (v && v->stream) return v->stream->playing();
  return sourceState(voice) == AL_PLAYING;
}

bool OpenALAudioDevice::isPaused(int voice) const {
  const Voice* v = find(voice);
  if (v && v->stream) return v->stream->paused();
  return sourceState(voice) == AL_PAUSED;
}

void OpenALAudioDevice::setMasterGain(float gain) { alListenerf(AL_GAIN, std::max(0.f, gain)); }

void OpenALAudioDevice::update(float) {
  for (auto& [id, v] : voices_) {
    if (v.stream) v.stream->update();
  }
  // OpenAL mixes on its own thread; streams are topped up here, and a lost device is noticed
  // once.
  if (reportedDisconnect_ || !handles_->canReportDisconnect) return;
  // Starts as connected, so a query that writes nothing is not taken for a lost device.
  ALCint connected = 1;
  alcGetIntegerv(handles_->device, ALC_CONNECTED, 1, &connected);
  if (!connected) {
    reportedDisconnect_ = true;
    Log::error("audio: the sound output device was disconnected; the game goes on silently");
  }
}

int OpenALAudioDevice::sourceState(int voice) const {
  const Voice* v = find(voice);
  // An unknown voice reads as stopped, which makes both isPlaying() and isPaused() false.
  if (!v) return AL_STOPPED;
  ALint state = AL_STOPPED;
  alGetSourcei(v->source, AL_SOURCE_STATE, &state);
  return state;
}

const OpenALAudioDevice::Voice* OpenALAudioDevice::find(int voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

}  // namespace eng
