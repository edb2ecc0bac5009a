/*
 * Lets callers that ask for equal models share one mesh. get() hashes the parts and occlusion,
 * compares the candidates in full, and calls build only when no live match turns up. Entries hold
 * weak pointers, so the callers own the meshes, and dead entries stay behind until they are
 * refilled or pruned.
 */
#include "platform/render/ModelCache.h"

#include <algorithm>
#include <cstring>

namespace eng {
namespace {

void mix(size_t& seed, size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

void mixFloat(size_t& seed, float f) {
  if (f == 0.0f) f = 0.0f;  // +0 and -0 compare equal, so they must hash alike
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  mix(seed, bits);
}

void mixVec(size_t& seed, const glm::vec3& v) {
  for (int i = 0; i < 3; ++i) mixFloat(seed, v[i]);
}

}  // namespace

// Models that compare equal must hash alike, or get() would build a second mesh beside a live one.
// Part order counts, since mix() folds each value into the running seed.
size_t ModelCache::hash(const std::vector<ModelPart>& parts, const ModelOcclusion& occlusion) {
  size_t seed = parts.size();
  mixFloat(seed, occlusion.strength);
  mixFloat(seed, occlusion.radius);
  mix(seed, occlusion.ground ? 1 : 0);
  for (const ModelPart& p : parts) {
    mix(seed, static_cast<size_t>(p.shape));
    mixVec(seed, p.size);
    mixFloat(seed, p.color.r);
    mixFloat(seed, p.color.g);
    mixFloat(seed, p.color.b);
    mixFloat(seed, p.color.a);
    mixVec(seed, p.position);
    mixVec(seed, p.rotation);
    mix(seed, static_cast<size_t>(p.segments));
    mix(seed, static_cast<size_t>(p.lengthSegments));
    mix(seed, static_cast<size_t>(p.repeat));
    mixVec(seed, p.step);
    mix(seed, p.occludes ? 1 : 0);
  }
  return seed;
}

std::shared_ptr<const Mesh> ModelCache::get(const std::vector<ModelPart>& parts,
                                            const ModelOcclusion& occlusion,
                                            const std::function<Mesh()>& build) {
  const size_t h = hash(parts, occlusion);
  auto [first, last] = entries_.equal_range(h);
  Entry* free = nullptr;
  for (auto it = first; it != last; ++it) {
    Entry& e = it->second;
    if (!(e.occlusion == occlusion) || e.parts != parts) continue;
    if (std::shared_ptr<const Mesh> mesh = e.mesh.lock()) return mesh;
    // The model matches but its mesh has died, so this entry is refilled below instead of adding a
    // duplicate.
    free = &e;
  }
  auto mesh = std::make_shared<const Mesh>(build());
  if (free) {
    free->mesh = mesh;
  } else {
    entries_.emplace(h, Entry{parts, occlusion, mesh});
    // The new entry survives this prune because the local mesh still holds it.
    if (entries_.size() >= pruneAt_) dropExpired();
  }
  return mesh;
}

size_t ModelCache::liveCount() const {
  size_t n = 0;
  for (const auto& [key, e] : entries_) n += e.mesh.expired() ? 0 : 1;
  return n;
}

// With 100 live entries left the next prune comes at 200; with 10, at 64.
void ModelCache::dropExpired() {
  std::erase_if(entries_, [](const auto& entry) { return entry.second.mesh.expired(); });
  // Prune again once the live set has doubled, so the cost stays proportional to growth.
  pruneAt_ = std::max<size_t>(64, entries_.size() * 2);
}

}  // namespace eng
