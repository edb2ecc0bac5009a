#pragma once
// Animates the field of view (degrees) of the camera on its object.
#include "platform/tween/TweenComponent.h"

namespace eng {

class TweenFOV : public TweenComponent {
 public:
  float from = 60.f;
  float to = 60.f;

  static void describe(TypeBuilder<TweenFOV>& b);

 protected:
  void sample(float eased) override;
};

}  // namespace eng
