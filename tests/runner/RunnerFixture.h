/*
 * Builds a small scene as JSON text and brings it to a running state, so that each test starts
 * from the same ground, runner and game states. The text goes into a caller's world, the StartRun
 * state is fired there, and the tests then drive the Controller that comes back.
 */
#pragma once
// A flat test ground with the runner, its model capsule and the game states.
#include <string>

#include "base/GameGlobals.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "runner/Controller.h"
#include "tests/support/TestWorld.h"

namespace runner_fixture {

// The extra text is pasted right after the last object of the array, so it must be empty or begin
// with a comma, as in `, {"name": "Score"}`.
inline std::string scene(const std::string& extraObjects = "") {
  // The ground's top lies at y 0 (centre -0.5 plus half of 1), where the mover capsule's bottom
  // also sits (1.75 - 3.5 / 2). It ends at z 1900, so a long run needs more ground through the
  // extra objects.
  return std::string(R"({"scene": "T", "objects": [
  {"name": "Game", "components": [
     {"type": "GameGlobals", "highScorePanel": {"ref": "/HighScorePanel"},
      "escapeSceneState": {"ref": "/States/StartRun"}},
     {"type": "Controller", "villainGorup": {"ref": "/villians"},
      "onGameOver": [{"target": "/States/onGameOver", "call": "ExecuteAll"}]},
     {"type": "TouchController"}]},
  {"name": "HighScorePanel"},
  {"name": "States", "children": [
     {"name": "OnGameRunning", "components": [{"type": "GameState"}]},
     {"name": "onGameOver", "components": [{"type": "GameState"}]},
     {"name": "StartRun", "components": [{"type": "GameState", "returnToState": {"ref": "/States/OnGameRunning"},
        "Events": [{"target": "/Game", "call": "ResetGame"}]}]}]},
  {"name": "Ground", "tag": "ground", "position": [0, -0.5, 900],
   "components": [{"type": "BoxCollider", "size": [40, 1, 2000]}]},
  {"name": "Player", "components": [
     {"type": "CharacterMover", "height": 3.5, "radius": 0.7, "center": [0, 1.75, 0.04],
      "skinWidth": 0.05, "stepOffset": 0.7, "slopeLimit": 50}],
   "children": [{"name": "playerController", "components": [
     {"type": "CapsuleCollider", "isTrigger": true, "center": [0, 2.15, 0.04], "radius": 0.79, "height": 4.2},
     {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
     {"type": "ColliderTrigger"}],
     "children": [{"name": "Root", "children": [{"name": "spiral2", "active": false}]}]}]},
  {"name": "villians", "position": [0, 0, -4]})") +
         extraObjects + "]}";
}

// Loads the fixture, starts a run and lets the runner settle on the ground.
inline Controller* startRun(testing_support::TestWorld& world, const std::string& extra = "") {
  world.loadSceneText(scene(extra));
  world.step();
  world.find("States/StartRun")->getComponent<GameState>()->ExecuteAll();
  // Ten frames at 60 a second add only about 0.02 to the speed, which tests expect near 40.
  world.step(10);
  return Controller::Instance();
}

}  // namespace runner_fixture
