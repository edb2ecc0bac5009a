// dontdestroy keeps an object alive across scene loads.
#include "game_flow/dontdestroy.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

void dontdestroy::start() {
  // Only a root survives a scene load; a child goes with its parent.
  gameObject()->transform().setParent(nullptr, true);
  gameObject()->setDontDestroyOnLoad();
}
