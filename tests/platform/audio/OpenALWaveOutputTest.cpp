// Plays real clips through OpenAL Soft with its wave-file backend and checks what came out: a
// clip decoded whole, and a long one streamed, which must sound as the same clip decoded whole
// does (as loud, no gap, round its loop) and survive a frame too long for its queue. Needs no
// sound hardware, so it runs in CI.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/audio/AudioClip.h"
#include "platform/audio/OpenALAudioDevice.h"
#include "platform/audio/VorbisDecoder.h"
#include "platform/audio/WavFile.h"
#include "tests/support/TestDirs.h"

namespace {

std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
  }
  return out;
}

// The "RMS amplitude" line of `sox FILE -n stat` (which prints to stderr), or -1.
double soxRms(const std::string& file) {
  std::string stat = run("sox '" + file + "' -n stat 2>&1");
  size_t at = stat.find("RMS     amplitude:");
  if (at == std::string::npos) return -1;
  return std::atof(stat.c_str() + at + std::string("RMS     amplitude:").size());
}

// OpenAL Soft reads its configuration once per process: every test here writes to this file.
const std::filesystem::path& waveFile() {
  static const std::filesystem::path wave = [] {
    auto dir = testing_support::freshDir("openal-wave");
    std::string conf = (dir / "alsoft.conf").string();
    std::ofstream(conf) << "[general]\ndrivers=wave\n[wave]\nfile=" << (dir / "out.wav").string()
                        << "\n";
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
    return dir / "out.wav";
  }();
  return wave;
}

std::shared_ptr<const eng::AudioClip> gameClip(const std::string& name) {
  std::string error;
  auto clip = eng::AudioClip::load(name, std::string(STAMPEDE_GENERATED_DIR) + "/sounds", &error);
  EXPECT_TRUE(clip) << error << " (the `sounds` target renders it)";
  return clip;
}

// Calls update() every 20 ms for `seconds` of real time (the wave backend mixes in real time);
// returns the furthest position seen.
float playFor(eng::AudioDevice& device, int voice, double seconds) {
  auto start = std::chrono::steady_clock::now();
  float furthest = 0;
  while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds)) {
    device.update(0.02f);
    furthest = std::max(furthest, device.time(voice));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return furthest;
}

// RMS, in dB, of each 50 ms of the mono mix of a wave file, from the first audible sample on.
std::vector<double> envelopeDb(const std::filesystem::path& wave, const std::string& name) {
  const std::string mono = (wave.parent_path() / (name + "-16.wav")).string();
  run("sox '" + wave.string() + "' -b 16 -c 1 '" + mono + "' 2>&1");
  std::string error;
  auto pcm = eng::WavFile::load(mono, &error);
  EXPECT_TRUE(pcm) << error;
  std::vector<double> out;
  if (!pcm) return out;
  size_t i = 0;
  while (i < pcm->samples.size() && std::abs(pcm->samples[i]) < 64) ++i;
  const size_t window = static_cast<size_t>(pcm->sampleRate) / 20;
  for (; i + window <= pcm->samples.size(); i += window) {
    double sum = 0;
    for (size_t k = i; k < i + window; ++k) sum += double(pcm->samples[k]) * pcm->samples[k];
    out.push_back(10 * std::log10(sum / window / (32768.0 * 32768.0) + 1e-12));
  }
  return out;
}

TEST(OpenALWaveOutput, PlayedClipIsAudibleInTheWaveFile) {
  std::string wave = waveFile().string();
  auto jump = gameClip("PlayerJump");
  ASSERT_TRUE(jump);
  ASSERT_FALSE(jump->streamed());
  const eng::PcmData* clip = &jump->pcm;

  std::string whyNot;
  auto device = eng::OpenALAudioDevice::create(&whyNot);
  ASSERT_TRUE(device) << whyNot;
  EXPECT_STREQ(device->name(), "openal");
  int buffer = device->createBuffer(*clip);
  int voice = device->createVoice();
  ASSERT_NE(buffer, 0);
  ASSERT_NE(voice, 0);
  device->play(voice, buffer);
  EXPECT_TRUE(device->isPlaying(voice));

  // Give it the clip and some silence after it.
  const float furthest = playFor(*device, voice, 1.0);
  EXPECT_FALSE(device->isPlaying(voice)) << "a non-looping clip stops at its end";
  EXPECT_GT(furthest, 0.05f) << "the playback position moved";
  device.reset();  // closes the device, which finishes the wave file's header

  if (run("command -v sox").empty()) GTEST_SKIP() << "sox is not installed";
  double rms = soxRms(wave);
  EXPECT_GT(rms, 0.005) << "the wave file " << wave << " is silent";
}

// The ambience streamed from a second before its end, round its loop, and the same ambience
// decoded whole and played the same way: the same sound comes out, 50 ms for 50 ms.
TEST(OpenALWaveOutput, AStreamedClipSoundsAsTheSameClipDecodedWhole) {
  if (run("command -v sox").empty()) GTEST_SKIP() << "sox is not installed";
  waveFile();
  auto ambience = gameClip("AmbianceJungle");
  ASSERT_TRUE(ambience);
  ASSERT_TRUE(ambience->streamed());
  std::string error;
  auto whole = eng::VorbisDecoder::decode(ambience->encoded, ambience->name, &error);
  ASSERT_TRUE(whole) << error;

  std::vector<double> heard[2];
  for (int streamed = 0; streamed < 2; ++streamed) {
    std::string whyNot;
    auto device = eng::OpenALAudioDevice::create(&whyNot);
    ASSERT_TRUE(device) << whyNot;
    const int buffer = streamed ? device->createStream(ambience->encoded, ambience->name)
                                : device->createBuffer(*whole);
    const int voice = device->createVoice();
    ASSERT_NE(buffer, 0);
    device->setLooping(voice, true);
    device->play(voice, buffer);
    device->setTime(voice, ambience->length - 1.f);
    const float before = device->time(voice);
    EXPECT_NEAR(before, ambience->length - 1.f, 0.05f) << (streamed ? "streamed" : "whole");
    playFor(*device, voice, 2.2);
    EXPECT_TRUE(device->isPlaying(voice));
    const float after = device->time(voice);
    EXPECT_GT(after, 0.9f) << "went round the loop and on";
    EXPECT_LT(after, 1.6f);
    device->stop(voice);
    EXPECT_FALSE(device->isPlaying(voice));
    EXPECT_FLOAT_EQ(device->time(voice), 0.f);
    device.reset();
    heard[streamed] = envelopeDb(waveFile(), streamed ? "streamed" : "whole");
  }
  // 2 s of both, from the first sound on.
  ASSERT_GE(heard[0].size(), 40u);
  ASSERT_GE(heard[1].size(), 40u);
  double worst = 0, sum = 0;
  for (size_t i = 0; i < 40; ++i) {
    const double d = std::fabs(heard[1][i] - heard[0][i]);
    worst = std::max(worst, d);
    sum += d;
    EXPECT_GT(heard[1][i], -50.0) << "a gap in the stream at " << i * 50 << " ms";
  }
  EXPECT_LT(sum / 40, 1.0) << "the streamed and the whole clip differ on average by dB";
  EXPECT_LT(worst, 3.0) << "dB in the 50 ms where they differ most";
}

// A frame much longer than the queue (a stall of 2 s without update()) lets the stream run
// dry; the next update() goes on from where it stopped, and it still ends when played once.
TEST(OpenALWaveOutput, AStreamGoesOnAfterAFrameLongerThanItsQueue) {
  waveFile();
  auto music = gameClip("MusicScore");
  ASSERT_TRUE(music);
  ASSERT_TRUE(music->streamed());
  std::string whyNot;
  auto device = eng::OpenALAudioDevice::create(&whyNot);
  ASSERT_TRUE(device) << whyNot;
  const int buffer = device->createStream(music->encoded, music->name);
  const int voice = device->createVoice();
  device->play(voice, buffer);
  playFor(*device, voice, 0.3);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_TRUE(device->isPlaying(voice)) << "a stall is not the end of the clip";
  const float stalled = device->time(voice);
  playFor(*device, voice, 0.5);
  EXPECT_TRUE(device->isPlaying(voice));
  EXPECT_GT(device->time(voice), stalled + 0.3f) << "it plays on after the stall";
  // The rest of it, played once, from near its end.
  device->setTime(voice, music->length - 0.3f);
  playFor(*device, voice, 0.8);
  EXPECT_FALSE(device->isPlaying(voice)) << "a clip played once stops at its end";
}

}  // namespace
