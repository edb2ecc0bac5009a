// houserot turns the houses of a row each a random quarter turn.
#include "presentation/houserot.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/random/Random.h"

void houserot::start() {
  for (eng::Transform* c : transform().children()) {
    const glm::quat q = c->localRotation();
    // Yaw is applied last, so turning about the vertical axis changes only the yaw; the yaw in
    // place is the heading of the forward axis.
    const glm::vec3 f = q * glm::vec3(0.f, 0.f, 1.f);
    const float current = glm::degrees(std::atan2(f.x, f.z));
    const float wanted = 90.f * std::floor(eng::Random::range(0.f, 4.f));
    c->setLocalRotation(eng::yawDegrees(wanted - current) * q);
  }
}
