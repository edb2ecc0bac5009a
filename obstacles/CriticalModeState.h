// CriticalModeState names the phases of the villains' chase.
#pragma once
// The villain chase's phases: none, chasing (the heart fills), and the villains leaving.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/FieldCodec.h"

enum class CriticalModeState : int32_t { Idle = 0, onEnter = 1, onExit = 2 };

template <>
struct eng::EnumNames<CriticalModeState> {
  static const std::vector<std::pair<CriticalModeState, const char*>>& list();
};
