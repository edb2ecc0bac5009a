#include "obstacles/CharacterObstacle.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/AudioController.h"
#include "base/ColliderTrigger.h"
#include "base/EffetcType.h"
#include "base/GameGlobals.h"
#include "obstacles/CombatZone.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/random/Random.h"
#include "platform/tween/TweenPosition.h"
#include "runner/Controller.h"

namespace {
// Blend length of every enemy state change, in lengths of the state being left.
constexpr float kFade = 0.1f;
// The tap probe: straight down through the runner from this far above.
constexpr float kTapRayHeight = 150.f;
// The runner's collider object.
constexpr const char* kRunnerName = "Player";
// The throw of a beaten enemy: this far sideways (past the outer lanes, onto the verge), this
// far on and this high at its top, in this time. The runner, 10 units away when it kicks,
// reaches the enemy's place in about a fifth of a second: most of the way aside by then.
constexpr float kThrowSide = 13.f;
constexpr float kThrowOn = 12.f;
constexpr float kThrowHeight = 3.f;
constexpr float kThrowSeconds = 0.45f;

void playSound(const std::string& name) {
  if (AudioController* a = AudioController::Instance()) a->playSound(name, false);
}

bool isRunner(eng::Collider* other) {
  return other && other->gameObject() && other->gameObject()->name() == kRunnerName;
}

eng::Animator* findRunnerAnimator() {
  eng::Engine* e = eng::Engine::current();
  eng::GameObject* pc = e ? e->find("playerController") : nullptr;
  return pc ? pc->getComponent<eng::Animator>() : nullptr;
}
}  // namespace

void CharacterObstacle::describe(eng::TypeBuilder<CharacterObstacle>& b) {
  b.field<&CharacterObstacle::active>("active")
      .field<&CharacterObstacle::obstacleCollider>("obstacleCollider")
      .field<&CharacterObstacle::onTriggerObject>("onTriggerObject")
      .field<&CharacterObstacle::animator>("animator")
      .field<&CharacterObstacle::hitEffect>("hitEffect")
      .field<&CharacterObstacle::lastWarrior>("lastWarrior")
      .field<&CharacterObstacle::singleWarrior>("singleWarrior")
      .field<&CharacterObstacle::tooCloseTrig>("tooCloseTrig")
      .field<&CharacterObstacle::karateMoveTrig>("karateMoveTrig")
      .op<&CharacterObstacle::doActive>("doActive")
      .op<&CharacterObstacle::doDeactive>("doDeactive")
      .op<&CharacterObstacle::onCharacterHit>("onCharacterHit")
      .op<&CharacterObstacle::playAnimation>("playAnimation");
}

// The comparison is exact: -6 gives -1 and 6 gives 1, while 5.9 gives 0 and so counts as the
// middle lane.
int CharacterObstacle::laneOf(float x) {
  if (x == -6.f) return -1;
  if (x == 6.f) return 1;
  return 0;
}

void CharacterObstacle::awake() {
  if (eng::Animator* a = findRunnerAnimator()) playerAnimator = a;
  if (eng::GameObject* panel = gameObject()->engine()->find("CombatPanel"))
    if (auto* tween = panel->getComponent<eng::TweenPosition>()) hudCombatZoneAnimation = tween;
  if (eng::GameObject* model = gameObject()->findChild("obstacle")) {
    model_ = model;
    modelHome_ = model->transform().localPosition();
    if (auto* a = model->getComponent<eng::Animator>()) animator = a;
  }
  if (eng::GameObject* zone = gameObject()->findChild("trigger"))
    if (auto* trigger = zone->getComponent<ColliderTrigger>()) {
      onTriggerObject = trigger;
      // The zone is a child, so it never outlives this component; the handle is a guard all
      // the same.
      eng::Ref<CharacterObstacle> self = this;
      trigger->OnEnter.subscribe([self](eng::Collider* c) {
        if (CharacterObstacle* o = self.get()) o->OnPlayerEnter(c);
      });
      trigger->OnExit.subscribe([self](eng::Collider* c) {
        if (CharacterObstacle* o = self.get()) o->OnPlayerExit(c);
      });
    }
  playAnimation("characterObstacleReady");
}

void CharacterObstacle::doActive() {
  // Placed again: standing in its lane, whatever a last throw left.
  throw_.stop();
  if (eng::GameObject* m = model_.get()) m->transform().setLocalPosition(modelHome_);
  if (eng::Animator* a = animator.get()) {
    a->play("characterObstacleIdle", 0, 0.f);
    a->setEnabled(true);
  }
  if (eng::Collider* c = obstacleCollider.get()) c->setEnabled(true);
}

void CharacterObstacle::OnPlayerEnter(eng::Collider* other) {
  if (!isRunner(other)) return;
  GameGlobals* g = GameGlobals::Instance();
  // An entry outside game play is dropped and not remembered, so the enemy stays inactive until
  // the trigger reports another entry.
  if (!g || !g->isInGamePlay()) return;
  // The animator may have been stopped after an earlier visit, so it is switched on before the
  // fade is requested.
  if (eng::Animator* a = animator.get()) a->setEnabled(true);
  playAnimation("characterObstacleReady");
  // Testing the old value first means a repeated entry during the same visit is counted once.
  if (!active) CombatZone::runnerEntered();
  active = true;
}

void CharacterObstacle::OnPlayerExit(eng::Collider* other) {
  if (isRunner(other)) doDeactive();
}

void CharacterObstacle::doDeactive() {
  // Must run before the flag is cleared. An enemy that was not active, for example after
  // onCharacterHit, reports no departure.
  if (active) CombatZone::runnerLeft();
  active = false;
  tooCloseTrig = false;
  karateMoveTrig = false;
  // This flag is shared, so leaving one enemy's zone ends the move for the others as well.
  inKarateMove = false;
  lastWarrior = false;
  if (isActiveAndEnabled()) startRoutine(disableAnimatorLater());
}

eng::Routine CharacterObstacle::disableAnimatorLater() {
  co_await eng::WaitForSeconds{0.5f};
  // The enemy freezes in whatever pose it reached.
  if (eng::Animator* a = animator.get()) a->setEnabled(false);
}

void CharacterObstacle::fixedUpdate() {
  if (!active) return;
  Controller* runner = Controller::Instance();
  eng::GameObject* player = runner ? runner->player.get() : nullptr;
  if (!player) return;
  const glm::vec3 here = transform().position();
  const float d = glm::length(player->transform().position() - here);
  // The flag limits the close animation to one per visit, although this test runs at every fixed
  // step.
  if (d < kCloseDistance && !tooCloseTrig) {
    playAnimation("close" + std::to_string(eng::Random::range(1, 3)));
    tooCloseTrig = true;
  }
  // Both lane and distance must match. For an enemy at x = 6 the runner must have trackIndex 1 and
  // be less than 10 away; at exactly 10 it is still out of reach.
  const bool inReach = runner->trackIndex == laneOf(here.x) && d < kReachDistance;
  // A fresh kick needs a roll or a jump. Since beat sets karateMoveTrig, the test further down
  // cannot beat the same enemy again in this step.
  if ((runner->isRolling || runner->isJumping) && inReach && !karateMoveTrig) {
    makeKarateMove();
    beat();
  }
  // A move already under way (a tap, or the kick on a previous enemy) beats this one too.
  if (inKarateMove && inReach && !karateMoveTrig) beat();
}

void CharacterObstacle::beat() {
  karateMoveTrig = true;
  if (eng::Collider* c = obstacleCollider.get()) c->setEnabled(false);
  playAnimation("hit");
  // Out towards the verge on its own side; from the middle lane, to each side in turn.
  static bool leftNext = true;
  static const eng::PerEngine kept{leftNext};
  const int lane = laneOf(transform().position().x);
  float side = static_cast<float>(lane);
  if (lane == 0) {
    side = leftNext ? -1.f : 1.f;
    leftNext = !leftNext;
  }
  playSound("VillainHit" + std::to_string(eng::Random::range(1, 5)));
  eng::GameObject* burst = nullptr;
  if (eng::GameObject* effect = hitEffect.get())
    burst = gameObject()->engine()->instantiate(
        *effect, transform().position() + glm::vec3(0.f, 5.f, 0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
  throw_.stop();
  if (model_) throw_ = startRoutine(thrownAside(side, burst));
  if (Controller* runner = Controller::Instance()) runner->doAnEffect(EffetcType::QuicScore);
}

eng::Routine CharacterObstacle::thrownAside(float side, eng::Ref<eng::GameObject> burst) {
  // In world axes: off the track sideways and on along it, however the enemy is turned.
  const glm::vec3 from = model_ ? model_->transform().position() : glm::vec3(0.f);
  const glm::vec3 burstFrom = burst ? burst->transform().position() : glm::vec3(0.f);
  float t = 0.f;
  while (t < kThrowSeconds) {
    co_await eng::NextFrame{};
    // It hangs in the air through a pause, as everything else does.
    GameGlobals* g = GameGlobals::Instance();
    if (g && !g->isInGamePlay()) continue;
    t = std::min(kThrowSeconds, t + eng::Time::deltaTime());
    const float u = t / kThrowSeconds;
    const float out = 1.f - (1.f - u) * (1.f - u);  // fast off the lane, slowing onto the verge
    const glm::vec3 flown(side * kThrowSide * out, kThrowHeight * 4.f * u * (1.f - u),
                          kThrowOn * out);
    if (eng::GameObject* m = model_.get()) m->transform().setPosition(from + flown);
    // The burst goes aside with the body rather than hang in the lane before the camera.
    if (eng::GameObject* b = burst.get()) b->transform().setPosition(burstFrom + flown);
  }
}

void CharacterObstacle::onCharacterHit() {
  // Clearing the flag makes fixedUpdate return early, so this enemy can no longer be beaten during
  // the visit.
  active = false;
  playAnimation("hitBalance");
}

void CharacterObstacle::playAnimation(const std::string& name) {
  if (eng::Animator* a = animator.get()) a->crossFade(name, kFade, 0, 0.f);
}

void CharacterObstacle::makeKarateMove() {
  // Looks again when the handle is empty, which covers enemies that woke before the runner's
  // animator could be found.
  if (!playerAnimator)
    if (eng::Animator* a = findRunnerAnimator()) playerAnimator = a;
  std::string state = "kickHurricane";
  std::string sound = "PlayerKarateMulti";
  // A draw of 0 or 1 takes the flying kick and a numbered shout; a higher draw keeps the hurricane
  // kick and its single sound.
  if (eng::Random::range(0, 3) < 2) {
    state = "kickFlying";
    sound = "PlayerKarateSingle" + std::to_string(eng::Random::range(1, 5));
  }
  if (eng::Animator* a = playerAnimator.get()) a->play(state, 0, 0.f);
  playSound(sound);
  inKarateMove = true;
}

void CharacterObstacle::onClick(const glm::vec3& position) {
  // Kept from tap to tap: a tap in play allocates nothing once the list has grown.
  static std::vector<eng::RaycastHit> hits;
  eng::Physics::raycastAll(position + glm::vec3(0.f, kTapRayHeight, 0.f), glm::vec3(0.f, -1.f, 0.f),
                           kTapRayHeight, hits);
  for (const eng::RaycastHit& h : hits) {
    eng::GameObject* o = h.collider ? h.collider->gameObject() : nullptr;
    eng::Transform* parent = o ? o->transform().parent() : nullptr;
    if (parent && parent->gameObject()->getComponent<CharacterObstacle>()) {
      makeKarateMove();
      return;
    }
  }
}

void CharacterObstacle::handleDeath() {
  inKarateMove = false;
  CombatZone::forget();
  if (eng::TweenPosition* t = hudCombatZoneAnimation.get()) t->PlayReverse();
  if (AudioController* a = AudioController::Instance()) a->stopSound("MusicKungfu", true);
}

// Unlike handleDeath, this leaves the HUD tween as it is.
void CharacterObstacle::Reset() {
  inKarateMove = false;
  CombatZone::forget();
  if (AudioController* a = AudioController::Instance()) a->stopSound("MusicKungfu", true);
}

void CharacterObstacle::hanlePause(bool) {}
