// The chase as the game's main scene binds it: the runner's stumble starts it, the villains
// and the heart timer show, the chase music plays, and when it ends the villains fall back
// and hide.
#include <gtest/gtest.h>

#include "audio/AudioController.h"
#include "base/GameGlobals.h"
#include "base/GameState.h"
#include "obstacles/CriticalModeController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "runner/Controller.h"
#include "tests/support/TestWorld.h"

using testing_support::TestWorld;
using State = CriticalModeState;

namespace {

bool playing(const char* sound) {
  AudioItem* item = AudioController::Instance()->getAudoClip(sound);
  return item && item->audioSource.get() && item->audioSource->isPlaying();
}

TEST(ChaseScene, TheMainSceneShowsTheVillainsAndTheHeartOnlyDuringTheChase) {
  TestWorld world{"chase-scene"};
  ASSERT_TRUE(world.loadScene("Main"));
  world.step();
  CriticalModeController* chase = CriticalModeController::Instance();
  ASSERT_NE(chase, nullptr);
  ASSERT_NE(chase->heart.get(), nullptr);
  EXPECT_EQ(chase->heart->gameObject()->transform().parent()->gameObject()->name(), "HeartTimer");
  eng::GameObject* v1 = world.find("villians/villain1");
  eng::GameObject* v2 = world.find("villians/villain2");
  eng::GameObject* heartTimer = world.find("UI/HUD/HeartTimer");
  ASSERT_TRUE(v1 && v2 && heartTimer);

  world.find("States/StartRun")->getComponent<GameState>()->ExecuteAll();
  world.step(10);
  Controller* c = Controller::Instance();
  ASSERT_TRUE(GameGlobals::Instance()->isInGamePlay());
  EXPECT_FALSE(v1->activeSelf() || v2->activeSelf() || heartTimer->activeSelf()) << "no chase yet";

  c->DoStumble(nullptr, Controller::StumbleLocation::RightSide);
  EXPECT_EQ(chase->currentState, State::onEnter);
  EXPECT_TRUE(v1->activeInHierarchy() && v2->activeInHierarchy());
  EXPECT_TRUE(heartTimer->activeInHierarchy());
  EXPECT_TRUE(playing("MusicStumple"));
  EXPECT_TRUE(playing("VillainStumple"));
  world.run(1.0);
  EXPECT_GT(chase->heart->fillAmount, 0.1f);
  const float z = v1->transform().localPosition().z;

  chase->doOnExit();
  EXPECT_FALSE(playing("MusicStumple"));
  EXPECT_FALSE(playing("VillainStumple"));
  world.run(0.6);
  EXPECT_LT(v1->transform().localPosition().z, z - 1.f) << "the villains fall back";
  EXPECT_EQ(chase->currentState, State::onExit);
  world.run(0.8);
  EXPECT_EQ(chase->currentState, State::Idle) << "the end of the fall-back hides the villains";
  EXPECT_FALSE(v1->activeSelf() || v2->activeSelf() || heartTimer->activeSelf());

  // The next chase brings them back to their places behind the runner.
  c->DoStumble(nullptr, Controller::StumbleLocation::LeftSide);
  EXPECT_EQ(chase->currentState, State::onEnter);
  EXPECT_FLOAT_EQ(v1->transform().localPosition().z, z);
  EXPECT_TRUE(v2->activeSelf());
  EXPECT_FALSE(c->isGameOver);

  // Caught: the run ends, the music stops, and the next run starts without villains.
  c->DoStumble(nullptr, Controller::StumbleLocation::LeftSide);
  EXPECT_TRUE(c->isGameOver);
  EXPECT_FALSE(GameGlobals::Instance()->isInGamePlay());
  EXPECT_FALSE(playing("MusicStumple"));
  world.find("States/StartRun")->getComponent<GameState>()->ExecuteAll();
  EXPECT_EQ(chase->currentState, State::Idle);
  EXPECT_FALSE(v1->activeSelf() || v2->activeSelf() || heartTimer->activeSelf());
}

}  // namespace
