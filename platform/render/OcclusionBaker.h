#pragma once
// Ambient occlusion baked into vertex colours: from each vertex a fixed fan of rays over the
// hemisphere its normal faces (spread as diffuse light arrives, most of them near the normal)
// looks for the ground and for the boxes of the other parts of its model within a radius; a
// ray that meets one close by takes more light away than one that meets it far off. Meant for
// models of a few dozen parts, baked once and shared.
#include <cstddef>
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/Mesh.h"

namespace eng {

class OcclusionBaker {
 public:
  // `radius`: how far occluders count; `ground`: the plane y = 0 occludes everything above it.
  OcclusionBaker(float radius, bool ground);

  // A box of `bounds` (in its own frame) placed by `transform` (rotation and translation)
  // occludes; returns its index. Round shapes fill less of their box: `fill` scales it.
  int addBox(const glm::mat4& transform, const Aabb& bounds, float fill = 1.0f);

  // How much of the light reaching `position` (facing `normal`) is blocked, 0 to 1, by the
  // ground and every box except `self`.
  float occlusion(const glm::vec3& position, const glm::vec3& normal, int self) const;

  // Multiplies the colours of vertices [first, end) of `mesh` by 1 - strength * occlusion.
  void bake(Mesh& mesh, size_t first, size_t end, int self, float strength) const;

 private:
  struct Box {
    glm::mat4 toLocal;  // rigid: distances along a ray stay the same
    glm::vec3 halfSize;
    glm::vec3 center;
    Aabb reach;  // the box in the model's frame, grown by the radius
  };
  // Distance along the ray to the box (0 when it starts inside), or a negative number.
  static float hit(const Box& box, const glm::vec3& origin, const glm::vec3& dir, float far);

  float radius_;
  bool ground_;
  std::vector<Box> boxes_;
  mutable std::vector<const Box*> near_;  // scratch: the boxes within reach of one vertex
};

}  // namespace eng
