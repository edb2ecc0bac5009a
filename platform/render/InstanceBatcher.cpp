#include "platform/render/InstanceBatcher.h"

namespace eng {

void InstanceBatcher::build(const std::vector<MeshDraw>& draws) {
  groups_.clear();
  instances_.clear();
  groupOf_[0].clear();
  groupOf_[1].clear();
  drawGroup_.assign(draws.size(), UINT32_MAX);

  // Count instances per (translucency, mesh), creating groups in first-seen order.
  std::vector<InstanceGroup>& opaque = opaque_;
  std::vector<InstanceGroup>& translucent = translucent_;
  opaque.clear();
  translucent.clear();
  for (size_t i = 0; i < draws.size(); ++i) {
    const MeshDraw& d = draws[i];
    if (!d.mesh || d.mesh->indices.empty() || d.tint.a <= 0.0f) continue;
    const int t = d.tint.a < 1.0f ? 1 : 0;
    std::vector<InstanceGroup>& list = t ? translucent : opaque;
    auto [it, added] = groupOf_[t].try_emplace(d.mesh, static_cast<uint32_t>(list.size()));
    if (added) list.push_back(InstanceGroup{d.mesh, 0, 0, t == 1});
    ++list[it->second].count;
    drawGroup_[i] = it->second + (t ? 0x80000000u : 0u);
  }
  // Lay groups out contiguously: opaque ones, then translucent ones.
  uint32_t offset = 0;
  for (InstanceGroup& g : opaque) g.first = offset, offset += g.count;
  for (InstanceGroup& g : translucent) g.first = offset, offset += g.count;
  instances_.resize(offset);
  std::vector<uint32_t>& cursor = cursor_;
  cursor.clear();
  for (const InstanceGroup& g : opaque) cursor.push_back(g.first);
  for (const InstanceGroup& g : translucent) cursor.push_back(g.first);
  const auto translucentBase = static_cast<uint32_t>(opaque.size());
  for (size_t i = 0; i < draws.size(); ++i) {
    const uint32_t tagged = drawGroup_[i];
    if (tagged == UINT32_MAX) continue;
    const uint32_t g = (tagged & 0x7FFFFFFFu) + ((tagged & 0x80000000u) ? translucentBase : 0u);
    instances_[cursor[g]++] = InstanceData{draws[i].world, draws[i].tint};
  }
  groups_.assign(opaque.begin(), opaque.end());
  groups_.insert(groups_.end(), translucent.begin(), translucent.end());
}

}  // namespace eng
