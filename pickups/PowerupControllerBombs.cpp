// The two bombs: the shield that takes one obstacle for the runner, and the sky bonus that
// lifts the runner and the camera to a coin field high above the track.
#include "pickups/PowerupController.h"
#include "pickups/coins.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "presentation/deyterolepta.h"
#include "runner/Controller.h"

using eng::GameObject;

namespace {
// Height of the sky bonus stage.
constexpr float kSkyHeight = 1000.f;
}  // namespace

void PowerupController::dobombcollected() {
  if (GameObject* p = player.get())
    if (GameObject* shield = p->findChild("playerController/Root/spiral2")) shield->setActive(true);
}

void PowerupController::dobomb1collected() {
  GameObject* p = player.get();
  Controller* runner = Controller::Instance();
  if (GameObject* stage = ena.get()) stage->setActive(true);
  const glm::vec3 at = p ? p->transform().position() : glm::vec3(0.f);
  eng::Log::info("PowerupController: sky bonus from (" + std::to_string(at.x) + ", " +
                 std::to_string(at.y) + ", " + std::to_string(at.z) + ")");
  arxx = glm::vec3(at.x, at.y, runner ? runner->playerZ : at.z);
  // Lifts, not flights: each is drawn up there from the first frame.
  if (GameObject* stage = ena.get()) {
    stage->transform().setPosition({0.f, kSkyHeight, at.z});
    stage->transform().teleported();
  }
  if (p) {
    p->transform().setPosition({at.x, kSkyHeight, at.z});
    p->transform().teleported();
  }
  if (deyterolepta* countdown = deyterolepta::Instance()) countdown->playy();
  if (GameObject* track = dyo.get()) track->setActive(false);
  if (coins* field = coins::Instance()) field->coi();
  if (GameObject* c = cam.get()) {
    // The camera goes up with the runner and stays where it was above it: a camera that climbs
    // to its height from the runner's feet shows the runner small under the countdown.
    arxxcam = c->transform().position();
    c->transform().setPosition(arxxcam + glm::vec3(0.f, kSkyHeight - at.y, 0.f));
    c->transform().teleported();
  }
}

bool PowerupController::inSkyBonus() const {
  const GameObject* track = dyo.get();
  const GameObject* stage = ena.get();
  const deyterolepta* countdown = deyterolepta::Instance();
  return (track && !track->activeSelf()) || (stage && stage->activeSelf()) ||
         (countdown && countdown->isCounting());
}

void PowerupController::leaveSkyBonus() {
  if (!inSkyBonus()) return;
  if (deyterolepta* countdown = deyterolepta::Instance()) countdown->cancel();
  if (GameObject* track = dyo.get()) track->setActive(true);
  if (GameObject* stage = ena.get()) stage->setActive(false);
  if (GameObject* stage = tria.get()) stage->setActive(false);
  if (GameObject* c = cam.get()) {
    c->transform().setPosition(arxxcam);
    c->transform().teleported();
  }
}
