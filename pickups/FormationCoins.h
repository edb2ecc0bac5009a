#pragma once
// What coin lines and coin arcs share: borrowing single coins from the track pool,
// handing them back, and counting path intervals.
#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"

namespace eng {
class GameObject;
}

class FormationCoins {
 public:
  // Takes a free single coin from the pool and puts it at the local `point` of `formation`,
  // its mesh turned 35 degrees per coin already `placed` and spinning. Null when the pool has
  // none or the game has no track generator.
  static eng::GameObject* borrow(eng::GameObject& formation, const glm::vec3& point, size_t placed);
  // Hands every coin back: free, parked at rootPos under the pool root, trigger enabled,
  // spin stopped, inactive. The list is emptied.
  static void giveBack(std::vector<eng::Ref<eng::GameObject>>& coins);
  // Intervals of a path of `length` at `spacing`, halves to even. A spacing that is not
  // above 0 is reported (naming `type` on `formation`) and gives 0: a single coin.
  static int intervals(float length, float spacing, std::string_view type,
                       const eng::GameObject& formation);
  // Pitch of the coin at list position `index` of `count` intervals: 1 at the first, 1.4 at
  // the last.
  static float risingPitch(int count, int index);
};
