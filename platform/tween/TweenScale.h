#pragma once
// Scales its object between two local scales.
#include <glm/glm.hpp>

#include "platform/tween/TweenComponent.h"

namespace eng {

class TweenScale : public TweenComponent {
 public:
  glm::vec3 from{1.f};
  glm::vec3 to{1.f};

  static void describe(TypeBuilder<TweenScale>& b);

 protected:
  void sample(float eased) override;
};

}  // namespace eng
