// EffetcController (so spelt) is one short visual effect: where it hangs and when it ends.
#include "runner/EffetcController.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

void EffetcController::describe(eng::TypeBuilder<EffetcController>& b) {
  b.field<&EffetcController::ID>("ID").field<&EffetcController::customDestroyTime>(
      "customDestroyTime");
}

void EffetcController::onEnable() {
  eng::Engine* e = gameObject()->engine();
  // Coin sparkles travel with the runner; the rest stay where they appeared.
  effetcsRoot = e->find(ID == "point" ? "Player" : "EffetcsRoot");
  if (eng::GameObject* root = effetcsRoot.get()) transform().setParent(&root->transform(), true);
  startRoutine(lifeTimer());
}

void EffetcController::keepIn(eng::GameObject* parked, eng::GameObject* source) {
  parked_ = parked;
  source_ = source;
}

eng::Routine EffetcController::lifeTimer() {
  co_await eng::WaitForSeconds{lifetime()};
  if (eng::GameObject* parked = parked_.get())
    transform().setParent(&parked->transform(), false);  // out of the scene until taken again
  else
    gameObject()->engine()->destroy(gameObject());
}
