// The sound bank's rules, over a small bank on the headless device.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "audio/AudioController.h"
#include "audio/AudioPlayListener.h"
#include "base/GameGlobals.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "runner/Controller.h"
#include "tests/support/TestWorld.h"

namespace {

// Sounds of the real synthesised set, so the clips have their real lengths.
constexpr const char* kBank = R"({"scene": "S", "objects": [
  {"name": "Sound", "components": [
    {"type": "AudioController", "musicsRoot": {"ref": "/Sound/musics"},
     "playerEffectsRoot": {"ref": "/Sound/player"}, "UiEffetcsRoot": {"ref": "/Sound/ui"}}],
   "children": [
    {"name": "musics", "components": [
      {"type": "AudioSource", "clip": "MusicGameLoop", "volume": 0.5, "loop": true},
      {"type": "AudioSource", "clip": "MusicPause", "volume": 0.4, "loop": true}]},
    {"name": "player", "components": [
      {"type": "AudioSource", "clip": "PlayerFootSteps", "volume": 0.8, "loop": true},
      {"type": "AudioSource", "clip": "PlayerJump", "volume": 0.9},
      {"type": "AudioSource", "clip": "UITap", "volume": 0.3}]},
    {"name": "ui", "components": [
      {"type": "AudioSource", "clip": "UITap", "volume": 0.6},
      {"type": "AudioSource", "clip": "UITap", "volume": 0.7},
      {"type": "AudioSource", "clip": "UIError", "volume": 1.0}]}]}]})";

// The world is a member with its own initialiser, so it exists before the constructor body writes
// the preference and loads the scene. GoogleTest builds a new fixture for each test, so no test
// inherits a pitch, volume or running fade from another.
class AudioControllerTest : public ::testing::Test {
 protected:
  AudioControllerTest() {
    // Sound has to be on here because the controller skips starts while the setting is 0. Tests
    // that need silence switch it off themselves through soundSetting.
    eng::Prefs::setInt("audio", 1);
    world.loadSceneText(kBank);
    // The controller comes out of the scene just loaded, so this has to follow the load. A test
    // that loads a second bank must fetch the instance again.
    audio = AudioController::Instance();
  }
  // The n-th source on a holder.
  eng::AudioSource* source(const std::string& holder, size_t n) {
    // The order is that of the components in kBank, so source("ui", 1) is the UITap at volume 0.7.
    // An index past the end gives null, which the stop-all test relies on, but the holder itself
    // must exist because the result of find is used unchecked.
    std::vector<eng::AudioSource*> all;
    world.find("Sound/" + holder)->getComponents(all);
    return n < all.size() ? all[n] : nullptr;
  }
  // Goes through the controller's own lookup, unlike source(). For a name the bank holds more than
  // once it therefore gives the source the controller would act on.
  eng::AudioSource* sound(const std::string& name) {
    AudioItem* item = audio->getAudoClip(name);
    return item ? item->audioSource.get() : nullptr;
  }
  // Changes only the stored preference and tells the controller nothing, so a test that flips it
  // shows at which moment the controller reads the setting.
  void soundSetting(bool on) { eng::Prefs::setInt("audio", on ? 1 : 0); }

  testing_support::TestWorld world{"audio_controller"};
  AudioController* audio = nullptr;
};

TEST_F(AudioControllerTest, BankIsBuiltPerHolderInComponentOrder) {
  ASSERT_NE(audio, nullptr);
  EXPECT_TRUE(audio->ambients.empty());  // holders left unset give empty lists
  EXPECT_TRUE(audio->shorts.empty());
  ASSERT_EQ(audio->musics.size(), 2u);
  ASSERT_EQ(audio->playerEffects.size(), 3u);
  ASSERT_EQ(audio->UiEffetcs.size(), 3u);
  // Comparing pointers rather than names pins the position: entry 1 must be the holder's second
  // component, MusicPause at 0.4.
  EXPECT_EQ(audio->musics[1].audioSource.get(), source("musics", 1));
  EXPECT_FLOAT_EQ(audio->musics[1].defaultVolume, 0.4f);
  ASSERT_NE(audio->footSteps, nullptr);
  EXPECT_EQ(audio->footSteps->audioSource.get(), source("player", 0));
  EXPECT_EQ(audio->getAudoClip("PlayerJump")->audioSource.get(), source("player", 1));
  EXPECT_EQ(audio->getAudoClip("playerjump"), nullptr);  // names are case-sensitive
}

// UITap is in the bank three times: third on the player holder at 0.3, then twice on the ui holder
// at 0.6 and 0.7. Start, pause, stop and pitch must all settle on the same one, or a stop could
// miss the source that a play had started.
TEST_F(AudioControllerTest, LastDuplicateInSearchOrderAnswersEveryOperation) {
  eng::AudioSource* winner = source("ui", 1);
  EXPECT_EQ(sound("UITap"), winner);
  audio->playSound("UITap", false);
  EXPECT_TRUE(winner->isPlaying());
  EXPECT_FALSE(source("ui", 0)->isPlaying());
  EXPECT_FALSE(source("player", 2)->isPlaying());
  // The volume shows whose default was applied: 0.7 belongs to the winner, while the other two
  // would give 0.3 or 0.6.
  EXPECT_FLOAT_EQ(winner->volume, 0.7f);
  audio->pauseSound("UITap");
  EXPECT_TRUE(winner->isPaused());
  audio->stopSound("UITap", false);
  EXPECT_FALSE(winner->isPaused());
  audio->playSoundPitched("UITap", 1.25f);
  EXPECT_FLOAT_EQ(winner->pitch, 1.25f);
  EXPECT_FLOAT_EQ(source("ui", 0)->pitch, 1.f);
}

// The setting holds back starts only. If it held back stops as well, music started before the
// switch could not be ended afterwards.
TEST_F(AudioControllerTest, SoundOffSkipsStartsSilentlyButStopsStillStop) {
  audio->playSound("MusicGameLoop", false);
  ASSERT_TRUE(sound("MusicGameLoop")->isPlaying());
  soundSetting(false);
  world.log().clear();
  // The device's log counts starts on any source, so comparing its size also catches a play on a
  // source this test never looks at.
  size_t plays = world.audioDevice().playLog().size();

  audio->playSound("PlayerJump", false);
  audio->playSound("UIError", true);
  audio->playSoundPitched("PlayerJump", 2.f);
  audio->playSoundDelayed("UIError", false, 0.1f);
  audio->playSound("NotInTheBank", false);  // skipped before the lookup: no log line either
  audio->playRandomOuch();
  // Long enough for the 0.1 second delayed play to come due before the count is compared.
  world.run(0.3);
  EXPECT_EQ(world.audioDevice().playLog().size(), plays);
  // The pitched play must give up before it touches the source. A pitch of 2 left behind would
  // change later plays, since a plain play does not reset it.
  EXPECT_FLOAT_EQ(sound("PlayerJump")->pitch, 1.f);
  EXPECT_TRUE(world.log().lines().empty());

  audio->stopSound("MusicGameLoop", false);
  EXPECT_FALSE(sound("MusicGameLoop")->isPlaying());
}

// Each call uses its own name, so the expected list shows that every operation logs exactly one
// line and in call order.
TEST_F(AudioControllerTest, MissingNamesAreLoggedByEveryLookup) {
  world.log().clear();
  audio->playSound("Nope", false);
  audio->stopSound("Nope2", true);
  audio->pauseSound("Nope3");
  audio->playSoundPitched("Nope4", 1.5f);
  std::vector<std::string> texts;
  for (const auto& l : world.log().lines()) texts.push_back(l.text);
  EXPECT_EQ(texts,
            (std::vector<std::string>{"Audio clip not found:Nope", "Audio clip not found:Nope2",
                                      "Audio clip not found:Nope3", "Audio clip not found:Nope4"}));
  EXPECT_EQ(audio->getAudoClip("Nope"), nullptr);
}

TEST_F(AudioControllerTest, PitchStaysOnTheSourceForLaterPlays) {
  audio->playSoundPitched("PlayerJump", 1.5f);
  eng::AudioSource* jump = sound("PlayerJump");
  float length = jump->clip->length;
  // At pitch 1.5 the clip lasts length / 1.5, so a 0.6 second clip would end after 0.4. The extra
  // 0.05 covers step rounding. The check tells the two rates apart as long as a third of the
  // length is more than 0.05, that is for clips longer than 0.15 seconds.
  world.run(length / 1.5f + 0.05);
  EXPECT_FALSE(jump->isPlaying());  // it ran at the raised rate
  audio->playSound("PlayerJump", false);
  EXPECT_FLOAT_EQ(jump->pitch, 1.5f);
  world.run(length / 1.5f + 0.05);
  EXPECT_FALSE(jump->isPlaying());
}

// Scheduling succeeds whatever the setting is; only its value when the delay runs out counts. The
// third case shows this, as it is scheduled with sound off and still plays.
TEST_F(AudioControllerTest, DelayedPlayReadsTheSettingWhenItFires) {
  eng::AudioSource* error = sound("UIError");
  struct Case {
    bool onWhenScheduled, onWhenFired, plays;
  };
  for (Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, true}}) {
    SCOPED_TRACE(testing::Message() << c.onWhenScheduled << c.onWhenFired);
    soundSetting(c.onWhenScheduled);
    audio->playSoundDelayed("UIError", false, 0.5f);
    // The setting changes at 0.3 seconds, inside the 0.5 second delay, and the second run brings
    // the total to 0.55, just past it.
    world.run(0.3);
    EXPECT_FALSE(error->isPlaying());
    soundSetting(c.onWhenFired);
    world.run(0.25);
    EXPECT_EQ(error->isPlaying(), c.plays);
    // Without this, an error sound still playing from one case could fail the silence check at the
    // start of the next.
    audio->stopAllSounds();
  }
}

TEST_F(AudioControllerTest, FadeOutEndsStoppedAtZeroAndNextPlayRestoresVolume) {
  eng::AudioSource* music = sound("MusicGameLoop");
  audio->playSound("MusicGameLoop", false);
  world.run(0.2);
  audio->stopSound("MusicGameLoop", true);
  // The stop notes the playback position in lastPos when it is called, not when the fade ends,
  // hence about 0.2 after 0.2 seconds of play.
  EXPECT_NEAR(audio->getAudoClip("MusicGameLoop")->lastPos, 0.2f, 0.02f);
  std::vector<float> volumes;
  for (int i = 0; i < 24; ++i) {
    world.step(1);
    volumes.push_back(music->volume);
  }
  EXPECT_TRUE(music->isPlaying());  // still fading just before the half second
  // Sorted when read backwards means the volume never rises from one step to the next; equal
  // neighbours are allowed.
  EXPECT_TRUE(std::is_sorted(volumes.rbegin(), volumes.rend()));
  EXPECT_LT(volumes.back(), 0.15f);
  world.run(0.2);
  EXPECT_FALSE(music->isPlaying());
  // The fade leaves the source at zero volume, so the next play has to write the default, 0.5,
  // back or it would run unheard.
  EXPECT_FLOAT_EQ(music->volume, 0.f);

  audio->playSound("MusicGameLoop", false);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FLOAT_EQ(music->volume, 0.5f);
}

TEST_F(AudioControllerTest, FadeInRisesToTheAuthoredVolume) {
  eng::AudioSource* music = sound("MusicPause");
  audio->playSound("MusicPause", true);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_LT(music->volume, 0.05f);
  // Half of the half-second fade has passed, so the volume should be near half of the authored
  // 0.4, which is 0.2.
  world.run(0.25);
  EXPECT_NEAR(music->volume, 0.2f, 0.03f);
  // The total is now 0.6 seconds, past the end of the fade, and the volume must land on 0.4 itself
  // without overshooting.
  world.run(0.35);
  EXPECT_FLOAT_EQ(music->volume, 0.4f);
}

// The second play comes 0.1 seconds into the fade, which still runs to its end and stops the
// source. Code that wants the same sound back has to start it after the fade is over.
TEST_F(AudioControllerTest, FadeOutIsNeverCancelledByALaterPlay) {
  eng::AudioSource* music = sound("MusicGameLoop");
  audio->playSound("MusicGameLoop", false);
  audio->stopSound("MusicGameLoop", true);
  world.run(0.1);
  audio->playSound("MusicGameLoop", false);
  world.run(0.6);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_FLOAT_EQ(music->volume, 0.f);
}

TEST_F(AudioControllerTest, PauseSwapsMusicAndResumeFadesTheGameLoopIn) {
  audio->playSound("MusicGameLoop", false);
  world.run(0.3);
  audio->handlePause(true);
  // No time passes between the pause and these checks, so the swap has to happen inside the call
  // and not through a fade.
  EXPECT_FALSE(sound("MusicGameLoop")->isPlaying());
  EXPECT_TRUE(sound("MusicPause")->isPlaying());
  world.log().clear();
  audio->handlePause(false);
  EXPECT_FALSE(sound("MusicPause")->isPlaying());
  EXPECT_TRUE(sound("MusicGameLoop")->isPlaying());
  EXPECT_FLOAT_EQ(sound("MusicGameLoop")->time(), 0.f);  // from the top, fading in
  EXPECT_LT(sound("MusicGameLoop")->volume, 0.1f);
  world.run(0.6);
  EXPECT_FLOAT_EQ(sound("MusicGameLoop")->volume, 0.5f);
}

TEST_F(AudioControllerTest, StopAllSoundsStopsEverySource) {
  for (const char* n : {"MusicGameLoop", "MusicPause", "PlayerFootSteps", "UITap", "UIError"})
    audio->playSound(n, false);
  // This UITap is hidden behind the later duplicate, so no name reaches it. Starting it directly
  // proves that stopping everything does not work by name.
  source("ui", 0)->play();
  audio->stopAllSounds();
  // Three indices cover the largest holders; musics has only two sources, and source() gives null
  // for the third.
  for (const char* holder : {"musics", "player", "ui"})
    for (size_t i = 0; i < 3; ++i)
      if (eng::AudioSource* s = source(holder, i)) {
        EXPECT_FALSE(s->isPlaying()) << holder << i;
      }
}

TEST_F(AudioControllerTest, PlayListenerFiresOnceWhenTheSoundEnds) {
  eng::GameObject* flag = world.engine().createObject("Flag");
  eng::GameObject* holder = world.engine().createObject("Listener");
  auto* listener = holder->addComponent<AudioPlayListener>();
  // The listener stays off until the loop is running, so the silence before the start cannot be
  // taken for the end of the sound.
  listener->setEnabled(false);
  listener->audioSource = sound("PlayerFootSteps");
  // The event switches the flag object off, which makes the flag's active state the record of
  // whether the listener has fired.
  listener->onAudioPlayingFinished.add(flag, "SetActive", eng::Arg::ofBool(false));
  audio->playSound("PlayerFootSteps", false);  // a loop: it only ends when stopped
  listener->setEnabled(true);
  world.run(2.0);
  EXPECT_TRUE(flag->activeSelf());
  EXPECT_TRUE(listener->enabled());
  audio->stopSound("PlayerFootSteps", false);
  world.step(1);
  EXPECT_FALSE(flag->activeSelf());
  // Firing also disables the listener, which is what limits it to one call; it has to be enabled
  // again to wait for another sound.
  EXPECT_FALSE(listener->enabled());
}

// footStepsTrig remembers that the runner was already seen running, so the loop is started once
// per run and not on each step. A start skipped because sound is off still uses up that one
// attempt.
TEST_F(AudioControllerTest, FootStepsFollowTheRunnerAndStaySilentIfStartedWithSoundOff) {
  eng::AudioSource* steps = sound("PlayerFootSteps");
  auto* runner = world.engine().createObject("Runner")->addComponent<Controller>();
  ASSERT_EQ(Controller::Instance(), runner);

  soundSetting(false);
  world.step(2);
  EXPECT_TRUE(audio->footStepsTrig);  // set although nothing could start
  EXPECT_FALSE(steps->isPlaying());
  soundSetting(true);
  world.step(10);
  EXPECT_FALSE(steps->isPlaying());  // switching sound on does not restart the loop mid-run

  // Disabling the runner ends the run and clears the flag. Enabling it again counts as a new run,
  // whose start now finds the sound on.
  runner->setEnabled(false);
  world.step(2);
  EXPECT_FALSE(audio->footStepsTrig);
  runner->setEnabled(true);
  world.step(2);
  EXPECT_TRUE(audio->footStepsTrig);
  EXPECT_TRUE(steps->isPlaying());
  EXPECT_FLOAT_EQ(steps->volume, 0.8f);

  runner->isJumping = true;  // airborne: silent but still running
  // A jump mutes the loop through its volume and leaves it playing, so landing only brings 0.8
  // back and needs no new start.
  world.step(2);
  EXPECT_FLOAT_EQ(steps->volume, 0.f);
  EXPECT_TRUE(steps->isPlaying());
  runner->isJumping = false;
  world.step(2);
  EXPECT_FLOAT_EQ(steps->volume, 0.8f);

  runner->setEnabled(false);
  world.step(2);
  EXPECT_FALSE(steps->isPlaying());
  // Engine teardown runs no hooks, so the runner would leave its static instance behind.
  world.engine().destroyImmediate(runner->gameObject());
}

TEST_F(AudioControllerTest, SoundSwitchFadesAmbienceAndTheCurrentScreensMusic) {
  ASSERT_TRUE(world.loadSceneText(R"({"scene": "M", "objects": [
    {"name": "Sound2", "components": [
      {"type": "AudioController", "ambientsRoot": {"ref": "/Sound2/amb"},
       "musicsRoot": {"ref": "/Sound2/mus"}}],
     "children": [
      {"name": "amb", "components": [
        {"type": "AudioSource", "clip": "AmbianceJungle", "volume": 0.4, "loop": true}]},
      {"name": "mus", "components": [
        {"type": "AudioSource", "clip": "MusicStart", "volume": 0.5, "loop": true},
        {"type": "AudioSource", "clip": "MusicPause", "volume": 0.5, "loop": true}]}]}]})"));
  // The fixture's pointer still refers to the first bank's controller, and sound() goes through
  // it, so it has to be replaced before names such as MusicStart can be found.
  audio = AudioController::Instance();
  // The game-flow object lives elsewhere; the controller reads its state through the singleton.
  auto* globals = world.engine().createObject("Game")->addComponent<GameGlobals>();
  ASSERT_EQ(GameGlobals::Instance(), globals);
  struct Case {
    const char* state;
    const char* music;  // the screen's music, or null
  };
  // The ambience plays in all three states, while the music depends on the state string, spelled
  // exactly as here. The last state has no music of its own, so both tunes must stay silent.
  for (Case c : {Case{"OnOpeningScene", "MusicStart"}, Case{"onPauseGame", "MusicPause"},
                 Case{"OnGameRunning", nullptr}}) {
    SCOPED_TRACE(c.state);
    globals->currentGameState = c.state;
    audio->muteGame(false);
    world.run(0.6);
    EXPECT_TRUE(sound("AmbianceJungle")->isPlaying());
    EXPECT_FLOAT_EQ(sound("AmbianceJungle")->volume, 0.4f);
    for (const char* m : {"MusicStart", "MusicPause"})
      EXPECT_EQ(sound(m)->isPlaying(), c.music && std::string(m) == c.music) << m;
    audio->muteGame(true);
    // Waiting out the fade also protects the next case, because a fade-out still running would
    // stop the music that case starts.
    world.run(0.6);
    for (const char* m : {"AmbianceJungle", "MusicStart", "MusicPause"})
      EXPECT_FALSE(sound(m)->isPlaying()) << m;
  }
  world.engine().destroyImmediate(globals->gameObject());  // clears the game-flow singleton
}

TEST(AudioControllerOuch, RandomOuchIsOneOfTheFirstThree) {
  testing_support::TestWorld world("audio_ouch");
  ASSERT_TRUE(world.loadSceneText(R"({"scene": "S", "objects": [{"name": "Ouch", "components": [
    {"type": "AudioController", "playerEffectsRoot": {"ref": "/Ouch"}},
    {"type": "AudioSource", "clip": "PlayerOuch1"}, {"type": "AudioSource", "clip": "PlayerOuch2"},
    {"type": "AudioSource", "clip": "PlayerOuch3"}, {"type": "AudioSource", "clip": "PlayerOuch4"}]}]})"));
  AudioController* audio = AudioController::Instance();
  ASSERT_NE(audio, nullptr);
  // Indexed by the number in the clip name, so slot 0 stays unused.
  std::vector<int> hits(5, 0);
  // If the three cries are equally likely, the chance that a given one is missing from 60 draws is
  // (2/3)^60, about 3 in 100 billion, so the counts above zero do not make the test flaky.
  for (int i = 0; i < 60; ++i) {
    audio->playRandomOuch();
    for (int k = 1; k <= 4; ++k)
      if (audio->getAudoClip("PlayerOuch" + std::to_string(k))->audioSource->isPlaying()) ++hits[k];
    // A cry still playing in the next round would be counted again and push the sum past 60.
    audio->stopAllSounds();
  }
  EXPECT_GT(hits[1], 0);
  EXPECT_GT(hits[2], 0);
  EXPECT_GT(hits[3], 0);
  // The fourth cry is in the bank and can be found by name, yet the random choice must never reach
  // it.
  EXPECT_EQ(hits[4], 0);
  EXPECT_EQ(hits[1] + hits[2] + hits[3], 60);  // exactly one cry per call
}

}  // namespace
