#include "missions/RunStats.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/GameGlobals.h"
#include "base/TrackObject.h"
#include "obstacles/CharacterObstacle.h"
#include "pickups/PowerupController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "runner/Controller.h"
#include "scoring/Achievements.h"

namespace {

// Half the width of a roll-under barrier: a runner whose middle passes within it went under.
constexpr float kBarrierHalfWidth = 2.8f;

}  // namespace

void RunStats::awake() { instance = this; }

// The pools are made when the generator is created, before any start.
void RunStats::start() { findPools(); }

void RunStats::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void RunStats::findPools() {
  eng::GameObject* root = gameObject()->engine()->find("TrackObjectsRoot");
  if (!root) return;
  std::vector<CharacterObstacle*> found;
  root->getComponentsInChildren(found, true);
  for (CharacterObstacle* c : found) enemies_.push_back({c, false});
  for (eng::Transform* t : root->transform().children())
    if (TrackObject* o = t->gameObject()->getComponent<TrackObject>();
        o && o->objectType == TrackObject::ObjectType::BarrierUp)
      barriers_.push_back(t->gameObject());
}

void RunStats::beginRun() {
  startCounting();
  begun_ = true;
  runNumber_ = runNumber_ == INT32_MAX ? 0 : runNumber_ + 1;
}

void RunStats::startCounting() {
  coins = score = enemiesBeaten = barriersRolledUnder = wordsFinished = jumps = 0;
  distance = cleanStretch = bestCleanStretch = 0.f;
  Controller* runner = Controller::Instance();
  eng::GameObject* p = runner ? runner->player.get() : nullptr;
  startZ_ = lastZ_ = p ? p->transform().position().z : 0.f;
  stumbles_ = runner ? runner->stumbleCount : 0;
  wasJumping_ = runner && runner->isJumping;
  const PowerupController* powerups = PowerupController::Instance();
  wasWordDone_ = powerups && powerups->wordCompleted;
  for (Enemy& e : enemies_) e.beaten = e.enemy && e.enemy->karateMoveTrig;
}

void RunStats::fixedUpdate() {
  GameGlobals* g = GameGlobals::Instance();
  if (begun_ && g && g->isInGamePlay()) sample();
}

void RunStats::sample() {
  // While the score is locked (the tutorial's lessons) the run counts nothing, missions
  // included: counting starts where the lock is lifted.
  if (const Achievements* a = Achievements::Instance(); a && a->scoresLock) {
    startCounting();
    return;
  }
  if (const Achievements* a = Achievements::Instance()) {
    coins = a->currentCoins;
    score = a->finalScore();
  }
  Controller* runner = Controller::Instance();
  eng::GameObject* p = runner ? runner->player.get() : nullptr;
  if (!runner || !p) return;
  const glm::vec3 at = p->transform().position();
  // A stumble pushes the runner back; only the way forward counts.
  const float ahead = std::max(0.f, at.z - lastZ_);
  distance = std::max(distance, at.z - startZ_);
  if (runner->stumbleCount != stumbles_) {
    stumbles_ = runner->stumbleCount;
    cleanStretch = 0.f;
  } else {
    cleanStretch += ahead;
  }
  bestCleanStretch = std::max(bestCleanStretch, cleanStretch);

  if (runner->isJumping && !wasJumping_) ++jumps;
  wasJumping_ = runner->isJumping;

  if (const PowerupController* powerups = PowerupController::Instance()) {
    if (powerups->wordCompleted && !wasWordDone_) ++wordsFinished;
    wasWordDone_ = powerups->wordCompleted;
  }

  for (Enemy& e : enemies_) {
    const CharacterObstacle* c = e.enemy.get();
    const bool beaten = c && c->karateMoveTrig;
    if (beaten && !e.beaten) ++enemiesBeaten;
    e.beaten = beaten;
  }

  // A barrier passed under: its middle went by between the last step and this one, in the
  // runner's lane, while the runner rolled and did not stumble.
  if (runner->isRolling && ahead > 0.f)
    for (const auto& ref : barriers_) {
      const eng::GameObject* b = ref.get();
      if (!b || !b->activeInHierarchy()) continue;
      const glm::vec3 bp = b->transform().position();
      if (bp.z > lastZ_ && bp.z <= at.z && std::fabs(bp.x - at.x) < kBarrierHalfWidth)
        ++barriersRolledUnder;
    }
  lastZ_ = at.z;
}

void RunStats::describe(eng::TypeBuilder<RunStats>& b) { b.op<&RunStats::beginRun>("beginRun"); }
