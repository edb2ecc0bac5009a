/*
 * Runs a state's event list, at once or after a delay, and then publishes a state name in
 * GameGlobals.
 */
#include "base/GameState.h"

#include "base/GameGlobals.h"
#include "platform/core/GameObject.h"

void GameState::start() {
  GameGlobals::onStateStarted();
  // This runs the events alone and leaves currentGameState as it was.
  if (executeOnStart) Events.invoke();
}

void GameState::ExecuteAll() {
  if (executeDelay > 0)
    invoke("Execute", executeDelay);
  else
    Execute();
}

void GameState::Execute() {
  // The events still see the previous state's name; if one of them executes another state
  // immediately, this state's name is written last.
  Events.invoke();
  GameGlobals* g = GameGlobals::Instance();
  if (!g) return;
  if (GameState* r = returnToState.get())
    g->currentGameState = r->gameObject()->name();
  else
    g->currentGameState = gameObject()->name();
}

void GameState::describe(eng::TypeBuilder<GameState>& b) {
  b.field<&GameState::Events>("Events")
      .field<&GameState::executeOnStart>("executeOnStart")
      .field<&GameState::executeDelay>("executeDelay")
      .field<&GameState::returnToState>("returnToState")
      .op<&GameState::ExecuteAll>("ExecuteAll")
      .op<&GameState::Execute>("Execute")
      .op<&GameState::Cancel>("Cancel");
}
