#pragma once
// Spins its object about its own axes at a constant rate each physics step (coins, decor).
// A spin nobody can see is skipped: behind the camera or past the far end of the view.
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace eng {
class Transform;
}

class Rotator : public eng::Component {
 public:
  // Degrees per second about the object's own x, y and z axes.
  float Rotate_X = 0.f;
  float Rotate_Y = 0.f;
  float Rotate_Z = 0.f;

  void fixedUpdate() override;

  static void describe(eng::TypeBuilder<Rotator>& b);

 private:
  // True when nobody can see the spin: behind the camera or past the far end of the view.
  bool outOfSight(const eng::Transform& t);

  // Where the object that places the spin stood when its pose was last read.
  const eng::Transform* anchor_ = nullptr;
  uint32_t anchorStamp_ = 0;
  float anchorZ_ = 0.f;
  // The turn of one step, kept while the rates and the step length stay the same.
  glm::quat stepTurn_{1.f, 0.f, 0.f, 0.f};
  glm::vec4 stepKey_{0.f};  // rates and step length stepTurn_ was made for
};
