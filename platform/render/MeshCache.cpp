/*
 * Turns a shape description into triangles and hands the same mesh to everyone who asks with an
 * equal key. usable corrects an authored key, get looks the key up as given, and generate builds
 * the mesh when no live one is found. The table holds weak pointers, so a mesh dies with its last
 * holder while its entry stays behind until dropExpired sweeps it. usable and generate touch no
 * cache state, so a caller can also build a mesh that is not shared.
 */
#include "platform/render/MeshCache.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/MeshSlicer.h"
#include "platform/render/Primitives.h"

namespace eng {
namespace {

// Shifting the running seed makes the result depend on order, so sizes (1, 2, 1) and (2, 1, 1)
// normally hash apart.
void mix(size_t& seed, size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

void mixFloat(size_t& seed, float f) {
  if (f == 0.0f) f = 0.0f;  // +0 and -0 compare equal, so they must hash alike
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  mix(seed, bits);
}

// Round shapes are made at unit size and stretched, which keeps their faces flat and lets the
// three extents differ; a zero extent is kept just above zero so the normals stay defined.
Mesh stretched(const Mesh& unit, const glm::vec3& size) {
  Mesh m;
  m.append(unit, glm::scale(glm::mat4(1.0f), glm::max(size, glm::vec3(1e-4f))));
  m.finish();
  return m;
}

constexpr int kMaxSegments = 64;
constexpr int kMaxLengthSegments = 512;

// The name list decides what is known: a shape added to the enum but not to that list would be
// turned into a Box by usable.
bool knownShape(MeshShape s) {
  for (const auto& [value, name] : EnumNames<MeshShape>::list())
    if (value == s) return true;
  return false;
}

// Must match the cases in generate that use `sides`. A round shape left out here would get
// segments 0 from usable and come out with three sides.
bool roundShape(MeshShape s) {
  return s == MeshShape::Cylinder || s == MeshShape::Cone || s == MeshShape::Sphere ||
         s == MeshShape::Capsule;
}

}  // namespace

const std::vector<std::pair<MeshShape, const char*>>& EnumNames<MeshShape>::list() {
  static const std::vector<std::pair<MeshShape, const char*>> names = {
      {MeshShape::Box, "Box"},       {MeshShape::Cylinder, "Cylinder"}, {MeshShape::Cone, "Cone"},
      {MeshShape::Sphere, "Sphere"}, {MeshShape::Capsule, "Capsule"},   {MeshShape::Wedge, "Wedge"},
      {MeshShape::Plane, "Plane"}};
  return names;
}

// Keys that compare equal must hash alike, so only fields that operator== compares may be mixed
// in.
size_t MeshKeyHash::operator()(const MeshKey& k) const {
  size_t seed = static_cast<size_t>(k.shape);
  for (int i = 0; i < 3; ++i) mixFloat(seed, k.size[i]);
  for (int i = 0; i < 4; ++i) mixFloat(seed, k.color[i]);
  mix(seed, static_cast<size_t>(k.segments));
  mix(seed, static_cast<size_t>(k.lengthSegments));
  return seed;
}

std::shared_ptr<const Mesh> MeshCache::get(const MeshKey& key) {
  // A new key gets an empty weak pointer here, and lock gives null for that as for an expired one,
  // so both cases go on to build. The reference holds through generate because generate never
  // touches the table.
  std::weak_ptr<const Mesh>& slot = meshes_[key];
  if (std::shared_ptr<const Mesh> mesh = slot.lock()) return mesh;
  auto mesh = std::make_shared<const Mesh>(generate(key));
  slot = mesh;
  // `slot` may not be used past this point. The new entry itself survives the sweep because `mesh`
  // still holds it.
  if (meshes_.size() >= pruneAt_) dropExpired();
  return mesh;
}

size_t MeshCache::liveCount() const {
  size_t n = 0;
  for (const auto& [key, mesh] : meshes_) n += mesh.expired() ? 0 : 1;
  return n;
}

// With 100 survivors the next sweep waits for 200 entries; with 10 it waits for 64.
void MeshCache::dropExpired() {
  std::erase_if(meshes_, [](const auto& entry) { return entry.second.expired(); });
  // Prune again once the live set has doubled, so the cost stays proportional to growth.
  pruneAt_ = std::max<size_t>(64, meshes_.size() * 2);
}

MeshKey MeshCache::usable(const MeshKey& key, std::vector<std::string>* problems) {
  MeshKey u = key;
  auto report = [problems](std::string text) {
    if (problems) problems->push_back(std::move(text));
  };
  // The shape is settled first because the segments rule depends on it: an unknown shape with 20
  // segments becomes a Box and then gets 0 segments, with no report about the count.
  if (!knownShape(u.shape)) {
    report("unknown shape number " + std::to_string(static_cast<int>(u.shape)) + "; drawing a Box");
    u.shape = MeshShape::Box;
  }
  if (u.size.x < 0 || u.size.y < 0 || u.size.z < 0) {
    report("size has a negative extent; its length is used");
    u.size = glm::abs(u.size);
  }
  if (!roundShape(u.shape)) {
    u.segments = 0;  // unused, so boxes authored with any count still share a mesh
  } else if (u.segments < 3 || u.segments > kMaxSegments) {
    report("segments " + std::to_string(u.segments) + " is outside 3.." +
           std::to_string(kMaxSegments));
    u.segments = std::clamp(u.segments, 3, kMaxSegments);
  }
  if (u.lengthSegments < 1 || u.lengthSegments > kMaxLengthSegments) {
    report("lengthSegments " + std::to_string(u.lengthSegments) + " is outside 1.." +
           std::to_string(kMaxLengthSegments));
    u.lengthSegments = std::clamp(u.lengthSegments, 1, kMaxLengthSegments);
  }
  return u;
}

Mesh MeshCache::generate(const MeshKey& key) {
  // The limits are applied again because a key can arrive without passing through usable. Eight
  // sides give 4 rings; three sides would give 1, so 2 is used.
  const glm::vec3 size = glm::abs(key.size);
  const glm::vec4 color = key.color;
  const int sides = std::max(key.segments, 3);
  const int rings = std::max(sides / 2, 2);
  const int slabs = std::max(key.lengthSegments, 1);
  switch (key.shape) {
    case MeshShape::Box:
      break;
    case MeshShape::Cylinder:
      return MeshSlicer::sliceAlongZ(
          stretched(Primitives::cylinder(0.5f, 1.0f, sides, color), size), slabs);
    case MeshShape::Cone:
      return MeshSlicer::sliceAlongZ(stretched(Primitives::cone(0.5f, 1.0f, sides, color), size),
                                     slabs);
    case MeshShape::Sphere:
      return MeshSlicer::sliceAlongZ(stretched(Primitives::sphere(0.5f, sides, rings, color), size),
                                     slabs);
    case MeshShape::Capsule: {
      // The hemispheres keep the diameter across x; depth stretches them when z differs.
      const float diameter = std::max(size.x, 1e-4f);
      // Built at its real diameter and height, since stretching a unit capsule to its height would
      // distort the hemispheres. Size (2, 4, 1) gives radius 1 and a z scale of 1 / 2 = 0.5.
      Mesh capsule = Primitives::capsule(diameter * 0.5f, size.y, sides, rings, color);
      return MeshSlicer::sliceAlongZ(
          stretched(capsule, glm::vec3(1.0f, 1.0f, std::max(size.z, 1e-4f) / diameter)), slabs);
    }
    case MeshShape::Wedge:
      return MeshSlicer::sliceAlongZ(Primitives::wedge(size, color), slabs);
    case MeshShape::Plane:
      return Primitives::plane(size.x, size.z, 1, slabs, color);
  }
  // Reached by Box and by values outside the enum. Box and Plane take the slab count directly
  // instead of going through the slicer.
  return Primitives::box(size, color, slabs);
}

}  // namespace eng
