#include "platform/render/InstanceBatcher.h"

#include <algorithm>
#include <cstdint>

namespace eng {

namespace {
size_t slotOf(const Mesh* mesh, size_t mask) {
  // Meshes are heap objects: the low bits of their address carry nothing.
  uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(mesh)) >> 4;
  h ^= h >> 17;
  h *= 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(h >> 32) & mask;
}
}  // namespace

template <class Make>
uint32_t InstanceBatcher::groupFor(int t, const Mesh* mesh, Make&& make) {
  std::vector<Slot>& table = groupOf_[t];
  // At most half full, so that probes stay short; growing rehashes what is in already.
  if (2 * (groupCount_[t] + 1) > table.size()) {
    std::vector<Slot> old = std::move(table);
    table.assign(std::max<size_t>(64, old.size() * 2), Slot{nullptr, 0});
    groupCount_[t] = 0;
    for (const Slot& s : old) {
      if (!s.mesh) continue;
      size_t i = slotOf(s.mesh, table.size() - 1);
      while (table[i].mesh) i = (i + 1) & (table.size() - 1);
      table[i] = s;
      ++groupCount_[t];
    }
  }
  const size_t mask = table.size() - 1;
  for (size_t i = slotOf(mesh, mask);; i = (i + 1) & mask) {
    if (table[i].mesh == mesh) return table[i].group;
    if (!table[i].mesh) {
      table[i] = Slot{mesh, make()};
      ++groupCount_[t];
      return table[i].group;
    }
  }
}

void InstanceBatcher::build(const std::vector<MeshDraw>& draws, const glm::vec3& eye) {
  groups_.clear();
  instances_.clear();
  for (int t = 0; t < 2; ++t) {
    std::fill(groupOf_[t].begin(), groupOf_[t].end(), Slot{nullptr, 0});
    groupCount_[t] = 0;
  }
  drawGroup_.assign(draws.size(), UINT32_MAX);
  opaqueOrder_.clear();
  opaque_.clear();
  translucent_.clear();

  auto drawable = [](const MeshDraw& d) {
    return d.mesh && !d.mesh->indices.empty() && d.tint.a > 0.0f;
  };
  // Opaque draws nearest first (ties in list order, so the order is the same every frame).
  for (size_t i = 0; i < draws.size(); ++i) {
    const MeshDraw& d = draws[i];
    if (!drawable(d) || d.tint.a < 1.0f) continue;
    const glm::vec3 offset = glm::vec3(d.world[3]) - eye;
    opaqueOrder_.push_back({glm::dot(offset, offset), static_cast<uint32_t>(i)});
  }
  std::sort(opaqueOrder_.begin(), opaqueOrder_.end(), [](const Near& a, const Near& b) {
    return a.distance2 < b.distance2 || (a.distance2 == b.distance2 && a.draw < b.draw);
  });

  // Count instances per (translucency, mesh), creating groups in first-seen order: by nearest
  // instance for opaque groups, by list order for translucent ones.
  auto count = [&](uint32_t i, int t) {
    std::vector<InstanceGroup>& list = t ? translucent_ : opaque_;
    const uint32_t group = groupFor(t, draws[i].mesh, [&] {
      list.push_back(InstanceGroup{draws[i].mesh, 0, 0, t == 1});
      return static_cast<uint32_t>(list.size() - 1);
    });
    ++list[group].count;
    drawGroup_[i] = group + (t ? 0x80000000u : 0u);
  };
  for (const Near& n : opaqueOrder_) count(n.draw, 0);
  for (size_t i = 0; i < draws.size(); ++i) {
    if (drawable(draws[i]) && draws[i].tint.a < 1.0f) count(static_cast<uint32_t>(i), 1);
  }

  // Lay groups out contiguously: opaque ones, then translucent ones.
  uint32_t offset = 0;
  for (InstanceGroup& g : opaque_) g.first = offset, offset += g.count;
  for (InstanceGroup& g : translucent_) g.first = offset, offset += g.count;
  instances_.resize(offset);
  cursor_.clear();
  for (const InstanceGroup& g : opaque_) cursor_.push_back(g.first);
  for (const InstanceGroup& g : translucent_) cursor_.push_back(g.first);
  const auto translucentBase = static_cast<uint32_t>(opaque_.size());
  auto place = [&](uint32_t i) {
    const uint32_t tagged = drawGroup_[i];
    const uint32_t g = (tagged & 0x7FFFFFFFu) + ((tagged & 0x80000000u) ? translucentBase : 0u);
    instances_[cursor_[g]++] = InstanceData{draws[i].world, draws[i].tint};
  };
  for (const Near& n : opaqueOrder_) place(n.draw);
  for (size_t i = 0; i < draws.size(); ++i) {
    if (drawGroup_[i] != UINT32_MAX && (drawGroup_[i] & 0x80000000u))
      place(static_cast<uint32_t>(i));
  }
  groups_.assign(opaque_.begin(), opaque_.end());
  groups_.insert(groups_.end(), translucent_.begin(), translucent_.end());
}

}  // namespace eng
