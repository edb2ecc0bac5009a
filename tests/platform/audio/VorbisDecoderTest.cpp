// The game's Ogg Vorbis files as the engine reads them: whole, a piece at a time, from any
// frame on; clips short enough decoded when loaded, long ones kept encoded for streaming; and
// files that are not playable streams refused with the file and the reason named.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/audio/AudioClip.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/audio/VorbisDecoder.h"
#include "platform/log/Log.h"
#include "tests/support/TestDirs.h"

namespace {

const std::string kSounds = std::string(STAMPEDE_GENERATED_DIR) + "/sounds";

std::shared_ptr<const std::string> bytesOf(const std::string& name) {
  std::ifstream in(kSounds + "/" + name + ".ogg", std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return std::make_shared<const std::string>(std::move(out).str());
}

TEST(VorbisDecoder, PiecesAndSeeksGiveTheSameSamplesAsTheWholeDecode) {
  auto bytes = bytesOf("MusicScore");
  ASSERT_GT(bytes->size(), 1000u) << "the `sounds` target encodes it";
  std::string error;
  auto whole = eng::VorbisDecoder::decode(bytes, "MusicScore", &error);
  ASSERT_TRUE(whole) << error;
  auto d = eng::VorbisDecoder::open(bytes, "MusicScore", &error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->frames(), whole->frameCount());
  EXPECT_EQ(d->sampleRate(), 44100);

  // Read in odd-sized pieces, as a stream is.
  std::vector<int16_t> pieces(whole->samples.size());
  int64_t at = 0;
  for (int n = 1000; at < d->frames(); n = n * 3 % 9973 + 500) {
    const int got =
        d->read(pieces.data() + at, static_cast<int>(std::min<int64_t>(n, d->frames() - at)));
    ASSERT_GT(got, 0) << "at frame " << at;
    at += got;
  }
  EXPECT_EQ(d->read(pieces.data(), 10), 0) << "nothing after the end";
  EXPECT_EQ(pieces, whole->samples);

  // A seek lands on the frame asked for, to the sample (a loop goes on from its exact start).
  for (int64_t frame : {int64_t{0}, int64_t{12345}, d->frames() / 2, d->frames() - 100}) {
    ASSERT_TRUE(d->seek(frame));
    EXPECT_EQ(d->position(), frame);
    std::vector<int16_t> got(100);
    ASSERT_EQ(d->read(got.data(), 100), 100) << frame;
    EXPECT_TRUE(std::equal(got.begin(), got.end(), whole->samples.begin() + frame)) << frame;
  }
}

TEST(VorbisDecoder, WhatIsNotAPlayableStreamIsRefusedWithTheReason) {
  auto real = bytesOf("PlayerJump");
  ASSERT_GT(real->size(), 200u);
  const struct {
    const char* label;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"empty", "", "empty file"},
      {"a WAV file", "RIFF\x24\0\0\0WAVEfmt ", "not an Ogg Vorbis file"},
      {"noise", std::string(4096, '\x5a'), "not an Ogg Vorbis file"},
      {"headers cut short", real->substr(0, 120), "broken Ogg Vorbis stream"},
      {"the setup header garbled", real->substr(0, 200) + std::string(real->size() - 200, '\0'),
       "broken Ogg Vorbis stream"},
  };
  for (const auto& c : cases) {
    std::string error;
    auto bytes = std::make_shared<const std::string>(c.bytes);
    EXPECT_EQ(eng::VorbisDecoder::open(bytes, "Clip.ogg", &error), nullptr) << c.label;
    EXPECT_NE(error.find("Clip.ogg: "), std::string::npos) << c.label << ": " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.label << ": " << error;
    EXPECT_FALSE(eng::VorbisDecoder::decode(bytes, "Clip.ogg", nullptr)) << c.label;
  }
  // A file cut off in the middle is a shorter sound, never a crash or a read past its end.
  std::string error;
  auto half = std::make_shared<const std::string>(real->substr(0, real->size() / 2));
  if (auto pcm = eng::VorbisDecoder::decode(half, "Half.ogg", &error)) {
    auto full = eng::VorbisDecoder::decode(real, "PlayerJump", &error);
    ASSERT_TRUE(full);
    EXPECT_LT(pcm->frameCount(), full->frameCount());
  } else {
    EXPECT_NE(error.find("Half.ogg"), std::string::npos) << error;
  }
}

TEST(AudioClipVorbis, ShortClipsAreDecodedWhenLoadedAndLongOnesStreamed) {
  std::string error;
  auto jump = eng::AudioClip::load("PlayerJump", kSounds, &error);
  ASSERT_TRUE(jump) << error;
  EXPECT_FALSE(jump->streamed());
  EXPECT_GT(jump->pcm.frameCount(), 0);
  EXPECT_FLOAT_EQ(jump->length, jump->pcm.lengthSeconds());

  auto music = eng::AudioClip::load("MusicGameLoop", kSounds, &error);
  ASSERT_TRUE(music) << error;
  EXPECT_TRUE(music->streamed());
  EXPECT_TRUE(music->pcm.samples.empty()) << "a streamed clip is not kept decoded";
  EXPECT_GT(music->length, eng::AudioClip::kStreamedLongerThan);
  auto decoded = eng::VorbisDecoder::decode(music->encoded, music->name, &error);
  ASSERT_TRUE(decoded) << error;
  EXPECT_FLOAT_EQ(music->length, decoded->lengthSeconds());
  // The encoded file is a fraction of the samples it holds.
  EXPECT_LT(music->encoded->size() * 8, decoded->samples.size() * sizeof(int16_t));
}

TEST(AudioClipVorbis, ABrokenFileIsNamedInTheMessage) {
  const std::filesystem::path dir = testing_support::freshDir("vorbis-broken");
  std::ofstream(dir / "Broken.ogg") << "not a sound";
  std::string error;
  EXPECT_EQ(eng::AudioClip::load("Broken", dir, &error), nullptr);
  EXPECT_NE(error.find((dir / "Broken.ogg").string() + ": not an Ogg Vorbis file"),
            std::string::npos)
      << error;
}

// Without output a streamed clip keeps time as a decoded one of the same length does.
TEST(HeadlessStream, AStreamPlaysLoopsAndEndsAsABufferOfItsLength) {
  std::string error;
  auto music = eng::AudioClip::load("MusicScore", kSounds, &error);
  ASSERT_TRUE(music && music->streamed()) << error;
  eng::HeadlessAudioDevice device;
  const int stream = device.createStream(music->encoded, music->name);
  ASSERT_NE(stream, 0);
  const int voice = device.createVoice();
  device.play(voice, stream);
  const float frame = 1.f / 60.f;
  const int frames = static_cast<int>(music->length / frame);
  for (int i = 0; i < frames; ++i) device.update(frame);
  EXPECT_TRUE(device.isPlaying(voice));
  EXPECT_NEAR(device.time(voice), frames * frame, 1e-3);
  device.update(frame);
  EXPECT_FALSE(device.isPlaying(voice)) << "a clip played once ends at its length";

  device.setLooping(voice, true);
  device.play(voice, stream);
  for (int i = 0; i <= frames; ++i) device.update(frame);
  EXPECT_TRUE(device.isPlaying(voice));
  EXPECT_LT(device.time(voice), 0.1f) << "a looping clip goes round";

  eng::LogCapture log;
  EXPECT_EQ(device.createStream(std::make_shared<const std::string>("junk"), "Junk"), 0);
  EXPECT_TRUE(log.contains("Junk: not an Ogg Vorbis file"));
}

}  // namespace
