// EffetcType (so spelt) names the runner's short visual effects.
#pragma once
// The runner's short visual effects, by what they mark.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/FieldCodec.h"

enum class EffetcType : int32_t {
  None = 0,
  LandingPuff = 1,
  PointPickup = 2,
  DeathPuff = 3,
  StumplePuff = 4,
  PowerupPickUp = 5,
  QuicScore = 6
};

template <>
struct eng::EnumNames<EffetcType> {
  static const std::vector<std::pair<EffetcType, const char*>>& list();
};
