#pragma once
// A small game for the coins: the track generator's pool made from the real coin and
// formation templates (its own per-step work off: nothing is laid unless a test says so), a
// runner whose updates are off, the score keeper, a sound bank with the coin sound and a
// "Player" the tests move by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/TrackObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "runner/Controller.h"
#include "scoring/Achievements.h"
#include "tests/support/TestWorld.h"
#include "track/TrackGenerator.h"

namespace pickups_fixture {

inline std::string scene(const std::string& extraObjects = "") {
  return std::string(R"({"scene": "T", "objects": [
  {"name": "Game", "components": [
     {"type": "Controller", "enabled": false, "effetcs": [{"template": "effects/point"}]},
     {"type": "Achievements"},
     {"type": "TrackGenerator", "enabled": false, "trackObjects": [
        {"template": "objects/coin"}, {"template": "objects/coin_line"},
        {"template": "objects/coin_arc"}, {"template": "objects/coin_moving_line"}]}]},
  {"name": "TracksRoot"},
  {"name": "TrackObjectsRoot"},
  {"name": "EffetcsRoot"},
  {"name": "Player", "components": [{"type": "CharacterMover", "height": 3.5, "radius": 0.7,
     "center": [0, 1.75, 0]}]},
  {"name": "Sound", "components": [{"type": "AudioController", "powerupsRoot": {"ref": "/Sound/powerups"}}],
   "children": [{"name": "powerups", "components": [{"type": "AudioSource", "clip": "PowerupCoin"}]}]})") +
         extraObjects + "]}";
}

class PickupsWorld {
 public:
  explicit PickupsWorld(const std::string& extraObjects = "", const std::string& name = "pickups")
      : world(name) {
    eng::Prefs::setInt("audio", 1);
    EXPECT_TRUE(world.loadSceneText(scene(extraObjects)));
    world.step();
  }

  TrackGenerator* gen() const { return TrackGenerator::Instance(); }
  Controller* runner() const { return Controller::Instance(); }
  Achievements* score() const { return Achievements::Instance(); }
  eng::GameObject* player() { return world.find("Player"); }
  eng::GameObject* poolRoot() { return world.find("TrackObjectsRoot"); }
  eng::AudioSource* coinSound() {
    eng::GameObject* holder = world.find("Sound/powerups");
    return holder ? holder->getComponent<eng::AudioSource>() : nullptr;
  }
  void runnerTo(float z) { player()->transform().setPosition({0.f, 0.f, z}); }

  // Single coins of the pool that are free to be handed out.
  int freeCoins() const {
    int n = 0;
    for (const auto& r : gen()->trackObjectPool) {
      TrackObject* to = r ? r->getComponent<TrackObject>() : nullptr;
      if (to && to->objectType == TrackObject::ObjectType::PointsSingle && !to->positioned) ++n;
    }
    return n;
  }
  template <class T>
  T* component(const std::string& path) {
    eng::GameObject* g = world.find(path);
    EXPECT_NE(g, nullptr) << path;
    return g ? g->getComponent<T>() : nullptr;
  }

  testing_support::TestWorld world;
};

inline bool positioned(eng::GameObject* coin) {
  return coin->getComponent<TrackObject>()->positioned;
}

inline std::vector<eng::GameObject*> objects(const std::vector<eng::Ref<eng::GameObject>>& refs) {
  std::vector<eng::GameObject*> out;
  for (const auto& r : refs) out.push_back(r.get());
  return out;
}

// Angle in degrees between two rotations.
inline float angleBetween(const glm::quat& a, const glm::quat& b) {
  float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return glm::degrees(2.f * std::acos(std::min(d, 1.f)));
}

}  // namespace pickups_fixture
