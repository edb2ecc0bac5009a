#pragma once
// Scene queries on the physics of the current engine.
#include <glm/glm.hpp>
#include <vector>

namespace eng {

class Collider;

// One collider met by a ray.
struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};
  float distance = 0.f;
};

class Physics {
 public:
  // Every collider the ray meets within maxDistance, nearest first, triggers included.
  static std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance);
  // As above, into `out` (cleared first) so that callers can reuse its storage.
  static void raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                         std::vector<RaycastHit>& out);
};

}  // namespace eng
