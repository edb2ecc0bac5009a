/*
 * A collected pickup leaves the track before it takes effect: pickUp moves it under the
 * generator's root, switches it off, gives the feedback and last calls the one PowerupController
 * method that fits the TrackObject's type. The TrackObject is looked up in awake, or in pickUp if
 * that comes first. Without a controller or a TrackObject the pickup still vanishes with its
 * sound, but grants nothing.
 */
#include "pickups/PowerupPickup.h"

#include "audio/AudioController.h"
#include "base/EffetcType.h"
#include "pickups/PowerupController.h"
#include "platform/core/GameObject.h"
#include "platform/input/Vibration.h"
#include "runner/Controller.h"
#include "track/TrackGenerator.h"

void Powerup::awake() { trackObject = gameObject()->getComponent<TrackObject>(); }

void Powerup::pickUp() {
  // A pooled copy that was never active has not run its creation yet.
  if (!trackObject) trackObject = gameObject()->getComponent<TrackObject>();
  TrackObject* to = trackObject.get();
  if (TrackGenerator* gen = TrackGenerator::Instance()) {
    if (eng::GameObject* root = gen->trackObjectsRoot.get())
      transform().setParent(&root->transform(), true);
    // Set after the parent changes, in world space, so the pickup ends at rootPos even when there
    // is no root to hang it on.
    transform().setPosition(gen->rootPos);
  }
  if (to) to->positioned = false;
  gameObject()->setActive(false);

  if (AudioController* audio = AudioController::Instance()) audio->playSound("PowerupPoof", false);
  eng::Vibration::pulse(kPickupVibrationMs);
  if (Controller* runner = Controller::Instance()) runner->doAnEffect(EffetcType::PowerupPickUp);

  PowerupController* pc = PowerupController::Instance();
  if (!pc || !to) return;
  using Type = TrackObject::ObjectType;
  switch (to->objectType) {
    case Type::PowerupVacuum:
      pc->doVacuumCollected();
      break;
    case Type::PowerupBomb:
      pc->dobombcollected();
      break;
    case Type::PowerupBomb1:
      pc->dobomb1collected();
      break;
    case Type::PickableLetter:
      pc->doLetterCollected();
      break;
    case Type::PickableFruit:
      pc->doFruitCollected();
      break;
    default:
      break;
  }
}

void Powerup::describe(eng::TypeBuilder<Powerup>& b) {
  b.field<&Powerup::trackObject>("trackObject").op<&Powerup::pickUp>("pickUp");
}
