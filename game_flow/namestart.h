// namestart runs one game state when its object starts.
#pragma once
// Executes one game state when it starts.
#include "base/GameState.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class namestart : public eng::Component {
 public:
  eng::Ref<GameState> startState;  // "start" in scene files

  void start() override;
  static void describe(eng::TypeBuilder<namestart>& b) { b.field<&namestart::startState>("start"); }
};
