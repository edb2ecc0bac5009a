#pragma once
// A named sound asset: the decoded samples of one synthesised sound. Scene fields of type
// std::shared_ptr<const AudioClip> are written as the sound's name ("PlayerJump") and load
// <generated>/sounds/<name>.wav.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/PcmData.h"
#include "platform/core/FieldCodec.h"

namespace eng {

struct AudioClip {
  std::string name;  // the sound's name, which the game addresses it by
  PcmData pcm;
  float length = 0;  // seconds at the native rate

  // Builds a clip from samples already in memory (tests, generated tones).
  static std::shared_ptr<const AudioClip> fromPcm(std::string name, PcmData pcm);
  // Loads <dir>/<name>.wav; null with a message naming the file when it is missing or bad.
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
