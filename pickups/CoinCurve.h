#pragma once
// A coin arc: coins along the flight of the runner's jump at the current speed, its apex
// over the obstacle to jump. While placed it re-lays itself out now and then, so an arc
// laid at one speed follows the runner's later speed.
#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class CoinCurve : public eng::Component {
 public:
  // Physics steps counted between two re-layouts.
  static constexpr int kRefreshSteps = 2000;

  float coinSpacing = 7.f;
  // The obstacle to jump: its local z marks the middle of the arc.
  eng::Ref<eng::GameObject> offsetObject;
  int coinCount = 0;
  std::vector<eng::Ref<eng::GameObject>> coins;
  // Path control points in local space (empty while not laid out).
  std::vector<glm::vec3> arc;
  int lastAddedIndex = 0;
  bool isActive = false;
  int refreshTime = 0;

  void fixedUpdate() override;

  // Lays the arc out and keeps it laid out.
  void doActive();
  // Hands every coin back to the pool.
  void doDeactive();
  // Borrows coins along the jump at the runner's current speed.
  void createArc();
  // Counts a physics step; every kRefreshSteps + 1 steps moves the coins onto the current jump.
  void updateArc();
  // Borrows one coin and places it at a local point; false when the pool had none.
  bool insetCoin(const glm::vec3& point);

  static void describe(eng::TypeBuilder<CoinCurve>& b);

 private:
  // Jump length at the runner's current speed plus 2, moves the formation so that the
  // apex is over offsetObject and writes the path. False without a usable runner.
  bool shapeArc(float& arcLength);
};
