/*
 * Relays engine trigger callbacks to event subscribers; a crossing nobody listens for is dropped,
 * not queued.
 */
#include "tutorial/TutorialTrigger.h"

void TutorialTrigger::onTriggerEnter(eng::Collider* other) {
  if (OnEnter.hasSubscribers()) OnEnter.invoke(gameObject(), other);
}

void TutorialTrigger::onTriggerExit(eng::Collider* other) {
  if (OnExit.hasSubscribers()) OnExit.invoke(gameObject(), other);
}
