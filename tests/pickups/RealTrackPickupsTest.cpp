// The real main scene's track, run 3,000 units by a player past the tutorial who takes every
// letter, fruit and magnet it reaches (nothing of either group is laid while a magnet runs):
// over many seeds the track lays enough letters and fruits to finish the run's word and fruit
// set, also the longest word with eight fruits, and a power-up comes every few hundred units.
// Every piece laid with the real pool puts its power-ups and pickables clear of its coins.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/GameState.h"
#include "game_flow/GameOptions.h"
#include "pickups/CoinCurve.h"
#include "pickups/CoinLine.h"
#include "pickups/PowerupController.h"
#include "pickups/PowerupPickup.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/Prefs.h"
#include "runner/Controller.h"
#include "tests/support/TestWorld.h"
#include "track/TrackGenerator.h"

namespace {

using Type = TrackObject::ObjectType;
using Group = TrackObject::ObjectGroup;

constexpr float kDistance = 3000.f;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kSeeds = 20;

struct RunResult {
  int letters = 0, fruits = 0, powerups = 0, magnets = 0;
  int wordLength = 0, fruitsAsked = 0;
  bool wordDone = false, fruitsDone = false;
  float doneAt = 0.f;  // distance run when both were finished
};

// One run: it starts as in play, then the runner is carried down its lane at the speed curve
// (steering and contacts off, so nothing stops it) while the player's hand takes what it
// reaches through the pickups' own pickUp, as the runner's touch would. `hardest`: a six-letter
// word and eight fruits instead of the run's own draw.
RunResult runOnce(uint32_t seed, bool hardest) {
  GameOptions::get() = GameOptions{};
  testing_support::TestWorld world("pickups-3000", seed);
  eng::Prefs::setInt("tutorial", 1);
  RunResult out;
  EXPECT_TRUE(world.loadScene("Main"));
  world.step();
  world.find("States/StartRun")->getComponent<GameState>()->ExecuteAll();
  Controller* runner = Controller::Instance();
  PowerupController* pc = PowerupController::Instance();
  TrackGenerator* gen = TrackGenerator::Instance();
  if (!runner || !pc || !gen) {
    ADD_FAILURE() << "the main scene lacks the runner, the power-up controller or the track";
    return out;
  }
  runner->setEnabled(false);
  eng::GameObject* player = runner->player.get();
  std::vector<eng::Collider*> colliders;
  player->getComponentsInChildren(colliders);
  for (eng::Collider* c : colliders) c->setEnabled(false);
  if (hardest) {
    pc->activeWord = "Spider";
    pc->collectedWord = 0;
    pc->refreshLetterPowerups();
    pc->activeFruits = 8;
  }
  out.wordLength = static_cast<int>(pc->activeWord.size());
  out.fruitsAsked = pc->activeFruits;

  const float startZ = player->transform().position().z;
  std::set<std::pair<const eng::GameObject*, int>> met;
  float z = startZ;
  double t = 0.0;
  while (z < startZ + kDistance) {
    t += kFrame;
    z += runner->Accelerate(static_cast<float>(t)) * static_cast<float>(kFrame);
    glm::vec3 p = player->transform().position();
    player->transform().setPosition({p.x, p.y, z});
    world.step(1, kFrame);
    for (eng::GameObject* piece : gen->getActiveTracks()) {
      eng::GameObject* root = piece->findChild("trackObjects");
      if (!root) continue;
      std::vector<eng::GameObject*> reached;
      for (eng::Transform* c : root->transform().children()) {
        eng::GameObject* o = c->gameObject();
        TrackObject* to = o->getComponent<TrackObject>();
        if (!to || to->placeHolder || !o->activeSelf()) continue;
        if (to->objectGroup != Group::PowerUps && to->objectGroup != Group::Pickables) continue;
        const float oz = o->transform().position().z;
        if (oz > z || !met.insert({o, static_cast<int>(oz)}).second) continue;
        reached.push_back(o);
      }
      // Taken after the walk: a pickup leaves the piece and may clear others from it.
      for (eng::GameObject* o : reached) {
        TrackObject* to = o->getComponent<TrackObject>();
        if (!o->activeSelf() || !to->positioned) continue;
        const Type type = to->objectType;
        if (type == Type::PickableLetter) ++out.letters;
        if (type == Type::PickableFruit) ++out.fruits;
        if (to->objectGroup == Group::PowerUps) ++out.powerups;
        if (type == Type::PowerupVacuum) ++out.magnets;
        if (type == Type::PickableLetter || type == Type::PickableFruit ||
            type == Type::PowerupVacuum)
          o->getComponent<Powerup>()->pickUp();
      }
    }
    if (out.doneAt == 0.f && pc->wordCompleted && pc->fruitsCompleted) out.doneAt = z - startZ;
  }
  out.wordDone = pc->wordCompleted;
  out.fruitsDone = pc->fruitsCompleted;
  EXPECT_FALSE(world.log().contains("Shuffled Item not found")) << "a group pool ran dry";
  GameOptions::get() = GameOptions{};
  return out;
}

struct Summary {
  int finished = 0, letters = 0, fruits = 0, powerups = 0, magnets = 0;
  float latest = 0.f;
  int fewestLetters = 1 << 30, fewestFruits = 1 << 30;
};

Summary runSeeds(bool hardest, const char* label) {
  Summary s;
  for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
    const RunResult r = runOnce(seed, hardest);
    s.finished += r.wordDone && r.fruitsDone;
    s.letters += r.letters;
    s.fruits += r.fruits;
    s.powerups += r.powerups;
    s.magnets += r.magnets;
    s.latest = std::max(s.latest, r.doneAt);
    s.fewestLetters = std::min(s.fewestLetters, r.letters);
    s.fewestFruits = std::min(s.fewestFruits, r.fruits);
    std::cout << "[ pickups ] " << label << " seed " << seed << ": word of " << r.wordLength
              << (r.wordDone ? " finished" : " not finished") << ", letters " << r.letters
              << "; fruits " << r.fruitsAsked << (r.fruitsDone ? " finished" : " not finished")
              << ", met " << r.fruits << "; power-ups " << r.powerups << " (" << r.magnets
              << " magnets)";
    if (r.doneAt > 0.f) std::cout << ", both finished at " << r.doneAt;
    std::cout << "\n";
  }
  std::cout << "[ pickups ] " << label << ": " << s.finished << "/" << kSeeds
            << " runs finish both in " << kDistance << " units (the latest at " << s.latest
            << "); per run letters " << double(s.letters) / kSeeds << " (fewest " << s.fewestLetters
            << "), fruits " << double(s.fruits) / kSeeds << " (fewest " << s.fewestFruits
            << "), power-ups " << double(s.powerups) / kSeeds << " (" << double(s.magnets) / kSeeds
            << " magnets)\n";
  return s;
}

}  // namespace

TEST(RealTrackPickups, RunsFinishTheirWordAndFruitsWithin3000Units) {
  const Summary s = runSeeds(false, "the run's own word and fruits");
  EXPECT_GE(s.finished * 10, kSeeds * 9) << "nine runs in ten should finish both";
  // A power-up every few hundred units: at least one in every 750 on average, magnets taken.
  EXPECT_GE(s.powerups * 750.f, kSeeds * kDistance) << "power-ups are too rare";
}

TEST(RealTrackPickups, TheLongestWordAndEightFruitsAreFinishedToo) {
  const Summary s = runSeeds(true, "a six-letter word and eight fruits");
  EXPECT_GE(s.finished * 10, kSeeds * 9) << "nine runs in ten should finish both";
}

namespace {

eng::Collider* triggerOf(eng::GameObject* o) {
  eng::GameObject* t = o ? o->findChild("trigger") : nullptr;
  return t ? t->getComponent<eng::Collider>() : nullptr;
}

// The trigger of an idle pooled copy of the group, as it would stand at `where`.
bool pickupAt(TrackGenerator& g, Group group, const glm::vec3& where, eng::Bounds& out) {
  for (const auto& r : g.trackObjectPool) {
    if (r->getComponent<TrackObject>()->objectGroup != group) continue;
    eng::Collider* trig = triggerOf(r.get());
    if (!trig) continue;
    const glm::vec3 shift = where - r->transform().position();
    const eng::Bounds b = trig->bounds();
    out = eng::Bounds{b.min + shift, b.max + shift};
    return true;
  }
  return false;
}

}  // namespace

TEST(RealTrackPickups, EveryPiecesPowerupsAndPickablesStandClearOfItsCoins) {
  testing_support::TestWorld world("pickups-clear");
  ASSERT_TRUE(world.loadScene("Main"));
  TrackGenerator* g = TrackGenerator::Instance();
  ASSERT_NE(g, nullptr);
  g->setEnabled(false);  // the test lays the pieces itself
  ASSERT_NE(Controller::Instance(), nullptr);
  Controller::Instance()->currentLevelSpeed = 65.f;  // the longest jump arcs
  world.step();

  int placeholders = 0;
  for (auto* pool : {&g->startTrackPool, &g->trackPool})
    for (const auto& r : *pool) {
      eng::GameObject* piece = r.get();
      SCOPED_TRACE(piece->name());
      piece->setActive(true);
      piece->transform().setPosition({0.f, 0.f, 1000.f});
      g->populateTrack(piece);
      world.step();
      eng::GameObject* root = piece->findChild("trackObjects");
      std::vector<std::pair<std::string, eng::Bounds>> coins, pickups;
      for (eng::Transform* t : root->transform().children()) {
        eng::GameObject* o = t->gameObject();
        TrackObject* to = o->getComponent<TrackObject>();
        if (!to) continue;
        if (to->placeHolder) {
          eng::Bounds b;
          if ((to->objectGroup == Group::PowerUps || to->objectGroup == Group::Pickables) &&
              pickupAt(*g, to->objectGroup, t->position(), b)) {
            pickups.push_back({o->name(), b});
            ++placeholders;
          }
          continue;
        }
        std::vector<eng::GameObject*> held;
        if (to->objectType == Type::PointsSingle) held.push_back(o);
        if (CoinLine* l = o->getComponent<CoinLine>())
          for (const auto& c : l->coins) held.push_back(c.get());
        if (CoinCurve* a = o->getComponent<CoinCurve>())
          for (const auto& c : a->coins) held.push_back(c.get());
        for (eng::GameObject* c : held)
          if (eng::Collider* trig = triggerOf(c)) coins.push_back({o->name(), trig->bounds()});
      }
      for (const auto& [name, pick] : pickups)
        for (const auto& [owner, coin] : coins)
          EXPECT_FALSE(pick.intersects(coin))
              << name << " stands on a coin of " << owner << " at z " << coin.center().z - 1000.f;
      g->disposeTrackAndTrackObjects(piece, true);
      world.step();
    }
  EXPECT_GT(placeholders, 100) << "the pieces should ask for power-ups and pickables";
}
