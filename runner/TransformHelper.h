#pragma once
// Moves its object to a given world position (an entry point for event lists).
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class TransformHelper : public eng::Component {
 public:
  glm::vec3 position{0.f};
  void setPosition(glm::vec3 pos);
  static void describe(eng::TypeBuilder<TransformHelper>& b) {
    b.field<&TransformHelper::position>("position")
        .op<&TransformHelper::setPosition>("setPosition");
  }
};
