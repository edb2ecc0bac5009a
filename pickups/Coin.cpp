#include "pickups/Coin.h"

#include "audio/AudioController.h"
#include "base/EffetcType.h"
#include "pickups/coins.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "runner/Controller.h"
#include "scoring/Achievements.h"
#include "track/TrackGenerator.h"

namespace {
bool isUnder(const eng::Transform& t, const eng::GameObject* ancestor) {
  for (const eng::Transform* p = t.parent(); p && ancestor; p = p->parent())
    if (p->gameObject() == ancestor) return true;
  return false;
}
}  // namespace

void Coin::restoreTrigger(eng::GameObject& coin) {
  if (eng::GameObject* trigger = coin.findChild("trigger"))
    if (eng::Collider* c = trigger->getComponent<eng::Collider>()) c->setEnabled(true);
}

void Coin::putAway() {
  restoreTrigger(*gameObject());
  coins* skyField = coins::Instance();
  if (skyField && isUnder(transform(), skyField->parentcoins.get())) {
    // A coin of the sky bonus field is no pool copy: it goes out where it is, and the next
    // field clears it away.
    gameObject()->setActive(false);
  } else if (TrackGenerator* gen = TrackGenerator::Instance()) {
    // Parked but not released: the formation still owns the coin until it is recycled.
    if (eng::GameObject* root = gen->trackObjectsRoot.get())
      transform().setParent(&root->transform(), true);
    transform().setPosition(gen->rootPos);
  }
}

void Coin::pickUp() {
  ++pickUps_;
  putAway();
  if (Achievements* a = Achievements::Instance()) a->increasePoints(1);
  if (Controller* runner = Controller::Instance()) runner->doAnEffect(EffetcType::PointPickup);
  if (AudioController* audio = AudioController::Instance())
    audio->playSoundPitched("PowerupCoin", audioPitch > 0.f ? audioPitch : 1.f);
  audioPitch = 0.f;
}

void Coin::describe(eng::TypeBuilder<Coin>& b) {
  b.field<&Coin::audioPitch>("audioPitch").op<&Coin::pickUp>("pickUp");
}
