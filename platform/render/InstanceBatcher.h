#pragma once
// Groups a frame's mesh draws by mesh so that each mesh is drawn once, instanced. Opaque groups
// come first, nearest first and each nearest instance first, so that the depth test rejects
// what lies behind before it is shaded; then the groups with some translucent tint, in list
// order (they blend over what is already drawn, as the scene laid them out).
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/FrameDrawList.h"

namespace eng {

// Per-instance data exactly as the world shader reads it.
struct InstanceData {
  glm::mat4 world;
  glm::vec4 tint;
};

// `count` instances of `mesh` starting at `first` in instances().
struct InstanceGroup {
  const Mesh* mesh = nullptr;
  uint32_t first = 0;
  uint32_t count = 0;
  bool translucent = false;
};

class InstanceBatcher {
 public:
  // Rebuilds the groups from `draws` seen from `eye` (world space); null or empty meshes and
  // invisible tints are skipped.
  void build(const std::vector<MeshDraw>& draws, const glm::vec3& eye);

  const std::vector<InstanceGroup>& groups() const { return groups_; }
  const std::vector<InstanceData>& instances() const { return instances_; }

 private:
  // An opaque draw and its squared distance from the eye, for the front-to-back order.
  struct Near {
    float distance2;
    uint32_t draw;
  };

  // One slot of the mesh-to-group table: open addressing over a power-of-two table that is
  // kept between frames (a node-based map allocated a node for every mesh, every frame).
  struct Slot {
    const Mesh* mesh;
    uint32_t group;
  };
  // The group of `mesh` in table `t`, made by `make` when the mesh is new this frame.
  template <class Make>
  uint32_t groupFor(int t, const Mesh* mesh, Make&& make);

  std::vector<Slot> groupOf_[2];
  size_t groupCount_[2] = {0, 0};
  std::vector<InstanceGroup> groups_;
  std::vector<InstanceData> instances_;
  // Scratch lists kept between frames so that steady frames do not allocate.
  std::vector<Near> opaqueOrder_;
  std::vector<uint32_t> drawGroup_;
  std::vector<InstanceGroup> opaque_, translucent_;
  std::vector<uint32_t> cursor_;
};

}  // namespace eng
