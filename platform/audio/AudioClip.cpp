/*
 * Builds clips in one of two forms, either samples in pcm or Vorbis bytes in encoded, with the
 * length filled in both ways. A load by name checks the name, reads the whole file into shared
 * bytes and passes them to the same helper that serves bytes already in memory. That helper opens
 * a decoder to learn the length and picks the form from it. Failures come back as null with a
 * message.
 */
#include "platform/audio/AudioClip.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/audio/VorbisDecoder.h"
#include "platform/scene_file/AssetLoaders.h"
#include "platform/scene_file/ContentPaths.h"

namespace eng {

std::shared_ptr<const AudioClip> AudioClip::fromPcm(std::string name, PcmData pcm) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  // Read the length before the move below empties pcm.
  clip->length = pcm.lengthSeconds();
  clip->pcm = std::move(pcm);
  return clip;
}

namespace {

// `label` names the bytes in messages: the sound's name, or the file it was read from.
std::shared_ptr<const AudioClip> clipFromVorbis(std::string name,
                                                std::shared_ptr<const std::string> bytes,
                                                const std::string& label, std::string* error) {
  // Passes a copy of the pointer, since the bytes are needed again below for decoding or for the
  // clip to keep.
  auto decoder = VorbisDecoder::open(bytes, label, error);
  if (!decoder) return nullptr;
  // A clip of exactly 3 seconds is still decoded whole; one of 3.5 seconds is streamed.
  if (decoder->lengthSeconds() <= AudioClip::kStreamedLongerThan) {
    decoder.reset();
    auto pcm = VorbisDecoder::decode(std::move(bytes), label, error);
    if (!pcm) return nullptr;
    return AudioClip::fromPcm(std::move(name), std::move(*pcm));
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->length = decoder->lengthSeconds();
  // Setting encoded is what makes streamed() true; pcm stays empty.
  clip->encoded = std::move(bytes);
  return clip;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::fromVorbis(std::string name,
                                                       std::shared_ptr<const std::string> bytes,
                                                       std::string* error) {
  // A copy, because name itself is moved into the clip while messages still need the label.
  const std::string label = name;
  return clipFromVorbis(std::move(name), std::move(bytes), label, error);
}

std::shared_ptr<const AudioClip> AudioClip::load(const std::string& name,
                                                 const std::filesystem::path& dir,
                                                 std::string* error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<const AudioClip> {
    if (error) *error = why;
    return nullptr;
  };
  // A name is a plain file stem: refusing separators keeps scene files inside the sounds folder.
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
    return fail("\"" + name + "\" is not a sound name (a file name without folders)");
  std::filesystem::path file = dir / (name + ".ogg");
  std::error_code ec;
  // With an error code the check does not throw: a path that cannot be examined is reported like a
  // missing file.
  if (!std::filesystem::is_regular_file(file, ec))
    return fail("sound file " + file.string() +
                " does not exist (no sound of that name, or the `sounds` target was not built)");
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail(file.string() + ": cannot open the file");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return fail(file.string() + ": read error");
  return clipFromVorbis(name, std::make_shared<const std::string>(std::move(bytes).str()),
                        file.string(), error);
}

std::filesystem::path AudioClip::soundsDirectory() { return ContentPaths::generated() / "sounds"; }

void registerAudioAssets() {
  // The folder is looked up at each load, not at registration.
  AssetLoaders::add(AssetKind<AudioClip>::name,
                    [](const std::string& name, std::string& error) -> std::shared_ptr<const void> {
                      return AudioClip::load(name, AudioClip::soundsDirectory(), &error);
                    });
}

}  // namespace eng
