/*
 * Keeps the drawn mesh in step with the component's fields and registers the component while it is
 * enabled. mesh compares the fields with the key of the last build and goes through rebuild to the
 * registry's shared cache only when they differ, while setMesh puts a caller's mesh in place of
 * that. Both routes end in adopt, which sets mesh, centre and radius together.
 */
#include "platform/render/MeshRenderer.h"

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/render/RenderRegistry.h"

namespace eng {

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& b) {
  b.field<&MeshRenderer::shape>("shape")
      .field<&MeshRenderer::size>("size")
      .field<&MeshRenderer::color>("color")
      .field<&MeshRenderer::segments>("segments")
      .field<&MeshRenderer::lengthSegments>("lengthSegments")
      .field<&MeshRenderer::offset>("offset")
      .field<&MeshRenderer::visible>("visible")
      .field<&MeshRenderer::tint>("tint");
}

MeshRenderer::~MeshRenderer() {
  // The engine frees what is left at exit without calling onDisable.
  if (registry_) registry_->remove(this);
}

void MeshRenderer::onEnable() {
  registry_ = &RenderRegistry::of(*gameObject()->engine());
  registry_->add(this);
}

void MeshRenderer::onDisable() {
  // registry_ stays set, so the destructor calls remove again; remove has to accept a renderer
  // that is no longer listed.
  if (registry_) registry_->remove(this);
}

glm::vec4 MeshRenderer::drawTint() const { return {tint.r, tint.g, tint.b, tint.a * color.a}; }

MeshKey MeshRenderer::currentKey() const {
  // Alpha is fixed at 1 so that renderers differing only in opacity share a mesh; drawTint applies
  // it instead.
  return MeshKey{shape, size, glm::vec4(color.r, color.g, color.b, 1.0f), segments, lengthSegments};
}

const Mesh* MeshRenderer::mesh() {
  if (!custom_) {
    const MeshKey key = currentKey();
    // built_ covers the first call, when untouched fields already equal the default key_.
    if (!built_ || !(key == key_)) rebuild(key);
  }
  return mesh_ && !mesh_->indices.empty() ? mesh_.get() : nullptr;
}

void MeshRenderer::setMesh(std::shared_ptr<const Mesh> mesh) {
  custom_ = mesh != nullptr;
  // Forces a rebuild once the custom mesh is taken away, even if the fields still equal key_.
  built_ = false;
  if (custom_) adopt(std::move(mesh));
}

void MeshRenderer::rebuild(const MeshKey& key) {
  // Keeps the key as authored, not the corrected one. Otherwise a bad value would differ on every
  // call to mesh, and rebuild and warn each time.
  key_ = key;
  built_ = true;
  // Bad authored values are reported once per change, naming the object, and made usable.
  std::vector<std::string> problems;
  const MeshKey usable = MeshCache::usable(key, &problems);
  for (const std::string& p : problems)
    Log::warn("MeshRenderer on '" + gameObject()->name() + "': " + p);
  registry_ = registry_ ? registry_ : &RenderRegistry::of(*gameObject()->engine());
  adopt(registry_->meshes().get(usable));
}

void MeshRenderer::adopt(std::shared_ptr<const Mesh> mesh) {
  mesh_ = std::move(mesh);
  const Aabb& b = mesh_->bounds;
  meshCenter_ = b.empty() ? glm::vec3(0.0f) : b.center();
  // Half the box diagonal reaches every corner: size (3, 4, 0) gives radius 2.5.
  boundsRadius_ = 0.5f * glm::length(b.size());
}

}  // namespace eng
