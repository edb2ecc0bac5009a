#pragma once
// Ogg Vorbis, the game's sound files (encoded at build time from the synthesiser's output),
// decoded with stb_vorbis. A decoder reads one stream from bytes in memory, from any frame on:
// whole for a short clip, a piece at a time for music that is played as it is decoded.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/PcmData.h"

struct stb_vorbis;

namespace eng {

class VorbisDecoder {
 public:
  // Opens the stream in `bytes` (kept alive by the decoder); null with a message naming `name`
  // and what is wrong when it is not an Ogg Vorbis stream the game can play (mono or stereo,
  // a sane rate, at least one frame).
  static std::unique_ptr<VorbisDecoder> open(std::shared_ptr<const std::string> bytes,
                                             const std::string& name, std::string* error);
  // The whole stream decoded; nothing, with the message, when it cannot be.
  static std::optional<PcmData> decode(std::shared_ptr<const std::string> bytes,
                                       const std::string& name, std::string* error);
  ~VorbisDecoder();
  VorbisDecoder(const VorbisDecoder&) = delete;
  VorbisDecoder& operator=(const VorbisDecoder&) = delete;

  int sampleRate() const { return rate_; }
  int channels() const { return channels_; }
  // Sample frames in the stream (one sample per channel each).
  int64_t frames() const { return frames_; }
  float lengthSeconds() const { return static_cast<float>(frames_) / rate_; }

  // Decodes up to `frames` frames from where the decoder is into `out` (interleaved,
  // frames x channels); returns the frames written, fewer only at the end of the stream.
  int read(int16_t* out, int frames);
  // Moves to `frame` (clamped to the stream); false when the stream cannot be sought.
  bool seek(int64_t frame);
  // The frame the next read() starts with.
  int64_t position() const { return position_; }

 private:
  VorbisDecoder() = default;
  std::shared_ptr<const std::string> bytes_;
  stb_vorbis* vorbis_ = nullptr;
  int rate_ = 0;
  int channels_ = 0;
  int64_t frames_ = 0;
  int64_t position_ = 0;
};

}  // namespace eng
