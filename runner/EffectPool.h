#pragma once
// Copies of the runner's effect templates kept for reuse: an effect whose life is over goes
// back here (parked, inactive) instead of being destroyed, and the next effect of its kind
// takes it again, set back to what its template is, so that showing an effect copies no tree
// and allocates nothing once the pool holds enough copies.
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Ref.h"

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

class EffectPool {
 public:
  // Makes `count` idle copies of `tmpl` ahead of use.
  void prepare(eng::Engine& engine, eng::GameObject& tmpl, int count);
  // A live copy of `tmpl` at `position` with no rotation, enabled as a fresh copy would be
  // (an idle copy set back to the template, or a new one); null when none can be made.
  eng::GameObject* spawn(eng::Engine& engine, eng::GameObject& tmpl, const glm::vec3& position);
  // Idle copies held now.
  size_t idleCount() const;

 private:
  eng::GameObject* holder(eng::Engine& engine);
  eng::GameObject* make(eng::Engine& engine, eng::GameObject& tmpl, eng::GameObject& parked);
  eng::GameObject* takeIdle(const eng::GameObject& tmpl);

  eng::Ref<eng::GameObject> holder_;  // inactive: what hangs below it is parked
};
