#pragma once
// The primitive meshes of mesh renderers, made once per distinct description and shared, so that
// identical objects point at one Mesh and the renderer draws them instanced.
#include <cstddef>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/FieldCodec.h"
#include "platform/render/Mesh.h"

namespace eng {

enum class MeshShape { Box, Cylinder, Cone, Sphere, Capsule, Wedge, Plane };

template <>
struct EnumNames<MeshShape> {
  static const std::vector<std::pair<MeshShape, const char*>>& list();
};

// Everything a primitive mesh is made from. Sizes follow the MeshRenderer's scene-file schema.
struct MeshKey {
  MeshShape shape = MeshShape::Box;
  glm::vec3 size{1.0f};
  glm::vec4 color{1.0f};
  int segments = 8;
  int lengthSegments = 1;

  bool operator==(const MeshKey& o) const = default;
};

struct MeshKeyHash {
  size_t operator()(const MeshKey& k) const;
};

class MeshCache {
 public:
  // The shared mesh for `key`, made on first request. It stays cached while someone holds it.
  std::shared_ptr<const Mesh> get(const MeshKey& key);
  // Distinct meshes alive now.
  size_t liveCount() const;

  // `key` made drawable: an unknown shape becomes a Box, a negative extent its length, the
  // segments of round shapes are kept to 3..64 (and set to 0 on other shapes, which do not use
  // them, so that they share a mesh) and lengthSegments to 1..512. Each change made is
  // described in `problems`, one line each, when given.
  static MeshKey usable(const MeshKey& key, std::vector<std::string>* problems);
  // Builds the mesh `key` describes: centred on the origin (bounding box centre), cut into
  // key.lengthSegments slabs along z. An unknown shape gives a box.
  static Mesh generate(const MeshKey& key);

 private:
  void dropExpired();

  std::unordered_map<MeshKey, std::weak_ptr<const Mesh>, MeshKeyHash> meshes_;
  size_t pruneAt_ = 64;
};

}  // namespace eng
