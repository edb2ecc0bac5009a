/*
 * Builds a scene from JSON text and wraps it in PowerupsWorld, which loads it and steps it once
 * before a test touches it. The tests reach the controller, the generator and the score keeper
 * through their singletons, and labels, boards and sounds through scene paths or clip names, so a
 * name changed in the scene text has to change in the helpers and tests as well. Pickups travel
 * from the generator's pool to the laid piece with place(), and the controller's clearing or a
 * pickup sends them back.
 */
#pragma once
// A small game for the power-ups: the pool made from the real letter, fruit and magnet
// templates (the track generator's per-step work off), one laid piece the tests fill by hand,
// the score keeper, a sound bank with the power-up sounds, and the controller's boards: the
// letter board and message board slide from y 0 to y 100 in a quarter second.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioController.h"
#include "base/TrackObject.h"
#include "pickups/PowerupController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/tween/TweenPosition.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scoring/Achievements.h"
#include "tests/support/TestWorld.h"
#include "track/TrackGenerator.h"

namespace powerups_fixture {

// The extra text is pasted directly after the controller's last field, so it has to be empty or
// begin with a comma, as in `, "powerUps": [...]`. The references are absolute paths into the UI
// and Sound objects further down the same text.
inline std::string scene(const std::string& controllerFields) {
  return std::string(R"({"scene": "T", "objects": [
  {"name": "Game", "components": [
     {"type": "Controller", "enabled": false, "effetcs": [{"template": "effects/powerup"}]},
     {"type": "Achievements"},
     {"type": "TrackGenerator", "enabled": false, "trackObjects": [
        {"template": "objects/pickable_letter"}, {"template": "objects/pickable_fruit"},
        {"template": "objects/powerup_magnet"}, {"template": "objects/powerup_shield"}]},
     {"type": "PowerupController",
      "letterBoardPanel": {"ref": "/UI/LetterBoard"}, "letterBoardTween": {"ref": "/UI/LetterBoard"},
      "lblWord": {"ref": "/UI/LetterBoard/Word"},
      "lblCollectedLetterCount": {"ref": "/UI/LetterBoard/Count"},
      "lblCollectedFruitCount": {"ref": "/UI/FruitCount"},
      "messageBoardTween": {"ref": "/UI/MessageBoard"}, "lblMessage": {"ref": "/UI/MessageBoard/Text"})") +
         controllerFields + R"(}]},
  {"name": "TracksRoot", "children": [{"name": "Piece", "children": [{"name": "trackObjects"}]}]},
  {"name": "TrackObjectsRoot"},
  {"name": "EffetcsRoot"},
  {"name": "Player"},
  {"name": "UI", "children": [
     {"name": "LetterBoard", "active": false,
      "components": [{"type": "TweenPosition", "enabled": false, "from": [0, 0, 0], "to": [0, 100, 0], "duration": 0.25}],
      "children": [{"name": "Word", "components": [{"type": "Text"}]},
                   {"name": "Count", "components": [{"type": "Text"}]}]},
     {"name": "FruitCount", "components": [{"type": "Text"}]},
     {"name": "MessageBoard",
      "components": [{"type": "TweenPosition", "enabled": false, "from": [0, 0, 0], "to": [0, 100, 0], "duration": 0.25}],
      "children": [{"name": "Text", "components": [{"type": "Text"}]}]}]},
  {"name": "Sound", "components": [{"type": "AudioController", "powerupsRoot": {"ref": "/Sound/powerups"}}],
   "children": [{"name": "powerups", "components": [
     {"type": "AudioSource", "clip": "PowerupPoof"}, {"type": "AudioSource", "clip": "PowerupDefault"},
     {"type": "AudioSource", "clip": "PowerupLetterStep"}, {"type": "AudioSource", "clip": "PowerupLetterComplete"},
     {"type": "AudioSource", "clip": "PowerupEat"}]}]}]})";
}

// Owns the running game for one test. The accessors go through singletons, so tests that need
// several worlds build them one after another inside a loop body.
class PowerupsWorld {
 public:
  explicit PowerupsWorld(const std::string& name, const std::string& controllerFields = "")
      : world(name) {
    // Set before the scene loads, so that anything reading the preference during loading or the
    // first step finds sound switched on.
    eng::Prefs::setInt("audio", 1);
    // A failed load is reported but does not stop the test, since googletest's fatal assertions
    // cannot be used in a constructor.
    EXPECT_TRUE(world.loadSceneText(scene(controllerFields)));
    world.step();
  }

  PowerupController* pc() const { return PowerupController::Instance(); }
  TrackGenerator* gen() const { return TrackGenerator::Instance(); }
  Achievements* score() const { return Achievements::Instance(); }
  // Looked up by path on each call; this node is the parent that the clearing tests compare
  // against.
  eng::GameObject* pieceObjects() { return world.find("TracksRoot/Piece/trackObjects"); }
  std::string text(const std::string& path) {
    eng::GameObject* g = world.find(path);
    // A missing object gives a text that contains its path, so a failed comparison names the wrong
    // path. An object that exists has to carry a Text.
    return g ? g->getComponent<eng::Text>()->text : "<missing " + path + ">";
  }
  // The local y follows the board's slide: 0 is hidden, 100 fully shown. The path has to exist.
  float boardY(const std::string& path) { return world.find(path)->transform().localPosition().y; }
  eng::AudioSource* sound(const std::string& clip) {
    AudioItem* item = AudioController::Instance()->getAudoClip(clip);
    // Null for a clip that is not in the bank; the tests use the result directly, so they may ask
    // only for clips listed in the scene.
    return item ? item->audioSource.get() : nullptr;
  }

  // Takes an idle copy of the type from the pool and places it on the laid piece.
  eng::GameObject* place(TrackObject::ObjectType type) {
    // The pool holds several types and picks a copy itself, so tests should keep the returned
    // pointer and not assume which copy they got.
    eng::GameObject* copy = gen()->getRandomTrackObjectByType(type);
    EXPECT_NE(copy, nullptr);
    // Only the parent changes here; being under the piece is what makes the copy count as placed
    // on it.
    if (copy) copy->transform().setParent(&pieceObjects()->transform(), true);
    return copy;
  }
  std::vector<eng::GameObject*> pooled(const std::string& id) {
    std::vector<eng::GameObject*> out;
    // Matches the template's ID and not the object's name, and includes copies that are in use as
    // well as idle ones. Empty pool entries are skipped.
    for (const auto& r : gen()->trackObjectPool)
      if (r && r->getComponent<TrackObject>()->ID == id) out.push_back(r.get());
    return out;
  }
  // Names of the active children of the pickup's model holder.
  static std::vector<std::string> shown(eng::GameObject* pickup, const char* holder) {
    std::vector<std::string> out;
    // Looks only at direct children and their own active flag, so the answer is the same while the
    // pickup itself is switched off in the pool. The holder has to exist.
    for (eng::Transform* c : pickup->findChild(holder)->transform().children())
      if (c->gameObject()->activeSelf()) out.push_back(c->gameObject()->name());
    return out;
  }

  testing_support::TestWorld world;
};

}  // namespace powerups_fixture
