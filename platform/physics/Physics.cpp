/*
 * Answers a ray query against the current engine's colliders: transforms are synced, the collision
 * world casts the ray, and shapes with a collider become hits. Without a current engine or physics
 * the result is empty, since `out` is cleared first.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/physics/CollisionWorld.h"
#include "platform/physics/PhysicsSystem.h"

namespace eng {

std::vector<RaycastHit> Physics::raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance) {
  std::vector<RaycastHit> hits;
  raycastAll(origin, direction, maxDistance, hits);
  return hits;
}

void Physics::raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                         std::vector<RaycastHit>& out) {
  out.clear();
  Engine* engine = Engine::current();
  PhysicsSystem* system = engine ? PhysicsSystem::find(*engine) : nullptr;
  if (!system) return;
  system->syncTransforms();
  // Kept per thread so that repeated queries reuse the buffer's storage.
  static thread_local std::vector<RayHit> shapes;
  system->world().raycastAll(origin, direction, maxDistance, shapes);
  for (const RayHit& h : shapes)
    if (Collider* c = system->colliderOf(h.shape))
      out.push_back({c, h.point, h.normal, h.distance});
}

}  // namespace eng
