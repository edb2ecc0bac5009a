#pragma once
// The pickup side of a power-up, letter or fruit: collected when the runner touches its
// "powerup" trigger, it goes back to the pool and tells the controller what was taken.
#include "base/TrackObject.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class Powerup : public eng::Component {
 public:
  // What a phone's vibration gives a pickup (milliseconds); coins give none, they come in rows.
  static constexpr int kPickupVibrationMs = 30;

  eng::Ref<TrackObject> trackObject;  // found on the own object at creation

  void awake() override;
  // Parks the pickup, plays the pickup sound and effect and hands it to the controller.
  void pickUp();

  static void describe(eng::TypeBuilder<Powerup>& b);
};
