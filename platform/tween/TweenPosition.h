#pragma once
// Moves its object between two positions (local unless worldSpace).
#include <glm/glm.hpp>

#include "platform/tween/TweenComponent.h"

namespace eng {

class TweenPosition : public TweenComponent {
 public:
  glm::vec3 from{0.f};
  glm::vec3 to{0.f};
  bool worldSpace = false;

  static void describe(TypeBuilder<TweenPosition>& b);

 protected:
  void sample(float eased) override;
};

}  // namespace eng
