#pragma once
// A coin line: coins borrowed from the single-coin pool and laid along a straight or bent
// path of `length` ahead of the formation, evenly in the path's parameter.
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class CoinLine : public eng::Component {
 public:
  enum class CoinLineRefraction : int32_t {
    None = 0,
    LeftStraight = 1,
    RightStraight = 2,
    LeftCurved = 3,
    RightCurved = 4
  };

  float length = 100.f;
  float coinSpacing = 15.f;
  // Path intervals; the line holds coinCount + 1 coins.
  int coinCount = 0;
  CoinLineRefraction coinLineRefraction = CoinLineRefraction::None;
  // Borrowed coins in path order.
  std::vector<eng::Ref<eng::GameObject>> coins;
  // Path control points in the formation's local space (empty while not laid out).
  std::vector<glm::vec3> arc;
  int lastAddedIndex = 0;

  // Lays the coins out from length, coinSpacing and coinLineRefraction.
  void doActive();
  // Hands every coin back to the pool.
  void doDeactive();
  // Borrows one coin and places it at a local point; false when the pool had none.
  bool insetCoin(const glm::vec3& point);

  static void describe(eng::TypeBuilder<CoinLine>& b);

 private:
  void fillArc();
};

template <>
struct eng::EnumNames<CoinLine::CoinLineRefraction> {
  static const std::vector<std::pair<CoinLine::CoinLineRefraction, const char*>>& list();
};
