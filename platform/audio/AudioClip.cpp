/*
 * Resolves a sound name to a wav file, has WavFile decode it and passes the samples to fromPcm(),
 * which builds the finished clip. Each failing step leaves through one helper that returns null.
 * registerAudioAssets() puts the same path behind AssetLoaders for the generated sounds folder.
 */
#include "platform/audio/AudioClip.h"

#include <system_error>

#include "platform/audio/WavFile.h"
#include "platform/scene_file/AssetLoaders.h"
#include "platform/scene_file/ContentPaths.h"

namespace eng {

std::shared_ptr<const AudioClip> AudioClip::fromPcm(std::string name, PcmData pcm) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  // The length must be taken before the samples are moved into the clip on the next line.
  clip->length = pcm.lengthSeconds();
  clip->pcm = std::move(pcm);
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::load(const std::string& name,
                                                 const std::filesystem::path& dir,
                                                 std::string* error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<const AudioClip> {
    // Callers may pass a null error pointer when they don't need the message.
    if (error) *error = why;
    return nullptr;
  };
  // A name is a plain file stem: refusing separators keeps scene files inside the sounds folder.
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
    return fail("\"" + name + "\" is not a sound name (a file name without folders)");
  std::filesystem::path file = dir / (name + ".wav");
  // With an error code, a file system failure counts as a missing file instead of throwing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec))
    return fail("sound file " + file.string() +
                " does not exist (no sound of that name, or the `sounds` target was not built)");
  std::string why;
  std::optional<PcmData> pcm = WavFile::load(file, &why);
  if (!pcm) return fail(why);
  return fromPcm(name, std::move(*pcm));
}

std::filesystem::path AudioClip::soundsDirectory() { return ContentPaths::generated() / "sounds"; }

void registerAudioAssets() {
  AssetLoaders::add(AssetKind<AudioClip>::name,
                    [](const std::string& name, std::string& error) -> std::shared_ptr<const void> {
                      return AudioClip::load(name, AudioClip::soundsDirectory(), &error);
                    });
}

}  // namespace eng
