// EffetcController (so spelt) is one short visual effect: where it hangs and when it ends.
#pragma once
// On every effect template and instance: names the effect, parents the instance under the
// runner (coin sparkles) or the effects root (everything else) and removes it after its
// lifetime (an instance kept for reuse goes back to where its pool parks it).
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
  // Marks this instance as a pooled copy of `source`: at the end of its life it goes back
  // under `parked` instead of being destroyed.
  void keepIn(eng::GameObject* parked, eng::GameObject* source);
  // The template a pooled copy was made from (null otherwise).
  eng::GameObject* source() const { return source_.get(); }

  static void describe(eng::TypeBuilder<EffetcController>& b);

 private:
  eng::Routine lifeTimer();

  eng::Ref<eng::GameObject> parked_;
  eng::Ref<eng::GameObject> source_;
};
