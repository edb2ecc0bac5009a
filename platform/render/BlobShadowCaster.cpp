/*
 * Lists a blob shadow in its engine's RenderRegistry when the component is enabled and takes it
 * off again when it is disabled or destroyed.
 */
#include "platform/render/BlobShadowCaster.h"

#include "platform/core/GameObject.h"
#include "platform/render/RenderRegistry.h"

namespace eng {

void BlobShadowCaster::describe(TypeBuilder<BlobShadowCaster>& b) {
  b.field<&BlobShadowCaster::radius>("radius")
      .field<&BlobShadowCaster::yOffset>("yOffset")
      .field<&BlobShadowCaster::groundY>("groundY");
}

BlobShadowCaster::~BlobShadowCaster() {
  // Null if the component was never enabled.
  if (registry_) registry_->remove(this);
}

void BlobShadowCaster::onEnable() {
  registry_ = &RenderRegistry::of(*gameObject()->engine());
  registry_->add(this);
}

void BlobShadowCaster::onDisable() {
  if (registry_) registry_->remove(this);
}

}  // namespace eng
