#pragma once
// Reading and writing 16-bit PCM RIFF/WAVE files (the only format the synthesiser produces).
#include <filesystem>
#include <optional>
#include <string>

#include "platform/audio/PcmData.h"

namespace eng {

class WavFile {
 public:
  // Loads a 16-bit PCM WAV. On failure returns nothing and, when `error` is given, sets it to a
  // message naming the file and what is wrong with it.
  static std::optional<PcmData> load(const std::filesystem::path& path, std::string* error);
  // Parses WAV bytes already in memory; `name` is used in error messages.
  static std::optional<PcmData> parse(const std::string& bytes, const std::string& name,
                                      std::string* error);
  // Writes `pcm` as a 16-bit PCM WAV (through a temporary file, so a reader never sees half a
  // file). Returns false with a message in `error` when it cannot.
  static bool save(const std::filesystem::path& path, const PcmData& pcm, std::string* error);
};

}  // namespace eng
