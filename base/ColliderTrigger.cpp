/*
 * Relays each trigger contact's collider to subscribers, skipping the call when there are none.
 */
#include "base/ColliderTrigger.h"

void ColliderTrigger::onTriggerEnter(eng::Collider* other) {
  if (OnEnter.hasSubscribers()) OnEnter.invoke(other);
}

void ColliderTrigger::onTriggerExit(eng::Collider* other) {
  if (OnExit.hasSubscribers()) OnExit.invoke(other);
}
