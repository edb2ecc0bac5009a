// namestart runs one game state when its object starts.
#include "game_flow/namestart.h"

void namestart::start() {
  if (GameState* s = startState.get()) s->ExecuteAll();
}
