#pragma once
// A single pooled coin: collected when the runner (or the magnet) touches its "powerup"
// trigger. It stays borrowed by its formation until the formation hands it back.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class Coin : public eng::Component {
 public:
  // Pitch of the next pickup sound; 0 plays at pitch 1. Formations set it when they place the coin.
  float audioPitch = 0.f;

  // Parks the coin, adds one coin to the run and plays the pickup sound.
  void pickUp();

  static void describe(eng::TypeBuilder<Coin>& b);
};
