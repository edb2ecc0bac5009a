#include "presentation/Rotator.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

void Rotator::fixedUpdate() {
  if (Rotate_X == 0.f && Rotate_Y == 0.f && Rotate_Z == 0.f) return;
  const float dt = eng::Time::deltaTime();
  eng::Transform& t = transform();
  // About the object's own axes: the step's turn is applied after its current rotation.
  t.setLocalRotation(t.localRotation() *
                     eng::eulerDegrees(glm::vec3(Rotate_X, Rotate_Y, Rotate_Z) * dt));
}

void Rotator::describe(eng::TypeBuilder<Rotator>& b) {
  b.field<&Rotator::Rotate_X>("Rotate_X")
      .field<&Rotator::Rotate_Y>("Rotate_Y")
      .field<&Rotator::Rotate_Z>("Rotate_Z");
}
