#pragma once
// Spins its object about its own axes at a constant rate each physics step (coins).
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class Rotator : public eng::Component {
 public:
  // Degrees per second about the object's own x, y and z axes.
  float Rotate_X = 0.f;
  float Rotate_Y = 0.f;
  float Rotate_Z = 0.f;

  void fixedUpdate() override;

  static void describe(eng::TypeBuilder<Rotator>& b);
};
