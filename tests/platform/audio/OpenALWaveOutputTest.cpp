// Plays a real clip through OpenAL Soft with its wave-file backend and checks that sound came
// out. Needs no sound hardware, so it runs in CI.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/audio/OpenALAudioDevice.h"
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

TEST(OpenALWaveOutput, PlayedClipIsAudibleInTheWaveFile) {
  auto dir = testing_support::freshDir("openal-wave");
  std::string wave = (dir / "out.wav").string();
  std::string conf = (dir / "alsoft.conf").string();
  std::ofstream(conf) << "[general]\ndrivers=wave\n[wave]\nfile=" << wave << "\n";
  ::setenv("ALSOFT_CONF", conf.c_str(), 1);

  std::string error;
  auto clip =
      eng::WavFile::load(std::string(STAMPEDE_GENERATED_DIR) + "/sounds/PlayerJump.wav", &error);
  ASSERT_TRUE(clip) << error << " (the `sounds` target renders it)";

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

  // The wave backend mixes in real time; give it the clip and some silence after it.
  auto start = std::chrono::steady_clock::now();
  float furthest = 0;
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1000)) {
    device->update(0.02f);
    furthest = std::max(furthest, device->time(voice));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_FALSE(device->isPlaying(voice)) << "a non-looping clip stops at its end";
  EXPECT_GT(furthest, 0.05f) << "the playback position moved";
  device.reset();  // closes the device, which finishes the wave file's header

  if (run("command -v sox").empty()) GTEST_SKIP() << "sox is not installed";
  double rms = soxRms(wave);
  EXPECT_GT(rms, 0.005) << "the wave file " << wave << " is silent";
}

}  // namespace
