/*
 * Turns a component's authored shape fields into a shared primitive mesh, or draws a mesh supplied
 * by code. mesh() compares the current fields with the key last built and calls rebuild() on a
 * difference; rebuild() repairs bad values and asks the registry's mesh cache for the result.
 * adopt() stores either kind of mesh and derives the bounding sphere from it. Enabling and
 * disabling add and remove the component in the engine's render registry.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/render/RenderRegistry.h"

namespace eng {
namespace {

constexpr int kMaxSegments = 64;
constexpr int kMaxLengthSegments = 512;

// The enum's name list decides what is known, so a shape missing there is drawn as a Box.
bool knownShape(MeshShape s) {
  for (const auto& [value, name] : EnumNames<MeshShape>::list())
    if (value == s) return true;
  return false;
}

bool roundShape(MeshShape s) {
  return s == MeshShape::Cylinder || s == MeshShape::Cone || s == MeshShape::Sphere ||
         s == MeshShape::Capsule;
}

}  // namespace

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
  if (registry_) registry_->remove(this);
}

// With a colour alpha of 0.5 and a tint alpha of 0.5 the draw uses 0.25.
glm::vec4 MeshRenderer::drawTint() const { return {tint.r, tint.g, tint.b, tint.a * color.a}; }

MeshKey MeshRenderer::currentKey() const {
  // Alpha is fixed at 1 because drawTint() applies it; fading therefore neither rebuilds the mesh
  // nor stops renderers from sharing it.
  return MeshKey{shape, size, glm::vec4(color.r, color.g, color.b, 1.0f), segments, lengthSegments};
}

const Mesh* MeshRenderer::mesh() {
  if (!custom_) {
    const MeshKey key = currentKey();
    if (!built_ || !(key == key_)) rebuild(key);
  }
  return mesh_ && !mesh_->indices.empty() ? mesh_.get() : nullptr;
}

void MeshRenderer::setMesh(std::shared_ptr<const Mesh> mesh) {
  custom_ = mesh != nullptr;
  // Forces a rebuild on the next mesh() call after a return to the primitive, even if no field
  // changed, since mesh_ still holds the custom mesh.
  built_ = false;
  if (custom_) adopt(std::move(mesh));
}

void MeshRenderer::rebuild(const MeshKey& key) {
  // The key is kept as authored, not as repaired below; otherwise mesh() would see a difference on
  // each call and repeat the warnings.
  key_ = key;
  built_ = true;
  // Bad authored values are reported once per change, naming the object, and made usable.
  MeshKey usable = key;
  // Spelled out only for a warning: copies laid during play rebuild their mesh on first draw.
  auto where = [this] { return "MeshRenderer on '" + gameObject()->name() + "': "; };
  if (!knownShape(usable.shape)) {
    Log::warn(where() + "unknown shape number " + std::to_string(static_cast<int>(usable.shape)) +
              "; drawing a Box");
    usable.shape = MeshShape::Box;
  }
  if (usable.size.x < 0 || usable.size.y < 0 || usable.size.z < 0) {
    Log::warn(where() + "size has a negative extent; its length is used");
    usable.size = glm::abs(usable.size);
  }
  if (!roundShape(usable.shape)) {
    usable.segments = 0;  // unused, so boxes authored with any count still share a mesh
  } else if (usable.segments < 3 || usable.segments > kMaxSegments) {
    Log::warn(where() + "segments " + std::to_string(usable.segments) + " is outside 3.." +
              std::to_string(kMaxSegments));
    // 2 becomes 3 and 100 becomes 64.
    usable.segments = std::clamp(usable.segments, 3, kMaxSegments);
  }
  if (usable.lengthSegments < 1 || usable.lengthSegments > kMaxLengthSegments) {
    Log::warn(where() + "lengthSegments " + std::to_string(usable.lengthSegments) +
              " is outside 1.." + std::to_string(kMaxLengthSegments));
    usable.lengthSegments = std::clamp(usable.lengthSegments, 1, kMaxLengthSegments);
  }
  // mesh() can be called before onEnable() has set the registry, so it is looked up here if
  // needed.
  registry_ = registry_ ? registry_ : &RenderRegistry::of(*gameObject()->engine());
  adopt(registry_->meshes().get(usable));
}

void MeshRenderer::adopt(std::shared_ptr<const Mesh> mesh) {
  // The mesh must not be null, as its bounds are read next.
  mesh_ = std::move(mesh);
  const Aabb& b = mesh_->bounds;
  meshCenter_ = b.empty() ? glm::vec3(0.0f) : b.center();
  // Half the box's diagonal, so the sphere reaches the corners: a 2 by 2 by 1 box gives 1.5.
  boundsRadius_ = 0.5f * glm::length(b.size());
}

}  // namespace eng
