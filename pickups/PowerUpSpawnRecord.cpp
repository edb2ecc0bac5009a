/*
 * Counts the placement requests for one pickup type and lets a single one through per cycle, at a
 * randomly drawn turn.
 */
#include "pickups/PowerUpSpawnRecord.h"

#include "base/TrackRandom.h"

// With spawnAt 1 the first request is refused, the second let through, the third refused and a new
// turn drawn: a cycle takes spawnAt + 2 requests.
void PowerUp::peak() {
  if (counter == spawnAt) {
    canSpawn = true;
    ++counter;
  } else if (counter > spawnAt) {
    canSpawn = false;
    redraw();
  } else {
    canSpawn = false;
    ++counter;
  }
}

void PowerUp::redraw() {
  // An empty range (a scene record with maxSpawn <= minSpawn) gives the lower bound.
  spawnAt = TrackRandom::stream().range(minSpawn, maxSpawn);
  counter = 0;
}

const std::vector<std::pair<PowerUpType, const char*>>& eng::EnumNames<PowerUpType>::list() {
  static const std::vector<std::pair<PowerUpType, const char*>> names = {
      {PowerUpType::Letter, "Letter"},
      {PowerUpType::Vacuum, "Vacuum"},
      {PowerUpType::Fruit, "Fruit"},
      {PowerUpType::Bomb, "Bomb"},
      {PowerUpType::Bomb1, "Bomb1"}};
  return names;
}
