/*
 * Static calls go to the registered instance and do nothing without one. Entering two overlapping
 * zones and leaving both counts 1, 2, 1, 0, so each list runs once.
 */
#include "obstacles/CombatZone.h"

void CombatZone::awake() { instance = this; }

void CombatZone::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void CombatZone::runnerEntered() {
  CombatZone* z = instance.get();
  if (!z) return;
  if (z->zonesInside++ == 0) z->onCombatStart.invoke();
}

void CombatZone::runnerLeft() {
  CombatZone* z = instance.get();
  // A leave that arrives after forget() finds zero and is ignored.
  if (!z || z->zonesInside == 0) return;
  if (--z->zonesInside == 0) z->onCombatEnd.invoke();
}

void CombatZone::forget() {
  if (CombatZone* z = instance.get()) z->zonesInside = 0;
}

void CombatZone::describe(eng::TypeBuilder<CombatZone>& b) {
  b.field<&CombatZone::onCombatStart>("onCombatStart")
      .field<&CombatZone::onCombatEnd>("onCombatEnd");
}
