#pragma once
// The real main scene with the tutorial due ("tutorial" 0 for a returning player): the track
// lays the tutorial piece on the menu, whose controller starts up there.
#include <gtest/gtest.h>

#include <string>

#include "audio/AudioController.h"
#include "base/GameGlobals.h"
#include "base/GameState.h"
#include "game_flow/GameOptions.h"
#include "platform/ads/Advertising.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/prefs/Prefs.h"
#include "platform/tween/TweenPosition.h"
#include "platform/ui/Text.h"
#include "runner/Controller.h"
#include "scoring/Achievements.h"
#include "tests/shop/ShopFixtures.h"
#include "tests/support/TestWorld.h"
#include "tutorial/TutorialController.h"

namespace tutorial_test {

struct MainScene {
  testing_support::TestWorld world{"tutorial-main"};

  // Loads the game with "tutorial" at `tutorial` and steps until the menu is up.
  explicit MainScene(int tutorial = 0) {
    GameOptions::get() = GameOptions{};
    eng::Advertising::reset();
    world.setScreenSize(540, 960);
    eng::Prefs::setInt("firstStart", 1);
    eng::Prefs::setInt("highscore", 100);
    eng::Prefs::setInt("tutorial", tutorial);
    EXPECT_TRUE(world.loadScene("Main"));
    world.step(3);
    EXPECT_EQ(state(), "OnOpeningScene");
  }
  ~MainScene() { eng::Advertising::reset(); }

  std::string state() { return GameGlobals::Instance()->currentGameState; }
  TutorialController* tutorial() { return TutorialController::Instance(); }
  Controller& runner() { return *Controller::Instance(); }
  Achievements& score() { return *Achievements::Instance(); }
  glm::vec3 pos() { return runner().player->transform().position(); }
  eng::Collider* playerMover() { return world.find("Player")->getComponent<eng::CharacterMover>(); }
  eng::GameObject* zone(const std::string& name) {
    eng::GameObject* zones = tutorial() ? tutorial()->tutorialTriggers.get() : nullptr;
    eng::GameObject* z = zones ? zones->findChild(name) : nullptr;
    EXPECT_NE(z, nullptr) << "no zone " << name;
    return z;
  }
  // Enters and leaves a zone as the runner does.
  void pass(const std::string& name) {
    eng::GameObject* z = zone(name);
    tutorial()->OnPlayerEnter(z, playerMover());
    tutorial()->OnPlayerExit(z, playerMover());
  }
  std::string label() { return tutorial()->lblMessage->text; }
  eng::GameObject* hand() { return world.find("UI/TutorialPanel/sprHand"); }
  eng::GameObject* board() { return world.find("UI/TutorialPanel/MessageBoxPanel"); }
  bool startedNow(const std::string& sound) {
    AudioItem* item = AudioController::Instance()->getAudoClip(sound);
    return item && item->audioSource &&
           item->audioSource->startedFrame() == eng::Time::frameCount();
  }
  // Keeps the runner where it stands (the run goes on), so that only the test enters zones.
  void holdRunner() { runner().setEnabled(false); }
  void startRun() {
    world.find("States/StartRun")->getComponent<GameState>()->ExecuteAll();
    world.step();
    EXPECT_EQ(state(), "OnGameRunning");
  }
  template <class F>
  bool runUntil(F done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) world.step();
    return done();
  }
};

}  // namespace tutorial_test
