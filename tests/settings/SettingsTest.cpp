// The settings on the real main scene: the levels reach the sound bank's categories, a saved
// value out of range is used within range and kept, the sliders and switches of the panel
// change what they name (swipe length, camera shake, the palette of the pool's objects, the
// frame overlay, a phone's vibration), and the back key closes the panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/AudioController.h"
#include "base/GameGlobals.h"
#include "pickups/PowerupPickup.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/input/Vibration.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "presentation/CameraController.h"
#include "runner/Controller.h"
#include "runner/TouchController.h"
#include "settings/ColourPalette.h"
#include "settings/GameSettings.h"
#include "shop/ToggleButton.h"
#include "tests/support/MainSceneWorld.h"

namespace {

using eng::Prefs;
using extras_test::MainSceneWorld;

struct Settings : ::testing::Test {
  MainSceneWorld w{"extras_settings"};
  GameSettings& settings() { return *GameSettings::Instance(); }
  // The mix gain of every source of the bank's list, and of the herd sounds in the pools.
  std::vector<float> gains(std::vector<AudioItem>& list) {
    std::vector<float> out;
    for (AudioItem& item : list) out.push_back(item.audioSource->mixGain);
    return out;
  }
  std::vector<eng::AudioSource*> poolSounds() {
    std::vector<eng::AudioSource*> out;
    w.world.find("TrackObjectsRoot")->getComponentsInChildren(out, true);
    return out;
  }
  eng::MeshRenderer* barrierStripe() {
    for (eng::Transform* t : w.world.find("TrackObjectsRoot")->transform().children())
      if (t->gameObject()->name().rfind("barrier_up", 0) == 0)
        return t->gameObject()->findChild("bar0")->getComponent<eng::MeshRenderer>();
    return nullptr;
  }
  // A green bale of the pool: a model whose body is its first part.
  eng::Model* greenBale() {
    for (eng::Transform* t : w.world.find("TrackObjectsRoot")->transform().children())
      if (t->gameObject()->name().rfind("bale_green_3", 0) == 0)
        return t->gameObject()->findChild("model")->getComponent<eng::Model>();
    return nullptr;
  }
  void openSettings() {
    w.press("UI/Menu/SettingsButton");
    ASSERT_TRUE(w.shown("UI/SettingsPanel"));
  }
};

TEST_F(Settings, MusicIsMusicsAndAmbientsAndEffectsAreTheRestTheHerdsToo) {
  ASSERT_TRUE(w.launch({{"musicVolume", 50}, {"effectsVolume", 20}}));
  AudioController& bank = *AudioController::Instance();
  for (std::vector<AudioItem>* list : {&bank.musics, &bank.ambients})
    for (float g : gains(*list))
      EXPECT_FLOAT_EQ(g, 0.25f) << "half way sounds as half: 0.5 squared";
  for (std::vector<AudioItem>* list :
       {&bank.shorts, &bank.playerEffects, &bank.villainEffects, &bank.powerups, &bank.UiEffetcs})
    for (float g : gains(*list)) EXPECT_FLOAT_EQ(g, 0.04f);
  ASSERT_FALSE(poolSounds().empty());
  for (eng::AudioSource* s : poolSounds()) EXPECT_FLOAT_EQ(s->mixGain, 0.04f) << s->clipName();
  settings().setMusicVolume(0);
  for (float g : gains(bank.musics)) EXPECT_EQ(g, 0.f);
  EXPECT_EQ(Prefs::getInt("musicVolume", -1), 0);
  // A played sound keeps its authored volume; the level sits on top of it.
  bank.playSound("MusicStart", false);
  AudioItem* start = bank.getAudoClip("MusicStart");
  EXPECT_FLOAT_EQ(start->audioSource->volume, start->defaultVolume);
}

// The opening state starts the menu's tunes in the first frame; with the music level at 0 they
// start silent, not at their full level until the settings catch up (a burst at launch).
TEST_F(Settings, WithTheMusicAtZeroTheTunesStartSilentAtLaunch) {
  ASSERT_TRUE(w.launch({{"musicVolume", 0}}));
  w.world.step(30);
  AudioController& bank = *AudioController::Instance();
  std::vector<int> tunes;
  for (std::vector<AudioItem>* list : {&bank.musics, &bank.ambients})
    for (AudioItem& item : *list)
      if (item.audioSource && item.audioSource->clip)
        tunes.push_back(w.world.audio().bufferFor(item.audioSource->clip));
  int started = 0;
  for (const eng::PlayEvent& e : w.world.audioDevice().playLog()) {
    if (std::find(tunes.begin(), tunes.end(), e.buffer) == tunes.end()) continue;
    ++started;
    EXPECT_EQ(e.volume, 0.f) << "a tune started at " << e.time << " s";
  }
  EXPECT_GE(started, 2) << "the menu's tune and the jungle";
}

TEST_F(Settings, ASavedValueOutOfRangeIsUsedWithinItAndKept) {
  ASSERT_TRUE(w.launch({{"musicVolume", 500}, {"swipeSensitivity", 3}, {"reducedShake", 7}}));
  EXPECT_EQ(settings().musicVolume, 100);
  EXPECT_EQ(settings().swipeSensitivity, 10);
  EXPECT_FALSE(settings().reducedShake) << "only a saved 1 is on, as the switch reads it";
  EXPECT_EQ(w.world.log().count("saved \"musicVolume\" is 500, outside 0..100; 100 is used"), 1);
  EXPECT_EQ(w.world.log().count("saved \"swipeSensitivity\" is 3"), 1);
  w.world.step(5);
  EXPECT_EQ(Prefs::getInt("musicVolume", 0), 500) << "the file keeps it until the player sets one";
}

TEST_F(Settings, TheSlidersMoveWithTheKeysAndSetWhatTheyName) {
  ASSERT_TRUE(w.launch());
  openSettings();
  w.key("Down");  // the first key shows the focus on the music slider
  ASSERT_EQ(eng::FocusScope::top()->focused(), w.world.find("UI/SettingsPanel/Music/Slider"));
  w.key("Left");
  w.key("Left");
  EXPECT_EQ(settings().musicVolume, 80);
  EXPECT_EQ(Prefs::getInt("musicVolume", -1), 80);
  EXPECT_EQ(w.world.find("UI/SettingsPanel/Music/Value")->getComponent<eng::Text>()->text, "80%");
  w.key("Down");
  w.key("Down");  // the sensitivity slider
  ASSERT_EQ(eng::FocusScope::top()->focused(), w.world.find("UI/SettingsPanel/Sensitivity/Slider"));
  w.key("Right");
  EXPECT_EQ(settings().swipeSensitivity, 30);
  TouchController* touch = w.world.find("Game")->getComponent<TouchController>();
  EXPECT_FLOAT_EQ(touch->fSensitivity, 30.f) << "a swipe of a thirtieth of the width now counts";
}

TEST_F(Settings, TheSwitchesCalmTheCameraRecolourThePoolAndKeepTheOverlayChoice) {
  ASSERT_TRUE(w.launch());
  eng::MeshRenderer* stripe = barrierStripe();
  ASSERT_NE(stripe, nullptr);
  const eng::Color own = stripe->color;
  eng::MeshRenderer* scenery =
      w.world.find("StartGround/edge_l")->getComponent<eng::MeshRenderer>();
  const eng::Color ground = scenery->color;
  eng::Model* bale = greenBale();
  ASSERT_NE(bale, nullptr);
  const eng::Color baleOwn = bale->parts[0].color;
  openSettings();
  w.press("UI/SettingsPanel/ReducedShake/Switch");
  w.press("UI/SettingsPanel/ColourBlind/Switch");
  w.press("UI/SettingsPanel/FrameOverlay/Switch");
  w.world.step();
  EXPECT_FLOAT_EQ(CameraController::Instance()->shakeScale, 0.2f);
  EXPECT_EQ(Prefs::getInt("reducedShake", 0), 1);
  eng::Color blue;
  eng::Color::parse("#0072B2", blue);
  EXPECT_EQ(stripe->color, blue) << "the barrier's red stripes turn blue";
  EXPECT_EQ(scenery->color, ground) << "the scenery keeps its colours";
  eng::Color sky;
  eng::Color::parse("#56B4E9", sky);
  EXPECT_EQ(bale->parts[0].color, sky) << "a green bale turns sky blue";
  const glm::vec4 body = bale->mesh()->colors.front();  // the body's vertices come first
  EXPECT_GT(body.b, body.g) << "and is baked again in its new colours";
  EXPECT_GT(w.world.find("Extras")->getComponent<ColourPalette>()->swappedCount(), 100);
  EXPECT_TRUE(settings().isFrameOverlayShown());
  EXPECT_EQ(Prefs::getInt("showFrameOverlay", 0), 1);
  w.press("UI/SettingsPanel/ColourBlind/Switch");
  w.press("UI/SettingsPanel/ReducedShake/Switch");
  w.world.step();
  EXPECT_EQ(stripe->color, own);
  EXPECT_EQ(bale->parts[0].color, baleOwn);
  EXPECT_GT(bale->mesh()->colors.front().g, bale->mesh()->colors.front().b);
  EXPECT_FLOAT_EQ(CameraController::Instance()->shakeScale, 1.f);
  EXPECT_EQ(Prefs::getInt("colourBlindPalette", -1), 0);
}

TEST_F(Settings, TheSwitchesShowWhatWasSavedAndTheBackKeyClosesThePanel) {
  ASSERT_TRUE(w.launch({{"colourBlindPalette", 1}}));
  EXPECT_TRUE(settings().colourBlind);
  openSettings();
  w.world.step(20);  // the switches start and slide to their saved state
  EXPECT_TRUE(settings().colourBlind) << "opening the panel changes nothing";
  w.back();
  EXPECT_FALSE(w.shown("UI/SettingsPanel"));
  EXPECT_TRUE(w.shown("UI/Menu"));
  EXPECT_FALSE(w.shown("UI/Dialog/Panel"))
      << "the back key closed the panel, it did not ask to quit";
}

// What a phone's vibration gives one stumble at the runner's side and one power-up taken from
// the pool, in a run.
uint64_t pulsesOfAStumbleAndAPickup(MainSceneWorld& w) {
  w.startRun();
  EXPECT_TRUE(w.runUntil([] { return GameGlobals::Instance()->isInGamePlay(); }, 5));
  const uint64_t before = eng::Vibration::pulses();
  Controller::Instance()->DoStumble(nullptr, Controller::StumbleLocation::RightSide);
  std::vector<Powerup*> pickups;
  w.world.find("TrackObjectsRoot")->getComponentsInChildren(pickups, true);
  EXPECT_FALSE(pickups.empty());
  if (!pickups.empty()) pickups.front()->pickUp();
  return eng::Vibration::pulses() - before;
}

// Vibration is on from the first start, its switch on, before anything is saved for it.
TEST_F(Settings, AStumbleAndAPickupEachVibrateOnceFromTheFirstStart) {
  ASSERT_TRUE(w.launch());
  EXPECT_FALSE(Prefs::hasKey("vibration"));
  EXPECT_TRUE(settings().isVibration());
  openSettings();
  w.world.step(20);
  EXPECT_TRUE(
      w.world.find("UI/SettingsPanel/Vibration/Switch")->getComponent<ToggleButton>()->toggleState);
  w.back();
  EXPECT_EQ(pulsesOfAStumbleAndAPickup(w), 2u);
}

TEST_F(Settings, TheVibrationSwitchTurnsItOffForTheRunAndTheNextLaunch) {
  ASSERT_TRUE(w.launch());
  openSettings();
  w.world.step(20);
  w.press("UI/SettingsPanel/Vibration/Switch");
  w.world.step();
  EXPECT_FALSE(settings().isVibration());
  EXPECT_EQ(Prefs::getInt("vibration", -1), 0);
  w.back();
  EXPECT_EQ(pulsesOfAStumbleAndAPickup(w), 0u) << "switched off, nothing vibrates";
}

TEST_F(Settings, VibrationTurnedOffStaysOffAtTheNextLaunch) {
  ASSERT_TRUE(w.launch({{"vibration", 0}}));
  EXPECT_FALSE(eng::Vibration::enabled());
  openSettings();
  w.world.step(20);
  EXPECT_FALSE(
      w.world.find("UI/SettingsPanel/Vibration/Switch")->getComponent<ToggleButton>()->toggleState);
  w.back();
  EXPECT_EQ(pulsesOfAStumbleAndAPickup(w), 0u);
}

}  // namespace
