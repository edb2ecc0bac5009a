// houserot turns the houses of a row each a random quarter turn.
#pragma once
// A row of houses that do not all face the same way: at start each child gets a yaw of 0, 90,
// 180 or 270 degrees at random, keeping its pitch and roll.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class houserot : public eng::Component {
 public:
  void start() override;

  static void describe(eng::TypeBuilder<houserot>&) {}
};
