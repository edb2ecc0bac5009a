#pragma once
// One spawn record of the power-up controller: when the next pickup of its type may appear,
// and whether that power-up is running.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/FieldCodec.h"

// The kinds the controller governs; stored as a 32-bit integer.
enum class PowerUpType : int32_t { Letter = 0, Vacuum = 1, Fruit = 2, Bomb = 3, Bomb1 = 4 };

class PowerUp {
 public:
  PowerUpType powerUpType = PowerUpType::Letter;
  float duration = 0.f;  // seconds the power-up lasts once picked up
  int minSpawn = 0;      // inclusive lower bound of the spawn turn
  int maxSpawn = 0;      // exclusive upper bound of the spawn turn
  int spawnAt = 0;
  int counter = 0;
  bool canSpawn = false;
  bool active = false;

  // One placement request: lets through the request at turn spawnAt, then refuses and redraws.
  void peak();
  // Draws a new spawn turn in [minSpawn, maxSpawn) and restarts the count.
  void redraw();
};

template <>
struct eng::EnumNames<PowerUpType> {
  static const std::vector<std::pair<PowerUpType, const char*>>& list();
};

template <>
struct eng::StructFields<PowerUp> {
  static void describe(eng::StructBuilder<PowerUp>& b) {
    b.field<&PowerUp::powerUpType>("powerUpType")
        .field<&PowerUp::duration>("duration")
        .field<&PowerUp::minSpawn>("minSpawn")
        .field<&PowerUp::maxSpawn>("maxSpawn")
        .field<&PowerUp::spawnAt>("spawnAt")
        .field<&PowerUp::counter>("counter")
        .field<&PowerUp::canSpawn>("canSpawn")
        .field<&PowerUp::active>("active");
  }
};
