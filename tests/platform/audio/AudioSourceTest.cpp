// AudioSource over the headless device: what the game hears as frames pass.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/scene_file/AssetLoaders.h"
#include "platform/scene_file/ContentPaths.h"
#include "tests/support/TestWorld.h"

namespace {

// Plays clips on a headless device at 60 simulated frames a second and compares what the source
// reports with what its device voice received, so neither sound hardware nor real waiting is
// needed. The fixture gives each of its tests a new world holding one object, one source and a
// half-second clip, which lasts 30 frames at pitch 1. Stepping the world moves the playback
// position. Setters are checked straight after the call, direct field writes only after a step.
// Two tests without the fixture load generated sounds, one through a scene and one by name.
constexpr double kFrame = 1.0 / 60.0;

// The sample count is the length times 8000, so 0.5 s gives 4000 samples. The constant value is
// enough because the tests read positions and gains, not the sound itself.
std::shared_ptr<const eng::AudioClip> tone(const std::string& name, float seconds) {
  eng::PcmData pcm;
  pcm.sampleRate = 8000;
  pcm.samples.assign(static_cast<size_t>(seconds * 8000), 500);
  return eng::AudioClip::fromPcm(name, std::move(pcm));
}

// The object and source pointers are borrowed from the world's engine, so they must not be deleted
// here or used once the world is gone.
class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    object = world.engine().createObject("Speaker");
    source = object->addComponent<eng::AudioSource>();
    source->clip = tone("Half", 0.5f);
  }
  // The device voice of the source (the one its last play went to).
  int voice() {
    // The log covers the whole device, so this is the fixture source's voice only while no other
    // source has played later. It gives 0 before the first play.
    const auto& log = world.audioDevice().playLog();
    return log.empty() ? 0 : log.back().voice;
  }
  testing_support::TestWorld world{"audio_source"};
  eng::GameObject* object = nullptr;
  eng::AudioSource* source = nullptr;
};

// Frames needed are 0.5 s / pitch * 60: 30 at pitch 1, 15 at pitch 2 and 60 at pitch 0.5. Each
// case checks the frame before the end, then the end itself, where the position goes back to 0
// instead of staying at the clip's length.
TEST_F(AudioSourceTest, ClipPlaysForItsLengthScaledByPitch) {
  struct Case {
    float pitch;
    int framesStillPlaying;  // the clip is over one frame later
  };
  for (Case c : {Case{1.f, 29}, Case{2.f, 14}, Case{0.5f, 59}}) {
    SCOPED_TRACE(c.pitch);
    source->setPitch(c.pitch);
    source->play();
    EXPECT_TRUE(source->isPlaying());
    world.step(c.framesStillPlaying);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), c.framesStillPlaying * kFrame * c.pitch, 1e-3);
    world.step(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.f);
  }
}

TEST_F(AudioSourceTest, PlayRestartsAndLoopWraps) {
  source->play();
  world.step(20);
  source->play();  // a second play starts again from the beginning
  EXPECT_FLOAT_EQ(source->time(), 0.f);
  // 20 + 20 frames would run past the 30-frame clip, so still playing here proves that the second
  // play rewound it.
  world.step(20);
  EXPECT_TRUE(source->isPlaying());

  // Looping is turned on in the middle of a play and must reach the voice already sounding. 80
  // frames are 1.333 s, which wraps twice round 0.5 s and leaves 0.333 s.
  source->setLoop(true);
  world.step(60);  // 80 frames since the restart, of a 30-frame clip
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), std::fmod(80 * kFrame, 0.5), 1e-3);
}

TEST_F(AudioSourceTest, PauseHoldsAndStopRewinds) {
  source->play();
  world.step(10);
  source->pause();
  float held = source->time();
  // 30 frames is the clip's whole length, so a pause that let the position run on would show here.
  world.step(30);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->isPaused());
  EXPECT_FLOAT_EQ(source->time(), held);
  source->unPause();
  world.step(5);
  EXPECT_NEAR(source->time(), held + 5 * kFrame, 1e-4);
  source->setTime(0.25f);
  EXPECT_NEAR(source->time(), 0.25f, 1e-4);
  source->stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.f);
}

TEST_F(AudioSourceTest, InactiveObjectStopsItsSourceAndRefusesPlay) {
  source->setLoop(true);
  source->play();
  world.step(5);
  object->setActive(false);
  EXPECT_FALSE(source->isPlaying());
  // Clearing the log first makes the count below cover just these two refused plays.
  world.log().clear();
  source->play();
  source->play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(world.log().count("\"Speaker\" is inactive or disabled"), 1);  // warned once
  object->setActive(true);
  EXPECT_FALSE(source->isPlaying());  // reactivation does not resume it

  source->play();
  source->setEnabled(false);  // disabling the component silences it the same way
  EXPECT_FALSE(source->isPlaying());
}

// No frame passes between a setter and its check, so setters must reach the device at once.
TEST_F(AudioSourceTest, VolumeMuteAndFieldWritesReachTheVoice) {
  source->setVolume(0.4f);
  source->play();
  auto& device = world.audioDevice();
  EXPECT_FLOAT_EQ(device.volume(voice()), 0.4f);
  source->setMute(true);
  EXPECT_FLOAT_EQ(device.volume(voice()), 0.f);
  EXPECT_TRUE(source->isPlaying());  // muted is silent, not stopped
  source->mute = false;
  source->volume = 0.7f;  // a direct field write lands by the end of the frame
  source->pitch = 1.5f;
  world.step(1);
  EXPECT_FLOAT_EQ(device.volume(voice()), 0.7f);
  EXPECT_FLOAT_EQ(device.pitch(voice()), 1.5f);
  source->setVolume(3.f);  // volumes above full scale are held at 1
  EXPECT_FLOAT_EQ(device.volume(voice()), 1.f);

  // The global mute acts on the device's master gain, apart from the volume of each voice.
  world.audio().setMuted(true);
  EXPECT_FLOAT_EQ(device.masterGain(), 0.f);
  world.audio().setMuted(false);
  EXPECT_FLOAT_EQ(device.masterGain(), 1.f);
}

TEST_F(AudioSourceTest, OperationsByNameAndSourcesWithoutClip) {
  ASSERT_TRUE(eng::callOperation(object, "Play", eng::Arg::none()));
  EXPECT_TRUE(source->isPlaying());
  ASSERT_TRUE(eng::callOperation(object, "Pause", eng::Arg::none()));
  EXPECT_TRUE(source->isPaused());
  ASSERT_TRUE(eng::callOperation(object, "UnPause", eng::Arg::none()));
  EXPECT_TRUE(source->isPlaying());
  ASSERT_TRUE(eng::callOperation(object, "Stop", eng::Arg::none()));
  EXPECT_FALSE(source->isPlaying());

  source->clip.reset();
  world.log().clear();
  source->play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(world.log().contains("has no clip"));
  EXPECT_EQ(source->clipName(), "");
}

// The copy is made while the original plays: it shares the clip but starts silent. Stopping the
// original at frame 10 of 30 would also silence the copy if both used one voice.
TEST_F(AudioSourceTest, CopiesGetTheirOwnVoice) {
  source->play();
  eng::GameObject* copy = world.engine().instantiate(*object);
  auto* other = copy->getComponent<eng::AudioSource>();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->clip, source->clip);
  EXPECT_FALSE(other->isPlaying());
  other->play();
  world.step(10);
  source->stop();
  EXPECT_TRUE(other->isPlaying());
}

TEST_F(AudioSourceTest, SwappingTheDeviceMovesSourcesToIt) {
  source->setLoop(true);
  source->setVolume(0.3f);
  source->play();
  world.audio().setMuted(true);
  auto fresh = std::make_unique<eng::HeadlessAudioDevice>();
  // The raw pointer is taken before the move, since the unique_ptr is empty afterwards.
  eng::HeadlessAudioDevice* next = fresh.get();
  world.audio().setDevice(std::move(fresh));
  EXPECT_FALSE(source->isPlaying());         // the old voice is gone with its device
  EXPECT_FLOAT_EQ(next->masterGain(), 0.f);  // mute carries over
  source->play();
  EXPECT_TRUE(source->isPlaying());
  // A single entry shows that the swap itself started nothing on the new device. The play after it
  // must also hand over the volume and loop setting made before the swap.
  ASSERT_EQ(next->playLog().size(), 1u);
  int v = next->playLog()[0].voice;
  EXPECT_FLOAT_EQ(next->volume(v), 0.3f);
  EXPECT_TRUE(next->looping(v));
  world.step(40);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), std::fmod(40 * kFrame, 0.5), 1e-3);  // the new device advances
}

// Scene files name clips by sound name; they come from the generated sounds folder.
TEST(AudioClipAsset, SceneFieldLoadsTheGeneratedSoundAndPlaysOnAwake) {
  testing_support::TestWorld world("audio_clip_scene");
  ASSERT_TRUE(world.loadSceneText(R"({"scene": "S", "objects": [
    {"name": "Jump", "components": [
      {"type": "AudioSource", "clip": "PlayerJump", "volume": 0.8, "playOnAwake": true}]}]})"));
  auto* s = world.find("Jump")->getComponent<eng::AudioSource>();
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->clip, nullptr);
  EXPECT_EQ(s->clip->name, "PlayerJump");
  EXPECT_GT(s->clip->length, 0.05f);
  // This clip is decoded whole, so its stated length can be checked against its samples.
  EXPECT_FLOAT_EQ(s->clip->length, s->clip->pcm.lengthSeconds());
  EXPECT_TRUE(s->isPlaying());
  // The extra 0.05 s is three frames of margin past the end of the clip.
  world.run(s->clip->length + 0.05);
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioClipAsset, MissingOrBadNamesAreRefusedWithTheFileNamed) {
  testing_support::TestWorld world("audio_clip_missing");
  std::string error;
  eng::Json scene = eng::Json::parse(R"({"scene": "S", "objects": [
    {"name": "X", "components": [{"type": "AudioSource", "clip": "NoSuchSound"}]}]})");
  EXPECT_FALSE(world.scenes().loadSceneFromJson(scene, "fixture", &error));
  EXPECT_NE(error.find("NoSuchSound.ogg"), std::string::npos) << error;
  EXPECT_NE(error.find("clip"), std::string::npos) << error;  // and the field it was read for

  auto dir = eng::ContentPaths::generated() / "sounds";
  std::string why;
  // From the sounds folder this path leads back to the real PlayerJump sound, so the refusal has
  // to come from the check of the name, not from a file that can't be found.
  EXPECT_EQ(eng::AudioClip::load("../sounds/PlayerJump", dir, &why), nullptr);
  EXPECT_NE(why.find("not a sound name"), std::string::npos) << why;
}

}  // namespace

// The voice gets volume times mix gain: 0.8 * 0.25 = 0.2, then 0.4 * 0.25 = 0.1 after the volume
// changes.
TEST_F(AudioSourceTest, TheMixGainScalesWhatReachesTheVoiceAndLeavesTheVolumeAlone) {
  source->setVolume(0.8f);
  source->play();
  auto& device = world.audioDevice();
  source->setMixGain(0.25f);
  EXPECT_FLOAT_EQ(device.volume(voice()), 0.2f);
  EXPECT_FLOAT_EQ(source->volume, 0.8f) << "the game's own volume is kept";
  source->setVolume(0.4f);  // fades and plays set the volume; the mix stays on top
  EXPECT_FLOAT_EQ(device.volume(voice()), 0.1f);
  struct Case {
    float gain, heard;
  };
  // With the volume at 0.4, gains are held between 0 and 1: 2 is heard as 0.4 and -1 as silence.
  // NaN also counts as 0, so it never reaches the device.
  for (const Case c : {Case{0.f, 0.f}, Case{1.f, 0.4f}, Case{2.f, 0.4f}, Case{-1.f, 0.f},
                       Case{std::nanf(""), 0.f}}) {
    source->setMixGain(c.gain);
    EXPECT_FLOAT_EQ(device.volume(voice()), c.heard) << "gain " << c.gain;
  }
}
