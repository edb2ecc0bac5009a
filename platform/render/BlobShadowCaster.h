#pragma once
// A soft dark disc on the ground under its object (characters, animals). The disc stays on the
// ground while the object jumps: it lies at height `groundY` + `yOffset`, under the object's x
// and z.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

class RenderRegistry;

class BlobShadowCaster : public Component {
 public:
  ~BlobShadowCaster() override;

  float radius = 0.6f;
  float yOffset = 0.05f;  // above the ground, so the disc does not flicker into it
  float groundY = 0.0f;   // height of the ground the shadow falls on

  void onEnable() override;
  void onDisable() override;

  static void describe(TypeBuilder<BlobShadowCaster>& b);

 private:
  friend class RenderRegistry;
  RenderRegistry* registry_ = nullptr;
  int32_t registrySlot_ = -1;
};

}  // namespace eng
