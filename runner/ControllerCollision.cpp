// Collision analysis: what the runner's trigger capsule touched, where it was
// struck, stumbles, crashes and the once-per-second run-end check.
#include <algorithm>

#include "audio/AudioController.h"
#include "base/GameGlobals.h"
#include "base/TrackObject.h"
#include "obstacles/CharacterObstacle.h"
#include "obstacles/CriticalModeController.h"
#include "pickups/Coin.h"
#include "pickups/PowerupPickup.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Vibration.h"
#include "platform/log/Log.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/Prefs.h"
#include "presentation/CameraController.h"
#include "runner/Controller.h"
#include "runner/RunnerSounds.h"
#include "scoring/Achievements.h"
#include "tutorial/TutorialController.h"

using HL = Controller::HitLocation;
using SL = Controller::StumbleLocation;

namespace {
using runner_sounds::play;
using runner_sounds::stop;
const char* boolText(bool b) { return b ? "True" : "False"; }
}  // namespace

// Looked up by path on each call, so the result follows a character swap. It is null without a
// player or when the model has no such child, and callers must check for that.
eng::GameObject* Controller::shield() const {
  eng::GameObject* p = player.get();
  return p ? p->findChild("playerController/Root/spiral2") : nullptr;
}

Controller::HitZones Controller::analizeHit(eng::Collider* collider) const {
  const eng::Bounds o = collider->bounds();
  eng::Bounds c = o;
  if (eng::CapsuleCollider* cap = characterCollider.get()) c = cap->bounds();
  HitZones z;
  // Across: the middle of the sideways overlap, from the obstacle's left face.
  const float m = (std::max(c.min.x, o.min.x) + std::min(c.max.x, o.max.x)) * hitXOffset - o.min.x;
  const float s = laneWidth * hitMinOffset;
  const glm::vec3 osize = o.size();
  z.x = m > osize.x - s ? HL::Right : m >= s ? HL::XMiddle : HL::Left;
  // Up: the middle of the vertical overlap as a share of the runner's height.
  const float csy = c.size().y;
  const float h =
      csy > 0
          ? ((std::max(c.min.y, o.min.y) + std::min(c.max.y, o.max.y)) * hitXOffset - c.min.y) / csy
          : 0.f;
  z.y = h < hitMinOffset ? HL::Lower : h < hitMaxOffset ? HL::YMiddle : HL::Upper;
  // Along: where the runner stands within the obstacle's depth.
  eng::GameObject* p = player.get();
  const float pz = p ? p->transform().position().z : 0.f;
  const float depth = o.max.z - o.min.z;
  const float rear = depth > hitZOffset ? obstacleCornerOffset : hitXOffset * depth;
  z.z = pz < o.min.z + obstacleCornerOffset ? HL::Before
        : pz > o.max.z - rear               ? HL::After
                                            : HL::ZMiddle;
  return z;
}

void Controller::OnCharacterColliderEnterTrigger(eng::Collider* collider) {
  if (isGameOver || !collider) return;
  eng::GameObject* hitObject = collider->gameObject();
  eng::Transform* parentT = hitObject->transform().parent();
  eng::GameObject* obstacle = parentT ? parentT->gameObject() : nullptr;
  TrackObject* trackObject = obstacle ? obstacle->getComponent<TrackObject>() : nullptr;
  const std::string& tag = hitObject->tag();

  if (tag == "duckPlace") {
    if (CameraController* cam = CameraController::Instance())
      cam->duckCamera(CameraController::DuckState::duckStart);
    return;
  }
  if (tag == "powerup") {
    if (trackObject && trackObject->objectType == TrackObject::ObjectType::PointsSingle)
      if (Coin* coin = obstacle->getComponent<Coin>()) coin->pickUp();
    if (trackObject && (trackObject->objectGroup == TrackObject::ObjectGroup::PowerUps ||
                        trackObject->objectGroup == TrackObject::ObjectGroup::Pickables))
      if (Powerup* powerup = obstacle->getComponent<Powerup>()) powerup->pickUp();
    return;
  }
  if (tag != "obstacle") return;
  if (!obstacle) return;  // the obstacle rules need the object that carries the collider

  const std::string& name = hitObject->name();
  eng::GameObject* sh = shield();
  if (name != "barrier_up" && name.find("hangBridge") == std::string::npos &&
      name.find("bigBridge") == std::string::npos && sh && sh->activeSelf()) {
    sh->setActive(false);
    play("PlayerStumple");
    eng::Vibration::pulse(kStumbleVibrationMs);
    runner_sounds::randomOuch();
    doAnEffect(EffetcType::StumplePuff);
    CharacterObstacle::makeKarateMove();
    // Back 2 s later, but never around the runner: a tunnel switched on again while the runner
    // is inside its wall would push it down through the ground.
    float endZ = obstacle->transform().position().z;
    std::vector<eng::Collider*> parts;
    obstacle->getComponentsInChildren(parts);
    for (eng::Collider* c : parts) endZ = std::max(endZ, c->bounds().max.z);
    obstacle->setActive(false);
    startRoutine(activateWhenPassed(obstacle, 2.f, endZ));
    return;
  }

  const HitZones z = analizeHit(collider);
  const eng::Bounds o = collider->bounds();
  eng::GameObject* p = player.get();
  const glm::vec3 rp = p ? p->transform().position() : glm::vec3(0.f);
  const float mid = (o.min.x + o.max.x) / 2.f;
  const bool flag = (rp.x < mid && trackMovementLast == 1) ||
                    (rp.x > mid && trackMovementLast == -1) || rp.x == mid;
  float capsuleCenterZ = rp.z;
  if (eng::CapsuleCollider* cap = characterCollider.get())
    capsuleCenterZ = cap->bounds().center().z;
  const bool flag2 = capsuleCenterZ < o.min.z;
  const bool flag3 = z.z == HL::Before && flag && !flag2;
  eng::Log::info(name + " - flag:" + boolText(flag) + " flag2:" + boolText(flag2) +
                 " flag3:" + boolText(flag3));

  if (flag3 && name == "movingMesh") {
    if (eng::GameObject* figure = obstacle->findChild("movingMesh/obstacle"))
      if (auto* a = figure->getComponent<eng::Animator>()) a->play("epicdance", 0, 0.f);
    DoStumble(obstacle, SL::FrontMiddle);
  }
  if (flag3 || z.z == HL::ZMiddle) {
    if (trackMovementLast != 0) eng::Log::info(" fixlane");
    if (z.x == HL::Right) {
      int push = (name == "hangBridge 1" && trackMovementLast == 1) ? -1 : 1;
      doChangeLane(push, laneChangeTime);
      eng::Log::info(name + " Right Side");
      DoStumble(obstacle, SL::RightSide);
    } else if (z.x == HL::Left) {
      doChangeLane(-1, laneChangeTime);
      eng::Log::info(name + " Left Side");
      DoStumble(obstacle, SL::LeftSide);
    }
    return;
  }
  if (z.x == HL::XMiddle || trackMovementLast == 0) {
    if (z.z != HL::Before) return;
    if (z.y == HL::Upper) {
      eng::Log::info(name + " Front Upper");
      DoStumble(obstacle, SL::FrontUpper);
    } else if (z.y == HL::YMiddle) {
      eng::Log::info(name + " Front Middle");
      DoStumble(obstacle, SL::FrontMiddle);
    } else {
      eng::Log::info(name + " Front Lower");
      DoStumble(obstacle, SL::FrontLower);
    }
    return;
  }
  // A clipped front corner pushes the runner out to that side, as the back corners do: left
  // where it stands, the runner would press on into the obstacle's face and stay stuck there.
  if (z.x == HL::Left && z.z == HL::Before) {
    doChangeLane(-1, laneChangeTime);
    eng::Log::info(name + " Front Left Corner");
    DoStumble(obstacle, SL::FrontLeftCorner);
  } else if (z.x == HL::Right && z.z == HL::Before) {
    doChangeLane(1, laneChangeTime);
    eng::Log::info(name + " Front Right Corner");
    DoStumble(obstacle, SL::FrontRightCorner);
  } else if (z.x == HL::Left && z.z == HL::After) {
    doChangeLane(-1, laneChangeTime);
    eng::Log::info(name + " Back Left Corner");
    DoStumble(obstacle, SL::BackLeftCorner);
  } else if (z.x == HL::Right && z.z == HL::After) {
    doChangeLane(1, laneChangeTime);
    eng::Log::info(name + " Back Right Corner");
    DoStumble(obstacle, SL::BackRightCorner);
  }
}

void Controller::OnCharacterColliderExit(eng::Collider* collider) {
  if (!collider || collider->gameObject()->tag() != "duckPlace") return;
  if (CameraController* cam = CameraController::Instance())
    cam->duckCamera(CameraController::DuckState::duckOver);
}

void Controller::DoStumble(eng::GameObject* obstacle, StumbleLocation location) {
  GameGlobals* g = GameGlobals::Instance();
  if (!g || !g->isInGamePlay()) return;
  CameraController* cam = CameraController::Instance();
  if (eng::Prefs::getInt("tutorial", 0) == 0) {
    // Hidden and waiting to be put back, the runner can fail no further.
    if (downInTutorial()) return;
    eng::GameObject* p = player.get();
    tutorialLastZ = p ? p->transform().position().z : 0.f;
    doAnEffect(EffetcType::DeathPuff);
    if (eng::GameObject* model = g->playerController.get()) model->setActive(false);
    play("PlayerStumple");
    eng::Vibration::pulse(kStumbleVibrationMs);
    play("PlayerOuch4");
    stop("PlayerFootSteps");
    if (cam) cam->Shake();
    runner_sounds::playDelayed("UIError", 0.5f);
    if (g->isInGamePlay()) tutorialRestart_ = startRoutine(tutorialRestart());
    if (TutorialController* t = TutorialController::Instance()) {
      t->hideMessagePanel();
      t->hideHand();
      t->showMessage("Let's try it again !", 1.f);
      t->runnerDown = downInTutorial();
    }
    return;
  }
  if ((location == SL::LeftTrackBorder || location == SL::RightTrackBorder) &&
      disableStumpleOnTrackBorders)
    return;
  // Outside the villain chase every stumble is survivable unless it is head-on.
  const CriticalModeController* chase = CriticalModeController::Instance();
  const bool chaseOnEnter = chase && chase->currentState == CriticalModeState::onEnter;
  if (cam) cam->Shake();
  playVillainAnimation("run");
  if (!chaseOnEnter) {
    invokeStumble();
    play("PlayerStumple");
    eng::Vibration::pulse(kStumbleVibrationMs);
    runner_sounds::randomOuch();
    doAnEffect(EffetcType::StumplePuff);
    if (location != SL::FrontLower && location != SL::FrontMiddle && location != SL::FrontUpper)
      return;
  }
  doAnEffect(EffetcType::DeathPuff);
  if (eng::GameObject* p = player.get())
    if (eng::GameObject* model = p->findChild("playerController")) {
      model->transform().setLocalPosition({0, 2, 0});
      model->transform().teleported();
    }
  play("PlayerOuch4");
  play("PlayerDeath");
  eng::Vibration::pulse(kCrashVibrationMs);
  if (eng::GameObject* sh = shield()) sh->setActive(false);
  runEnd = chaseOnEnter ? RunEnd::Caught : RunEnd::Crashed;
  doGameOver(obstacle);
}

eng::Routine Controller::tutorialRestart() {
  // Time spent paused does not count: a pause must not use up the wait and leave the runner
  // hidden where it failed.
  const float due = runClock() + 4.f;
  co_await eng::WaitForSeconds{4.f};
  while (runClock() < due - 1e-4f) co_await eng::WaitForSeconds{due - runClock()};
  GameGlobals* g = GameGlobals::Instance();
  if (!g || !g->isInGamePlay()) co_return;
  // Done waiting: the reset below is this run's own and must not stop this routine.
  tutorialRestart_ = {};
  if (TutorialController* t = TutorialController::Instance()) t->runnerDown = false;
  Reset();
  if (Achievements* a = Achievements::Instance()) a->Reset();
  if (CameraController* cam = CameraController::Instance()) cam->Reset();
  if (eng::GameObject* p = player.get()) {
    p->transform().setPosition({0, 0, tutorialLastZ - 150.f});
    p->transform().teleported();
    playerZ = tutorialLastZ - 150.f;
    p->setActive(true);
  }
  // Reset dressed the runner in a fresh copy of its character; without a shop to copy from it
  // still wears the model hidden at the failure, which must be seen (and collide) again.
  if (eng::GameObject* model = g->playerController.get(); model && !model->activeSelf())
    model->setActive(true);
  tutorialLastZ = 0;
  playRunnerState("run");
  play("PlayerFootSteps");
}

// Raises isGameOver before the listeners run, so later contacts and the fall check are ignored
// from here on. The obstacle may be null; then no enemy reacts.
void Controller::doGameOver(eng::GameObject* crashedObstacle) {
  isGameOver = true;
  invokeGameOver();
  // The crash hands over the struck collider's holder, which is the enemy itself; a collider
  // object handed over directly names its enemy through its parent.
  if (!crashedObstacle) return;
  eng::Transform* parent = crashedObstacle->transform().parent();
  for (eng::GameObject* o : {crashedObstacle, parent ? parent->gameObject() : nullptr}) {
    TrackObject* t = o ? o->getComponent<TrackObject>() : nullptr;
    // Both the group and the component are required. The search stops at the first match, so the
    // enemy reacts once even if its parent would qualify too.
    if (!t || t->objectGroup != TrackObject::ObjectGroup::CharacterObstacles) continue;
    if (CharacterObstacle* enemy = o->getComponent<CharacterObstacle>()) {
      enemy->onCharacterHit();
      return;
    }
  }
}

void Controller::invokeGameOver() {
  ++gameOverCount;
  onGameOver.invoke();
}

void Controller::invokeStumble() {
  ++stumbleCount;
  onStumple.invoke();
}

// Catches the endings that no collision reports: a run whose timeEplased has passed 5, and a fall
// below y -10.
void Controller::checkoff() {
  GameGlobals* g = GameGlobals::Instance();
  const bool inPlay = g && (g->isInCriticalMode() || g->isInGamePlay());
  if (inPlay && timeEplased > 5.f) {
    // A cause that is already recorded, such as Crashed, is kept.
    if (runEnd == RunEnd::None) runEnd = RunEnd::Stuck;
    invokeGameOver();
  }
  eng::GameObject* p = player.get();
  if (p && p->transform().position().y < -10.f && !onGameOver.empty() && !isGameOver) {
    if (runEnd == RunEnd::None) runEnd = RunEnd::Fell;
    invokeGameOver();
    // Keeps the fall from being reported again at the next check a second later.
    isGameOver = true;
  }
}

// The wait runs as a routine of the runner, not of the object being woken, which is inactive
// meanwhile.
void Controller::MyFunction(eng::GameObject* status, float delayTime) {
  startRoutine(activateLater(status, delayTime));
}

// The object is held as a weak reference across the wait, so if it is destroyed in the meantime
// nothing is activated.
eng::Routine Controller::activateLater(eng::Ref<eng::GameObject> status, float delayTime) {
  co_await eng::WaitForSeconds{delayTime};
  if (eng::GameObject* s = status.get()) s->setActive(true);
}

eng::Routine Controller::activateWhenPassed(eng::Ref<eng::GameObject> obstacle, float delayTime,
                                            float endZ) {
  const glm::vec3 placed = obstacle ? obstacle->transform().position() : glm::vec3(0.f);
  co_await eng::WaitForSeconds{delayTime};
  for (;;) {
    eng::GameObject* o = obstacle.get();
    // Taken back by its pool meanwhile (its piece recycled, the run reset): the pool has it.
    if (!o || o->transform().position() != placed) co_return;
    eng::GameObject* p = player.get();
    const float z = p ? p->transform().position().z : 0.f;
    // Past it, or gone back to a new run's start far behind it.
    if (z > endZ + kPassedMargin || z < placed.z - kPassedMargin * 20.f) break;
    co_await eng::NextFrame{};
  }
  if (eng::GameObject* o = obstacle.get()) o->setActive(true);
}

// Undoes the last lane move by forcing the opposite one over half a second.
void Controller::tora() { ForceChangeTrack(-trackMovementLast, 0.5f); }

void Controller::discol() {
  if (eng::GameObject* sh = shield()) sh->setActive(false);
}

// Returns an empty string for a null obstacle or one without a TrackObject.
std::string Controller::getObstacleTrackObjectID(eng::GameObject* obstalce) const {
  TrackObject* t = obstalce ? obstalce->getComponent<TrackObject>() : nullptr;
  return t ? t->ID : std::string();
}
