// EffetcType (so spelt) names the runner's short visual effects.
#include "base/EffetcType.h"

// Pairs each EffetcType value with its name in a table built on the first call and shared
// afterwards; a value added to the enum needs a row here too.
const std::vector<std::pair<EffetcType, const char*>>& eng::EnumNames<EffetcType>::list() {
  static const std::vector<std::pair<EffetcType, const char*>> l = {
      {EffetcType::None, "None"},
      {EffetcType::LandingPuff, "LandingPuff"},
      {EffetcType::PointPickup, "PointPickup"},
      {EffetcType::DeathPuff, "DeathPuff"},
      {EffetcType::StumplePuff, "StumplePuff"},
      {EffetcType::PowerupPickUp, "PowerupPickUp"},
      {EffetcType::QuicScore, "QuicScore"}};
  return l;
}
