#pragma once
// Forwards the trigger contacts of its object's collider as two events.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"

class ColliderTrigger : public eng::Component {
 public:
  eng::Event<eng::Collider*> OnEnter;
  eng::Event<eng::Collider*> OnExit;

  void onTriggerEnter(eng::Collider* other) override;
  void onTriggerExit(eng::Collider* other) override;
  static void describe(eng::TypeBuilder<ColliderTrigger>&) {}
};
