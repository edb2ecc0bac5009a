#pragma once
// A game state: a scene object whose event list runs when the state is executed;
// executing records the state's name (or its returnToState's) as the current state.
#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/TypeRegistry.h"

class GameState : public eng::Component {
 public:
  eng::EventList Events;
  bool executeOnStart = false;
  float executeDelay = 0.f;
  eng::Ref<GameState> returnToState;

  void start() override;
  // Executes after executeDelay seconds when that is above 0, else now.
  void ExecuteAll();
  // Runs the event list, then records the state's name.
  void Execute();
  // Drops an execution still waiting for its delay.
  void Cancel() { cancelInvoke("Execute"); }

  static void describe(eng::TypeBuilder<GameState>& b);
};
