#pragma once
// A named sound asset: one synthesised sound. Scene fields of type
// std::shared_ptr<const AudioClip> are written as the sound's name ("PlayerJump") and load
// <generated>/sounds/<name>.ogg, an Ogg Vorbis file encoded at build time. A short clip is
// decoded when it loads; a long one (music, ambience) keeps its encoded bytes and is decoded
// a piece at a time while it plays, so that no long sound sits decoded in memory.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/PcmData.h"
#include "platform/core/FieldCodec.h"

namespace eng {

struct AudioClip {
  // Clips longer than this many seconds are played as they are decoded.
  static constexpr float kStreamedLongerThan = 3.f;

  std::string name;  // the sound's name, which the game addresses it by
  PcmData pcm;       // the samples of a clip decoded whole (empty for a streamed one)
  // The Ogg Vorbis bytes of a streamed clip (null for one decoded whole).
  std::shared_ptr<const std::string> encoded;
  float length = 0;  // seconds at the native rate

  bool streamed() const { return encoded != nullptr; }

  // Builds a clip from samples already in memory (tests, generated tones).
  static std::shared_ptr<const AudioClip> fromPcm(std::string name, PcmData pcm);
  // Builds a clip from Ogg Vorbis bytes: decoded now when it is short, else kept encoded to be
  // streamed. Null with a message naming `name` when the bytes are not a playable stream.
  static std::shared_ptr<const AudioClip> fromVorbis(std::string name,
                                                     std::shared_ptr<const std::string> bytes,
                                                     std::string* error);
  // Loads <dir>/<name>.ogg; null with a message naming the file when it is missing or bad.
  static std::shared_ptr<const AudioClip> load(const std::string& name,
                                               const std::filesystem::path& dir,
                                               std::string* error);
  // Where named clips are read from: the generated sounds folder.
  static std::filesystem::path soundsDirectory();
};

// Registers the "AudioClip" asset loader (called with the engine's types).
void registerAudioAssets();

template <>
struct AssetKind<AudioClip> {
  static constexpr const char* name = "AudioClip";
};

}  // namespace eng
