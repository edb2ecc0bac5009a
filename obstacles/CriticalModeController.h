// CriticalModeController is the villains' chase after a stumble.
#pragma once
// The villain chase after a survivable stumble: its state, the heart timer on the HUD and
// the heart's pulse. The scene's event lists show, move and hide the villains; the runner
// reads currentState to decide whether a stumble is fatal.
#include "obstacles/CriticalModeState.h"
#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace eng {
class Image;
}

class CriticalModeController : public eng::Component {
 public:
  // The registered chase manager, or null.
  static CriticalModeController* Instance() { return instance.get(); }

  CriticalModeState currentState = CriticalModeState::Idle;
  float criticalModeDuration = 5.f;  // seconds; replaced by the speed rule after the first step
  eng::EventList onEnterState;
  eng::EventList onExitState;
  eng::EventList onReset;
  float timeEplased = 0.f;
  float crmoddur = 5.f;
  eng::Ref<eng::Image> heart;            // its parent object is the one that pulses
  eng::Ref<eng::GameObject> controller;  // carries the runner, read for its speed

  void awake() override;
  void start() override;
  void fixedUpdate() override;

  // Starts a chase unless one is running or the enter list is missing.
  void doOnEnter();
  // Ends a running chase; the villains start leaving.
  void doOnExit();
  // The villains have left: back to Idle.
  void HideVillains();
  // Ends a running chase at once, the villains gone (the runner went where they cannot
  // follow: the sky bonus); nothing otherwise.
  void shakeOff();
  // Forces Idle with the timer at zero (game reset); fires nothing.
  void Reset();
  // Whether the villains are on the runner's heels (the chase is running).
  bool isChasing() const { return currentState == CriticalModeState::onEnter; }
  // Heart pulse: grow, then shrink (they call each other when done).
  void scaleup();
  void scaledown();
  // Heart pulse: shrink once and stop beating.
  void scaledownn();

  // The chase length for a forward speed: 5 s at 38, shorter the faster the run.
  static float chaseLength(float forwardSpeed);

  static void describe(eng::TypeBuilder<CriticalModeController>& b);

 private:
  // A weak handle: it reads null once the component is gone.
  static inline eng::Ref<CriticalModeController> instance;
  static inline eng::PerEngine instanceKept_{instance};
  void pulse(float to, const char* then);
  float runnerSpeed(bool& known) const;
};
