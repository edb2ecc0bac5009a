#include "obstacles/MovingObstacle.h"

#include <algorithm>
#include <cmath>

#include "base/TrackRandom.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/Prefs.h"
#include "platform/random/Random.h"
#include "runner/Controller.h"

using Kind = MovingObstacle::movingObstacleTypes;

const std::vector<std::pair<Kind, const char*>>& eng::EnumNames<Kind>::list() {
  static const std::vector<std::pair<Kind, const char*>> l = {{Kind::Trail, "Trail"},
                                                              {Kind::Single, "Single"}};
  return l;
}

void MovingObstacle::awake() {
  // Every obstacle is made while the pools fill, before any is placed: the list starts afresh.
  activeMovingObstacles.clear();
  resumeMotionDistance = 190.f;
  eng::GameObject* player = gameObject()->engine()->find("Player");
  playerController = player ? player->getComponent<eng::CharacterMover>() : nullptr;
  eng::GameObject* part = gameObject()->findChild("movingMesh");
  if (!part) return;
  audioSrc = part->getComponent<eng::AudioSource>();
  train = part;
  // Out of sight until placed.
  part->transform().setLocalPosition({0.f, -200.f, 0.f});
  setEnabled(false);
  if (eng::GameObject* figure = gameObject()->findChild("movingMesh/obstacle")) {
    obstacleAnimator = figure->getComponent<eng::Animator>();
    if (eng::Animator* a = obstacleAnimator.get()) a->setEnabled(false);
  }
}

float MovingObstacle::runnerZ() {
  eng::CharacterMover* m = playerController.get();
  return m ? m->transform().position().z : 0.f;
}

float MovingObstacle::runnerStepZ() {
  const Controller* runner = Controller::Instance();
  return runner ? runner->stepStartZ() : runnerZ();
}

bool MovingObstacle::soundOn() { return eng::Prefs::getInt("audio", 1) == 1; }

void MovingObstacle::doActive() {
  if (!lockSpeed) speed = TrackRandom::stream().range(1.f, 2.f);
  activeMovingObstacles.push_back(this);
  setEnabled(true);
  resumeMotion = false;
  placedInStep_ = false;
  if (eng::GameObject* part = train.get())
    part->transform().setLocalPosition({0.f, 0.f, speed * (transform().position().z - runnerZ())});
  if (eng::Animator* a = obstacleAnimator.get()) {
    a->setEnabled(true);
    a->Play("Run");
  }
  eng::AudioSource* src = audioSrc.get();
  if (src && soundOn()) {
    src->setVolume(0.f);
    src->setPitch(eng::Random::range(0.8f, 1.1f));
    // Start somewhere before where the clip was left so that neighbours do not sound in step.
    const float at = src->time();
    src->setTime(at > 0.f ? eng::Random::range(0.f, at) : 0.f);
    src->play();
  }
}

void MovingObstacle::update() {
  eng::GameObject* mesh = train.get();
  if (!mesh) return;
  eng::Transform* part = &mesh->transform();
  eng::AudioSource* src = audioSrc.get();
  if (resumeMotion) {
    const Controller* runner = Controller::Instance();
    const float v = runner ? runner->currentLevelSpeed : 0.f;
    part->translate(-glm::vec3(0.f, 0.f, 1.f) * eng::Time::deltaTime() * v * speed);
    // Fades by 0.18 a second (0.003 a frame at 60 frames a second), at any frame rate.
    if (src && src->volume > 0.f)
      src->setVolume(std::max(0.f, src->volume - 0.18f * eng::Time::deltaTime()));
    return;
  }
  const float offset = speed * (transform().position().z - runnerZ());
  if (src) src->setVolume(std::max(0.f, 1.f - std::fabs(offset / 100.f)));
  // Placed once in the frame it was activated in, when its piece has been laid where it goes
  // (a piece is filled before it is moved into place); the steps place it from then on.
  if (!placedInStep_) part->setPosition(transform().transformPoint({0.f, 0.f, offset}));
}

void MovingObstacle::fixedUpdate() {
  // Ahead of the anchor by speed times the runner's distance from it: the part closes in at
  // speed times the runner's pace, passes the anchor with the runner and stops when it stops.
  // Placed in the physics steps, as the runner is moved: drawn between steps like the runner,
  // and where the runner's last step left it when the step's contacts are found.
  eng::GameObject* mesh = train.get();
  if (!mesh || resumeMotion) return;
  const float offset = speed * (transform().position().z - runnerStepZ());
  mesh->transform().setPosition(transform().transformPoint({0.f, 0.f, offset}));
  placedInStep_ = true;
}

void MovingObstacle::doDeactive() {
  if (eng::Animator* a = obstacleAnimator.get()) a->setEnabled(false);
  std::erase_if(activeMovingObstacles,
                [this](const eng::Ref<MovingObstacle>& r) { return r.get() == this || !r; });
  setEnabled(false);
}

void MovingObstacle::handlePause(bool isPaused) {
  eng::AudioSource* src = audioSrc.get();
  if (isPaused) {
    playAnimation("Idle_Look");
    if (src) src->stop();
    return;
  }
  playAnimation("Run");
  if (!src) return;
  if (soundOn())
    src->play();
  else
    src->stop();
}

void MovingObstacle::handlePauseAll(bool isPaused) {
  // A copy: nothing here changes the list, but a destroyed obstacle reads null.
  const std::vector<eng::Ref<MovingObstacle>> active = activeMovingObstacles;
  for (const eng::Ref<MovingObstacle>& r : active)
    if (MovingObstacle* o = r.get()) o->handlePause(isPaused);
}

void MovingObstacle::ActivateResumeMotion() {
  const float z = runnerZ();
  for (const eng::Ref<MovingObstacle>& r : activeMovingObstacles) {
    MovingObstacle* o = r.get();
    if (!o) continue;
    eng::GameObject* part = o->gameObject()->findChild("movingMesh");
    if (!part) continue;
    // The front of the part: its collider's near face, or its place when it has none.
    const eng::Collider* c = part->getComponent<eng::Collider>();
    const float front = c ? c->bounds().min.z : part->transform().position().z;
    if (front - z < resumeMotionDistance) o->resumeMotion = true;
  }
}

void MovingObstacle::playAnimation(std::string anim) {
  if (type != Kind::Single) return;
  eng::GameObject* figure = gameObject()->findChild("movingMesh/obstacle");
  eng::Animator* a = figure ? figure->getComponent<eng::Animator>() : nullptr;
  if (a) a->play(anim, -1, 0.f);
}

void MovingObstacle::describe(eng::TypeBuilder<MovingObstacle>& b) {
  b.field<&MovingObstacle::speed>("speed")
      .field<&MovingObstacle::lockSpeed>("lockSpeed")
      .field<&MovingObstacle::type>("obstacleType")  // "type" names the component in scene files
      .field<&MovingObstacle::trainCount>("trainCount")
      .field<&MovingObstacle::train>("train")
      .field<&MovingObstacle::resumeMotion>("resumeMotion")
      .op<&MovingObstacle::doActive>("doActive")
      .op<&MovingObstacle::doDeactive>("doDeactive")
      .op<&MovingObstacle::handlePause>("handlePause")
      .op<&MovingObstacle::playAnimation>("playAnimation");
}
