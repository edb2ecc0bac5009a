#pragma once
// A small game for the score keeper: the coordinator, a runner whose own updates are off (the
// tests say when it runs), the score keeper with every label, the announcement panel with its
// tween, a running and a game-over state, and optionally a sound bank.
#include <string>

#include "base/GameGlobals.h"
#include "platform/ui/Text.h"
#include "runner/Controller.h"
#include "scoring/Achievements.h"
#include "tests/support/TestWorld.h"

namespace scoring_fixture {

// The bank's score music plays once here (the game's loops), so the wait for it ends.
inline const char* kBank = R"(,
  {"name": "Sound", "components": [
    {"type": "AudioController", "musicsRoot": {"ref": "/Sound/musics"}, "powerupsRoot": {"ref": "/Sound/powerups"}}],
   "children": [
    {"name": "musics", "components": [{"type": "AudioSource", "clip": "MusicScore", "loop": false}]},
    {"name": "powerups", "components": [
      {"type": "AudioSource", "clip": "PowerupDefault"},
      {"type": "AudioSource", "clip": "PowerupLetterComplete"}]}]})";

inline std::string label(const std::string& name) {
  return R"({"name": ")" + name + R"(", "components": [{"type": "Text"}]})";
}

inline std::string scene(const std::string& achievementsFields = "",
                         const std::string& extra = "") {
  return std::string(R"({"scene": "T", "objects": [
  {"name": "Game", "components": [
     {"type": "GameGlobals", "highScorePanel": {"ref": "/HighScorePanel"}},
     {"type": "Controller", "enabled": false},
     {"type": "Achievements", )") +
         achievementsFields + R"(
      "lblMainMenuTotalCoins": {"ref": "/Labels/menuCoins"},
      "lblMainMenuTotalScore": {"ref": "/Labels/menuScore"},
      "lblMainMenuHighScore": {"ref": "/Labels/menuHigh"},
      "lblHudCoins": {"ref": "/Labels/hudCoins"},
      "lblHudScore": {"ref": "/Labels/hudScore"},
      "lblScorePanelCollectedCoins": {"ref": "/Labels/runCoins"},
      "lblScorePanelCollectedScore": {"ref": "/Labels/runScore"},
      "lblScorePanelTotalCoins": {"ref": "/Labels/totalCoins"},
      "lblScorePanelTotalScore": {"ref": "/Labels/totalScore"},
      "lblHudHighScoreCountert": {"ref": "/Labels/missing"},
      "lblHighScorePanelScore": {"ref": "/Labels/highPanel"},
      "highScoreHudText": {"ref": "/Labels/hudText"},
      "highScoreHudPanel": {"ref": "/Alert"},
      "highScoreHudTween": {"ref": "/Alert"}}]},
  {"name": "HighScorePanel"},
  {"name": "Alert", "active": false, "position": [0, 400, 0], "components": [
     {"type": "TweenPosition", "enabled": false, "from": [0, 400, 0], "to": [0, 0, 0], "duration": 0.5}]},
  {"name": "Labels", "children": [)" +
         label("menuCoins") + "," + label("menuScore") + "," + label("menuHigh") + "," +
         label("hudCoins") + "," + label("hudScore") + "," + label("runCoins") + "," +
         label("runScore") + "," + label("totalCoins") + "," + label("totalScore") + "," +
         label("missing") + "," + label("highPanel") + "," + label("hudText") + R"(]},
  {"name": "States", "children": [
     {"name": "OnGameRunning", "components": [{"type": "GameState"}]},
     {"name": "onGameOver", "components": [{"type": "GameState"}]}]})" +
         extra + "]}";
}

// The world with the fixture loaded and its first frame run (the score keeper has reset).
struct Game {
  testing_support::TestWorld world{"scoring"};
  Achievements* a = nullptr;
  Controller* runner = nullptr;

  explicit Game(const std::string& fields = "", const std::string& extra = "") {
    load(fields, extra);
  }
  void load(const std::string& fields = "", const std::string& extra = "") {
    world.loadSceneText(scene(fields, extra));
    world.step();
    a = Achievements::Instance();
    runner = Controller::Instance();
  }
  void enterState(const std::string& name) {
    world.find("States/" + name)->getComponent<GameState>()->Execute();
  }
  std::string text(const std::string& labelName) {
    return world.find("Labels/" + labelName)->getComponent<eng::Text>()->text;
  }
  // Physics steps of 0.02 s, one per frame.
  void steps(int n) { world.step(n, 0.02); }
};

}  // namespace scoring_fixture
