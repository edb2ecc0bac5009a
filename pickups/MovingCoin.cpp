#include "pickups/MovingCoin.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "runner/Controller.h"

void MovingCoin::awake() {
  // Every new line starts the shared list afresh.
  activeCoins.clear();
  resumeMotionDistance = 190.f;
  eng::GameObject* player = gameObject()->engine()->find("Player");
  playerController = player ? player->getComponent<eng::CharacterMover>() : nullptr;
  if (!playerController)
    eng::Log::warn("MovingCoin on \"" + gameObject()->name() +
                   "\": no CharacterMover on an object named \"Player\"; the line moves as if the "
                   "runner stood at z 0");
  setEnabled(false);
}

float MovingCoin::runnerZ() {
  eng::CharacterMover* m = playerController.get();
  return m ? m->transform().position().z : 0.f;
}

void MovingCoin::doActive() {
  activeCoins.push_back(this);
  setEnabled(true);
  resumeMotion = false;
  placedInStep_ = false;
  if (eng::GameObject* part = gameObject()->findChild("movingMesh")) {
    coin = part;
    part->transform().setLocalPosition({0.f, 0.f, (transform().position().z - runnerZ()) * speed});
  }
}

void MovingCoin::update() {
  eng::GameObject* part = coin.get();
  if (!part) return;
  if (resumeMotion) {
    const Controller* runner = Controller::Instance();
    const float v = runner ? runner->currentLevelSpeed : 0.f;
    part->transform().translate(-glm::vec3(0.f, 0.f, 1.f) * eng::Time::deltaTime() * v * speed);
    return;
  }
  // Placed once in the frame it was activated in, when its piece has been laid where it goes
  // (a piece is filled before it is moved into place); the steps place it from then on.
  if (!placedInStep_) place(runnerZ());
}

void MovingCoin::place(float runnerAt) {
  // Ahead of the formation by speed times the runner's distance from it: the part closes in
  // at speed times the runner's pace and meets the runner at the formation's place.
  const float ahead = speed * (transform().position().z - runnerAt);
  if (eng::GameObject* part = coin.get())
    part->transform().setPosition(transform().transformPoint({0.f, 0.f, ahead}));
}

void MovingCoin::fixedUpdate() {
  if (!coin.get() || resumeMotion) return;
  // Placed in the physics steps, as the runner is moved (drawn between steps like the runner),
  // from where the runner's last step left it.
  const Controller* runner = Controller::Instance();
  place(runner ? runner->stepStartZ() : runnerZ());
  placedInStep_ = true;
}

void MovingCoin::doDeactive() {
  std::erase_if(activeCoins,
                [this](const eng::Ref<MovingCoin>& r) { return r.get() == this || !r; });
  setEnabled(false);
}

void MovingCoin::ActivateResumeMotion() {
  const float z = runnerZ();
  for (const eng::Ref<MovingCoin>& r : activeCoins) {
    MovingCoin* line = r.get();
    if (!line) continue;
    eng::GameObject* part = line->gameObject()->findChild("movingMesh");
    if (!part) continue;
    // The front of the part: its collider's near face, or its place when it has none.
    const eng::Collider* c = part->getComponent<eng::Collider>();
    const float front = c ? c->bounds().min.z : part->transform().position().z;
    if (front - z < resumeMotionDistance) line->resumeMotion = true;
  }
}

void MovingCoin::describe(eng::TypeBuilder<MovingCoin>& b) {
  b.field<&MovingCoin::speed>("speed")
      .field<&MovingCoin::coin>("coin")
      .field<&MovingCoin::resumeMotion>("resumeMotion")
      .op<&MovingCoin::doActive>("doActive")
      .op<&MovingCoin::doDeactive>("doDeactive");
}
