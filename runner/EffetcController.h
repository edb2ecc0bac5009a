#pragma once
// On every effect template and instance: names the effect, parents the instance under the
// runner (coin sparkles) or the effects root (everything else) and removes it after its
// lifetime.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

class EffetcController : public eng::Component {
 public:
  static constexpr float kDefaultLifetime = 0.5f;

  std::string ID;                 // matched by Controller::doAnEffect
  float customDestroyTime = 0.f;  // seconds; 0 or less means kDefaultLifetime
  eng::Ref<eng::GameObject> effetcsRoot;

  // Parents the effect and starts its life timer.
  void onEnable() override;
  // The lifetime in use, in seconds.
  float lifetime() const { return customDestroyTime > 0.f ? customDestroyTime : kDefaultLifetime; }

  static void describe(eng::TypeBuilder<EffetcController>& b);

 private:
  eng::Routine lifeTimer();
};
