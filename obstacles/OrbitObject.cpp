/*
 * Moves a set of objects round a path drawn through this object's children. Once at start, each
 * object gets its share of the lap and the waypoints are put in order; after that, each physics
 * step places every object, turns it along the path and advances its share. The path is held as
 * world positions, so it is valid only while the orbit stays where it was read.
 */
#include "obstacles/OrbitObject.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/tween/Path.h"

void OrbitObject::start() {
  const size_t n = orbitedObjects.size();
  pathPercents.assign(n, 0.f);
  // Four objects start at 0, 0.25, 0.5 and 0.75 of the lap.
  for (size_t i = 0; i < n; ++i) pathPercents[i] = static_cast<float>(i) / static_cast<float>(n);
  std::vector<eng::Transform*> points = transform().children();
  // Names compare as text, so "10" sorts before "2"; equal names keep their child order.
  std::stable_sort(points.begin(), points.end(), [](eng::Transform* a, eng::Transform* b) {
    return a->gameObject()->name() < b->gameObject()->name();
  });
  waypoints_.clear();
  for (eng::Transform* p : points) waypoints_.push_back(p->gameObject());
  readPath();
}

void OrbitObject::readPath() {
  circlePath.clear();
  for (const eng::Ref<eng::GameObject>& w : waypoints_)
    if (eng::GameObject* o = w.get()) circlePath.push_back(o->transform().position());
  pathOrigin_ = transform().position();
}

void OrbitObject::fixedUpdate() {
  // An orbit on a pooled track piece is laid somewhere new each time its piece comes round;
  // its waypoints went with it, so the path is read again.
  if (transform().position() != pathOrigin_) readPath();
  for (size_t i = 0; i < orbitedObjects.size() && i < pathPercents.size(); ++i) {
    eng::GameObject* o = orbitedObjects[i].get();
    if (!o) continue;
    float& t = pathPercents[i];
    if (t >= 1.f) t = 0.f;
    const glm::vec3 at = eng::Path::catmullRom(circlePath, t);
    o->transform().setPosition(at);
    const glm::vec3 ahead = eng::Path::catmullRom(circlePath, t + 0.05f) - at;
    if (glm::dot(ahead, ahead) > 1e-8f) {
      const glm::vec3 dir = glm::normalize(ahead);
      // A nearly vertical direction would be parallel to the y axis, which then could not serve as
      // the up reference.
      const glm::vec3 up = std::fabs(dir.y) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
      o->transform().setRotation(glm::quatLookAtLH(dir, up));
    }
    // 2000 physics steps per lap.
    t += 0.0005f;
  }
}

void OrbitObject::describe(eng::TypeBuilder<OrbitObject>& b) {
  b.field<&OrbitObject::orbitedObjects>("orbitedObjects");
}
