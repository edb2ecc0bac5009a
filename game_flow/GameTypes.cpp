#include "game_flow/GameTypes.h"

#include "platform/core/TypeRegistry.h"

namespace game {

void registerGameTypes() {
  auto& r = eng::Registry::instance();
  (void)r;
}

}  // namespace game
