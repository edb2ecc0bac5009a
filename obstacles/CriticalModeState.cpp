// CriticalModeState names the phases of the villains' chase.
#include "obstacles/CriticalModeState.h"

const std::vector<std::pair<CriticalModeState, const char*>>&
eng::EnumNames<CriticalModeState>::list() {
  static const std::vector<std::pair<CriticalModeState, const char*>> l = {
      {CriticalModeState::Idle, "Idle"},
      {CriticalModeState::onEnter, "onEnter"},
      {CriticalModeState::onExit, "onExit"}};
  return l;
}
