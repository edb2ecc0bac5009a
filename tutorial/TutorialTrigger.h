#pragma once
// A zone of the tutorial: reports the colliders entering and leaving its trigger volume,
// together with the zone itself, whose name says what the tutorial does there.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"

class TutorialTrigger : public eng::Component {
 public:
  eng::Event<eng::GameObject*, eng::Collider*> OnEnter;
  eng::Event<eng::GameObject*, eng::Collider*> OnExit;

  void onTriggerEnter(eng::Collider* other) override;
  void onTriggerExit(eng::Collider* other) override;

  static void describe(eng::TypeBuilder<TutorialTrigger>&) {}
};
