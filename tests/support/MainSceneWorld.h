#pragma once
// The real main scene for the settings', missions' and pause flow's tests, driven as a player
// drives it: saved values set before the launch, presses on shown buttons, keys, the back key, runs
// started from the menu.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/GameGlobals.h"
#include "game_flow/GameOptions.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "runner/Controller.h"
#include "tests/shop/ShopFixtures.h"
#include "tests/support/TestWorld.h"

namespace extras_test {

class MainSceneWorld {
 public:
  explicit MainSceneWorld(const std::string& name) : world(name) {
    GameOptions::get() = GameOptions{};
  }
  ~MainSceneWorld() { GameOptions::get() = GameOptions{}; }

  // Saves `saved`, loads "Main" on a 540 x 960 window and steps to the menu.
  bool launch(const std::map<std::string, int>& saved = {}) {
    for (const auto& [key, value] : saved) eng::Prefs::setInt(key, value);
    world.setScreenSize(540, 960);
    if (!world.loadScene("Main")) return false;
    world.step();
    return state() == "OnOpeningScene";
  }
  std::string state() const {
    GameGlobals* g = GameGlobals::Instance();
    return g ? g->currentGameState : "";
  }
  // A press at the centre of the interface object at `path` (under the canvas "UI").
  void press(const std::string& path) { shop_test::tap(world, path); }
  // A key pressed for one frame.
  void key(const std::string& name) {
    world.pressKey(name);
    world.step();
    world.releaseKey(name);
    world.step();
  }
  // The back key, then the frames the back key waits before it acts again.
  void back() {
    key("Escape");
    world.step(50);
  }
  bool shown(const std::string& path) {
    eng::GameObject* o = world.find(path);
    return o && o->activeInHierarchy();
  }
  void startRun() {
    press("UI/Menu/PlayButton");
    world.step(2);
  }
  glm::vec3 runnerAt() { return Controller::Instance()->player->transform().position(); }
  // Steps until `done` holds, at most `seconds` of game time; true when it held.
  template <class F>
  bool runUntil(F done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) world.step();
    return done();
  }

  testing_support::TestWorld world;
};

}  // namespace extras_test
