#include "platform/render/RenderRegistry.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "platform/render/BlobShadowCaster.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace eng {
namespace {

std::unordered_map<const Engine*, std::unique_ptr<RenderRegistry>>& registries() {
  static std::unordered_map<const Engine*, std::unique_ptr<RenderRegistry>> all;
  return all;
}

}  // namespace

RenderRegistry& RenderRegistry::of(const Engine& engine) {
  std::unique_ptr<RenderRegistry>& r = registries()[&engine];
  // Components unlist themselves when they go, so a registry left by an ended engine is empty
  // and serves a new engine made at the same address.
  if (!r) r.reset(new RenderRegistry());
  return *r;
}

RenderRegistry* RenderRegistry::find(const Engine& engine) {
  auto it = registries().find(&engine);
  return it == registries().end() ? nullptr : it->second.get();
}

template <class T>
void RenderRegistry::insert(std::vector<T*>& list, T* item) {
  if (item->registrySlot_ >= 0) return;
  item->registrySlot_ = static_cast<int32_t>(list.size());
  list.push_back(item);
}

template <class T>
void RenderRegistry::erase(std::vector<T*>& list, T* item) {
  const int32_t slot = item->registrySlot_;
  if (slot < 0 || slot >= static_cast<int32_t>(list.size()) || list[slot] != item) return;
  T* last = list.back();
  list[slot] = last;
  last->registrySlot_ = slot;
  list.pop_back();
  item->registrySlot_ = -1;
}

void RenderRegistry::add(MeshRenderer* r) { insert(renderers_, r); }
void RenderRegistry::remove(MeshRenderer* r) { erase(renderers_, r); }
void RenderRegistry::add(BlobShadowCaster* c) { insert(casters_, c); }
void RenderRegistry::remove(BlobShadowCaster* c) { erase(casters_, c); }

void RenderRegistry::add(RenderSettings* s) {
  if (std::find(settings_.begin(), settings_.end(), s) == settings_.end()) settings_.push_back(s);
}

void RenderRegistry::remove(RenderSettings* s) { std::erase(settings_, s); }

void RenderRegistry::add(Camera* c) {
  // Kept in enabling order (the first over-interface camera is the one used).
  if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}

void RenderRegistry::remove(Camera* c) { std::erase(cameras_, c); }

}  // namespace eng
