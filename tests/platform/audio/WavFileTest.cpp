/*
 * Checks WAV saving, loading and parsing against samples in memory and byte images built by hand.
 * The image builder takes the declared and the written data size separately, so a test can damage
 * one property and keep the rest consistent. Broken images go through a real file and load(),
 * because the error has to name the path; the chunk-skipping test hands its bytes straight to
 * parse(). A failure shows as an empty result with a message, and the tests match parts of that
 * message.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/audio/WavFile.h"
#include "tests/support/TestDirs.h"

namespace {

// WAV fields are little-endian. Shifting puts the low byte first whatever the host's byte order:
// 1000 (0x3E8) becomes E8 03 00 00.
std::string le32(uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  return s;
}
std::string le16(uint16_t v) { return {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; }

// A WAV image with the given fmt fields and `dataBytes` declared, `present` actually written.
std::string wavBytes(uint16_t format, uint16_t channels, uint16_t bits, uint32_t dataBytes,
                     uint32_t present) {
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for
  // the data header give the 36.
  std::string b = "RIFF" + le32(36 + dataBytes) + "WAVEfmt " + le32(16) + le16(format) +
                  le16(channels) + le32(44100) + le32(44100 * channels * bits / 8) +
                  le16(static_cast<uint16_t>(channels * bits / 8)) + le16(bits) + "data" +
                  le32(dataBytes);
  b.append(present, '\x01');
  return b;
}

void writeFile(const std::filesystem::path& p, const std::string& bytes) {
  // Binary mode keeps the bytes from being translated on platforms that do so. The temporary
  // stream closes at the end of the statement, so the file is complete before a caller loads it.
  std::ofstream(p, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(WavFile, SaveThenLoadKeepsEverySample) {
  auto dir = testing_support::freshDir("wav-roundtrip");
  eng::PcmData pcm;
  pcm.sampleRate = 22050;
  pcm.channels = 2;
  pcm.samples = {0, 1, -1, 32767, -32768, 1234, -4321, 7};
  std::string error;
  ASSERT_TRUE(eng::WavFile::save(dir / "a.wav", pcm, &error)) << error;
  auto back = eng::WavFile::load(dir / "a.wav", &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->sampleRate, 22050);
  EXPECT_EQ(back->channels, 2);
  EXPECT_EQ(back->samples, pcm.samples);
  // Eight samples in two channels are four frames, and length counts frames.
  EXPECT_FLOAT_EQ(back->lengthSeconds(), 4.f / 22050.f);
}

struct BadWav {
  const char* label;
  std::string bytes;
  const char* expected;  // part of the error message that says what is wrong
};

TEST(WavFile, BrokenFilesGiveAnErrorNamingFileAndFault) {
  // Each image breaks one rule. "header only" stops at byte 30, after 10 of the 16 fmt bytes; "odd
  // frame" has 6 data bytes where a stereo 16-bit frame takes 4, so it ends in half a frame.
  const BadWav cases[] = {
      {"too short", "RIFF", "truncated"},
      {"data cut off", wavBytes(1, 1, 16, 1000, 10), "truncated: the data chunk declares 1000"},
      {"header only", wavBytes(1, 1, 16, 0, 0).substr(0, 30), "truncated 'fmt ' chunk"},
      {"8-bit", wavBytes(1, 1, 8, 4, 4), "only 16-bit PCM"},
      {"float samples", wavBytes(3, 1, 32, 8, 8), "unsupported format code 3"},
      {"not riff", std::string(64, 'x'), "not a WAV file"},
      {"odd frame", wavBytes(1, 2, 16, 6, 6), "not a whole number of sample frames"},
  };
  auto dir = testing_support::freshDir("wav-errors");
  for (const BadWav& c : cases) {
    auto path = dir / (std::string(c.label) + ".wav");
    writeFile(path, c.bytes);
    std::string error;
    EXPECT_FALSE(eng::WavFile::load(path, &error)) << c.label;
    EXPECT_NE(error.find(path.string()), std::string::npos) << c.label << ": " << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.label << ": " << error;
  }
}

TEST(WavFile, MissingFileIsNamed) {
  std::string error;
  EXPECT_FALSE(eng::WavFile::load("/nonexistent/clip.wav", &error));
  EXPECT_NE(error.find("/nonexistent/clip.wav: cannot open"), std::string::npos) << error;
}

TEST(WavFile, SkipsUnknownChunksBeforeData) {
  std::string b = wavBytes(1, 1, 16, 4, 4);
  // Insert an odd-sized "LIST" chunk (with its pad byte) between fmt and data.
  std::string list = "LIST" + le32(3) + "abc" + std::string(1, '\0');
  // Offset 36 is where the data chunk begins: 12 bytes of RIFF header and 24 of fmt chunk. A
  // reader that skipped 3 bytes without the pad would look for the next chunk one byte early.
  b.insert(36, list);
  std::string error;
  auto pcm = eng::WavFile::parse(b, "mem", &error);
  ASSERT_TRUE(pcm) << error;
  EXPECT_EQ(pcm->samples.size(), 2u);
}

}  // namespace
