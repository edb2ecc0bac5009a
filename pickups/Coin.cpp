#include "pickups/Coin.h"

#include "audio/AudioController.h"
#include "platform/core/GameObject.h"
#include "runner/Controller.h"
#include "runner/EffetcType.h"
#include "scoring/Achievements.h"
#include "track/TrackGenerator.h"

void Coin::pickUp() {
  // Parked but not released: the formation still owns the coin until it is recycled.
  if (TrackGenerator* gen = TrackGenerator::Instance()) {
    if (eng::GameObject* root = gen->trackObjectsRoot.get())
      transform().setParent(&root->transform(), true);
    transform().setPosition(gen->rootPos);
  }
  if (Achievements* a = Achievements::Instance()) a->increasePoints(1);
  if (Controller* runner = Controller::Instance()) runner->doAnEffect(EffetcType::PointPickup);
  if (AudioController* audio = AudioController::Instance())
    audio->playSoundPitched("PowerupCoin", audioPitch > 0.f ? audioPitch : 1.f);
  audioPitch = 0.f;
}

void Coin::describe(eng::TypeBuilder<Coin>& b) {
  b.field<&Coin::audioPitch>("audioPitch").op<&Coin::pickUp>("pickUp");
}
