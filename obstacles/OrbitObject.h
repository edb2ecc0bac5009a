#pragma once
// Scenery that circles: the orbited objects travel, evenly spaced, along a smooth closed path
// through the orbit's waypoints (its direct children, by name), facing along the path.
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

class OrbitObject : public eng::Component {
 public:
  // The objects that travel the path.
  std::vector<eng::Ref<eng::GameObject>> orbitedObjects;
  // Each object's place along the path, 0 to 1.
  std::vector<float> pathPercents;
  // The waypoints' world positions, in name order (filled at start, and again whenever the
  // orbit has been carried somewhere else).
  std::vector<glm::vec3> circlePath;

  void start() override;
  void fixedUpdate() override;

  static void describe(eng::TypeBuilder<OrbitObject>& b);

 private:
  // Reads the waypoints' world positions into circlePath.
  void readPath();

  // The waypoints in name order, found once at start.
  std::vector<eng::Ref<eng::GameObject>> waypoints_;
  // Where the orbit stood when circlePath was read.
  glm::vec3 pathOrigin_{0.f};
};
