#pragma once
// The baked meshes of models, made once per distinct model and shared, so that the pools'
// copies of a template point at one Mesh and are drawn instanced.
#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/Model.h"

namespace eng {

class ModelCache {
 public:
  // The shared mesh of the model `parts` and `occlusion` describe; `build` makes it when no
  // live one matches. It stays cached while someone holds it.
  std::shared_ptr<const Mesh> get(const std::vector<ModelPart>& parts,
                                  const ModelOcclusion& occlusion,
                                  const std::function<Mesh()>& build);
  // Distinct meshes alive now.
  size_t liveCount() const;

  static size_t hash(const std::vector<ModelPart>& parts, const ModelOcclusion& occlusion);

 private:
  struct Entry {
    std::vector<ModelPart> parts;
    ModelOcclusion occlusion;
    std::weak_ptr<const Mesh> mesh;
  };
  void dropExpired();

  std::unordered_multimap<size_t, Entry> entries_;
  size_t pruneAt_ = 64;
};

}  // namespace eng
