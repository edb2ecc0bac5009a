/*
 * Steps a headless audio device by hand, one simulated frame at a time, and checks what its voices
 * report. The fixture holds a device, a one-second mono clip and one voice; most tests play the
 * clip, move time with update() and read back the play state and position. No real clock takes
 * part, so positions follow from frames, pitch and seeks alone. The log tests also read the
 * device's record of plays, whose times run on across restarts of a voice.
 */
#include <gtest/gtest.h>

#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/log/Log.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// The sample count is cut to a whole number, so clip(0.5f) holds 22050 samples. Their value does
// not matter here; only length and format do.
eng::PcmData clip(float seconds) {
  eng::PcmData pcm;
  pcm.sampleRate = 44100;
  pcm.channels = 1;
  pcm.samples.assign(static_cast<size_t>(seconds * 44100), 100);
  return pcm;
}

class HeadlessDevice : public ::testing::Test {
 protected:
  void frames(int n) {
    for (int i = 0; i < n; ++i) device.update(kFrame);
  }
  // Must stay above the two ids: members are initialized in declaration order, and both
  // initializers call into the device.
  eng::HeadlessAudioDevice device;
  int oneSecond = device.createBuffer(clip(1.f));
  int voice = device.createVoice();
};

TEST_F(HeadlessDevice, ClipAtDoublePitchEndsAfterHalfASecond) {
  device.setPitch(voice, 2.f);
  device.play(voice, oneSecond);
  // At pitch 2 a frame advances the clip by 2/60 s, so 29 frames reach 58/60 s and the 30th
  // reaches the end.
  frames(29);
  EXPECT_TRUE(device.isPlaying(voice));
  EXPECT_NEAR(device.time(voice), 29 * kFrame * 2, 1e-4);
  frames(1);
  EXPECT_FALSE(device.isPlaying(voice));
  // A voice that has ended reports position zero, not the clip's length.
  EXPECT_FLOAT_EQ(device.time(voice), 0.f);
}

TEST_F(HeadlessDevice, LoopingVoiceWrapsAndKeepsPlaying) {
  device.setLooping(voice, true);
  device.play(voice, oneSecond);
  frames(90);
  EXPECT_TRUE(device.isPlaying(voice));
  EXPECT_NEAR(device.time(voice), 0.5f, 1e-3);
  device.update(3.25f);  // a long hitch wraps more than once
  // 0.5 + 3.25 = 3.75 s, which leaves 0.75 s after three whole clips are taken off.
  EXPECT_NEAR(device.time(voice), 0.75f, 1e-3);
}

TEST_F(HeadlessDevice, PauseHoldsPositionUntilUnpaused) {
  device.play(voice, oneSecond);
  frames(15);
  device.pause(voice);
  float held = device.time(voice);
  frames(120);
  EXPECT_TRUE(device.isPaused(voice));
  EXPECT_FALSE(device.isPlaying(voice));
  EXPECT_FLOAT_EQ(device.time(voice), held);
  device.unpause(voice);
  EXPECT_TRUE(device.isPlaying(voice));
  // 15 frames before the pause and 44 after it make 59 of the clip's 60; the 120 paused frames
  // count for nothing.
  frames(44);
  EXPECT_TRUE(device.isPlaying(voice));
  frames(1);
  EXPECT_FALSE(device.isPlaying(voice));
}

TEST_F(HeadlessDevice, PlayRestartsFromTheBeginningAndIsLogged) {
  device.play(voice, oneSecond);
  frames(30);
  device.play(voice, oneSecond);
  EXPECT_FLOAT_EQ(device.time(voice), 0.f);
  EXPECT_TRUE(device.isPlaying(voice));
  ASSERT_EQ(device.playLog().size(), 2u);
  EXPECT_EQ(device.playLog()[1].voice, voice);
  EXPECT_EQ(device.playLog()[1].buffer, oneSecond);
  EXPECT_NEAR(device.playLog()[1].time, 0.5, 1e-6);
}

TEST_F(HeadlessDevice, ThePlayLogKeepsTheLatestPlaysWithinItsLimit) {
  // A soak plays sounds for days; the log must not grow with them.
  const size_t limit = eng::HeadlessAudioDevice::kPlayLogLimit;
  // Enough plays to pass the limit three times over. The frame after each one gives it a distinct
  // time, which the strict ordering check below needs.
  for (size_t i = 0; i < 3 * limit + 7; ++i) {
    device.play(voice, oneSecond);
    frames(1);
  }
  const int other = device.createBuffer(clip(0.5f));
  device.play(voice, other);
  EXPECT_LE(device.playLog().size(), limit);
  // The size is checked as a range, so the log may drop old entries in bulk as long as half the
  // limit remains.
  EXPECT_GE(device.playLog().size(), limit / 2);
  EXPECT_EQ(device.playLog().back().buffer, other) << "the newest is kept";
  for (size_t i = 1; i < device.playLog().size(); ++i)
    ASSERT_LT(device.playLog()[i - 1].time, device.playLog()[i].time) << "oldest first";
}

TEST_F(HeadlessDevice, PlayingWhilePausedUnpausesFromStart) {
  device.play(voice, oneSecond);
  frames(10);
  device.pause(voice);
  device.play(voice, oneSecond);
  EXPECT_TRUE(device.isPlaying(voice));
  EXPECT_FALSE(device.isPaused(voice));
  EXPECT_FLOAT_EQ(device.time(voice), 0.f);
}

TEST_F(HeadlessDevice, SetTimeClampsToTheClipAndStopRewinds) {
  device.play(voice, oneSecond);
  device.setTime(voice, 5.f);
  EXPECT_FLOAT_EQ(device.time(voice), 1.f);
  device.setTime(voice, -1.f);
  EXPECT_FLOAT_EQ(device.time(voice), 0.f);
  device.setTime(voice, 0.25f);
  // Six frames add 0.1 s to the 0.25 s set above: seeking moves the position and leaves the voice
  // playing.
  frames(6);
  EXPECT_NEAR(device.time(voice), 0.35f, 1e-4);
  device.stop(voice);
  EXPECT_FALSE(device.isPlaying(voice));
  EXPECT_FLOAT_EQ(device.time(voice), 0.f);
  device.unpause(voice);  // a stopped voice does not resume
  EXPECT_FALSE(device.isPlaying(voice));
}

TEST_F(HeadlessDevice, StaleIdsAndBadClipsAreRefusedWithoutCrashing) {
  eng::LogCapture log;
  // Quiet mode is static state of Log, so it has to be switched off again at the end or later
  // tests would inherit it. The capture must still see messages while it is on.
  eng::Log::setQuiet(true);
  device.destroyVoice(voice);
  device.play(voice, oneSecond);
  device.setVolume(voice, 0.5f);
  device.update(kFrame);
  EXPECT_FALSE(device.isPlaying(voice));
  EXPECT_TRUE(log.contains("play on unknown voice"));

  int other = device.createVoice();
  device.play(other, 999);
  EXPECT_FALSE(device.isPlaying(other));
  EXPECT_TRUE(log.contains("unknown buffer 999"));

  eng::PcmData empty;
  // Zero is the id for a refused buffer.
  EXPECT_EQ(device.createBuffer(empty), 0);
  eng::PcmData surround = clip(0.1f);
  surround.channels = 6;
  EXPECT_EQ(device.createBuffer(surround), 0);
  EXPECT_TRUE(log.contains("only mono or stereo"));
  eng::Log::setQuiet(false);
}

TEST_F(HeadlessDevice, KeepsVoiceSettingsAndMasterGain) {
  device.setVolume(voice, -2.f);
  device.setPitch(voice, 0.f);
  device.setMasterGain(0.f);
  EXPECT_FLOAT_EQ(device.volume(voice), 0.f);
  // Pitch has a floor of 0.01, while volume and master gain may go down to zero.
  EXPECT_FLOAT_EQ(device.pitch(voice), 0.01f);
  EXPECT_FLOAT_EQ(device.masterGain(), 0.f);
  EXPECT_STREQ(device.name(), "headless");
}

}  // namespace
