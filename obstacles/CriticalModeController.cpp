// CriticalModeController is the villains' chase after a stumble.
#include "obstacles/CriticalModeController.h"

#include "base/GameGlobals.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "runner/Controller.h"

namespace {
// The heart's resting and grown sizes, and the time of each half beat.
constexpr float kHeartRest = 10.437f;
constexpr float kHeartGrown = 13.f;
constexpr float kHalfBeat = 0.5f;
}  // namespace

void CriticalModeController::describe(eng::TypeBuilder<CriticalModeController>& b) {
  b.field<&CriticalModeController::currentState>("currentState")
      .field<&CriticalModeController::criticalModeDuration>("criticalModeDuration")
      .field<&CriticalModeController::onEnterState>("onEnterState")
      .field<&CriticalModeController::onExitState>("onExitState")
      .field<&CriticalModeController::onReset>("onReset")
      .field<&CriticalModeController::heart>("heart")
      .field<&CriticalModeController::controller>("controller")
      .op<&CriticalModeController::doOnEnter>("doOnEnter")
      .op<&CriticalModeController::doOnExit>("doOnExit")
      .op<&CriticalModeController::HideVillains>("HideVillains")
      .op<&CriticalModeController::shakeOff>("shakeOff")
      .op<&CriticalModeController::Reset>("Reset")
      .query<&CriticalModeController::isChasing>("isChasing")
      .op<&CriticalModeController::scaleup>("scaleup")
      .op<&CriticalModeController::scaledown>("scaledown")
      .op<&CriticalModeController::scaledownn>("scaledownn");
}

void CriticalModeController::awake() {
  // A second chase manager removes its own object and leaves the registered one in place
  // (taking the registration on its way out would leave the game without any manager).
  CriticalModeController* registered = instance.get();
  if (registered && registered != this) {
    eng::Log::warn("CriticalModeController on '" + gameObject()->name() +
                   "': another chase manager is registered; this object is destroyed");
    gameObject()->engine()->destroy(gameObject());
    return;
  }
  instance = this;
  // The first step's heart fill divides by this, before any speed has been read.
  crmoddur = criticalModeDuration;
}

void CriticalModeController::start() {
  const std::string where = "CriticalModeController on '" + gameObject()->name() + "': ";
  if (!heart) eng::Log::warn(where + "heart is not set; the chase runs without its HUD timer");
  eng::GameObject* runner = controller.get();
  if (!runner || !runner->getComponent<Controller>())
    eng::Log::warn(where + "controller has no runner; the chase keeps its authored length");
}

// Falls linearly with speed: at 38, (-1 + 3) * 2.5 = 5 s; at 57, (-1.5 + 3) * 2.5 = 3.75 s. It
// reaches zero at 114.
float CriticalModeController::chaseLength(float forwardSpeed) {
  return (forwardSpeed / -38.f + 3.f) * 2.5f;
}

// known tells a missing runner from one standing still: both return 0, and a speed of 0 would give
// a 7.5 s chase.
float CriticalModeController::runnerSpeed(bool& known) const {
  eng::GameObject* runner = controller.get();
  Controller* c = runner ? runner->getComponent<Controller>() : nullptr;
  known = c != nullptr;
  return c ? c->currentLevelSpeed : 0.f;
}

// Time counts only in play and while chasing; leaving play holds the elapsed time where it is.
void CriticalModeController::fixedUpdate() {
  GameGlobals* g = GameGlobals::Instance();
  if (!g || !g->isInGamePlay() || currentState != CriticalModeState::onEnter) return;
  timeEplased += eng::Time::deltaTime();
  eng::Image* h = heart.get();
  // The fill uses the length of the previous step; the new length follows the speed.
  if (h) h->setFillAmount(timeEplased / crmoddur);
  bool known = false;
  const float v = runnerSpeed(known);
  // Recomputed each step, so speeding up can end a chase early: 4 s in, a rise from 38 to 57 cuts
  // the length from 5 s to 3.75 s and the chase ends in this step.
  if (known) crmoddur = chaseLength(v);
  if (timeEplased >= crmoddur) {
    doOnExit();
    // Replaces the fill set earlier in this step, leaving the heart full for after the chase.
    if (h) h->setFillAmount(1.f);
  }
}

void CriticalModeController::doOnEnter() {
  // Only Idle passes, so a call while the villains are still leaving starts nothing either.
  if (onEnterState.empty() || currentState != CriticalModeState::Idle) return;
  // Set before the list runs, so its handlers see the chase as running and a nested call returns
  // at the check above.
  currentState = CriticalModeState::onEnter;
  onEnterState.invoke();
  scaleup();
}

void CriticalModeController::doOnExit() {
  if (onExitState.empty()) return;
  currentState = CriticalModeState::onExit;
  // doOnEnter does not clear the timer, so it is cleared here for the next chase.
  timeEplased = 0.f;
  onExitState.invoke();
  scaledownn();
}

void CriticalModeController::HideVillains() {
  // A late call, after Reset or during a new chase, changes nothing and does not run onReset.
  if (currentState != CriticalModeState::onExit) return;
  currentState = CriticalModeState::Idle;
  if (!onReset.empty()) onReset.invoke();
}

void CriticalModeController::shakeOff() {
  if (currentState != CriticalModeState::onEnter) return;
  // The order matters: HideVillains acts only in the onExit state, which doOnExit sets.
  doOnExit();
  HideVillains();
}

void CriticalModeController::Reset() {
  timeEplased = 0.f;
  currentState = CriticalModeState::Idle;
}

// Scales the heart's parent to the given size over one half beat, then calls the op named by then.
// The names must match those registered in describe. scaleup and scaledown name each other, so the
// pulse repeats once a second; null ends the chain. Without a heart or a parent nothing starts.
void CriticalModeController::pulse(float to, const char* then) {
  eng::Image* h = heart.get();
  eng::Transform* parent = h ? h->gameObject()->transform().parent() : nullptr;
  if (!parent) return;
  eng::TweenHandle t =
      eng::Tween::scaleXY(parent->gameObject(), to, kHalfBeat).ease(eng::Ease::Linear);
  if (then) t.onComplete(gameObject(), then);
}

void CriticalModeController::scaleup() { pulse(kHeartGrown, "scaledown"); }

void CriticalModeController::scaledown() { pulse(kHeartRest, "scaleup"); }

void CriticalModeController::scaledownn() { pulse(kHeartRest, nullptr); }
