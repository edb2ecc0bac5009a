#pragma once
// The fight around the enemies: counts the enemy zones the runner is inside and runs the
// scene's lists when the first is entered (fight music, the combat banner) and when the last
// is left (back to the run's music). The end of the run or a reset just forgets the count:
// the enemies' own death and reset handling stop the music and slide the banner out.
#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/PerEngine.h"
#include "platform/core/TypeRegistry.h"

class CombatZone : public eng::Component {
 public:
  // The registered zone keeper (null when the scene has none).
  static CombatZone* Instance() { return instance.get(); }

  eng::EventList onCombatStart;
  eng::EventList onCombatEnd;
  int zonesInside = 0;

  void awake() override;
  void onDestroy() override;

  // An enemy's zone reports the runner inside it (each enemy once per visit).
  static void runnerEntered();
  // An enemy's visit is over.
  static void runnerLeft();
  // The run ended or restarted: nobody is inside any zone.
  static void forget();

  static void describe(eng::TypeBuilder<CombatZone>& b);

 private:
  static inline eng::Ref<CombatZone> instance;
  static inline eng::PerEngine instanceKept_{instance};
};
