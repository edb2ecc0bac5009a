#pragma once
// A single pooled coin: collected when the runner (or the magnet) touches its "powerup"
// trigger. It stays borrowed by its formation until the formation hands it back.
#include "platform/core/Component.h"
#include "platform/core/PerEngine.h"
#include "platform/core/TypeRegistry.h"

class Coin : public eng::Component {
 public:
  // Pitch of the next pickup sound; 0 plays at pitch 1. Formations set it when they place the coin.
  float audioPitch = 0.f;

  // Parks the coin, adds one coin to the run and plays the pickup sound. A coin that is not on
  // the track (the sky bonus field) is switched off where it is instead.
  void pickUp();
  // Takes the coin off the track as a pickup does, uncounted and silent (a coin the magnet was
  // still pulling when its run ended).
  void putAway();
  // Pickups since the program started, counted or not (a check compares them with the run's
  // coins).
  static int pickedUp() { return pickUps_; }
  // Switches the coin's trigger back on (the magnet turns it off while it pulls the coin).
  static void restoreTrigger(eng::GameObject& coin);

  static void describe(eng::TypeBuilder<Coin>& b);

 private:
  static inline int pickUps_ = 0;
  static inline eng::PerEngine pickUps_Kept_{pickUps_};
};
