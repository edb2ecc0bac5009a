#include "platform/core/Time.h"

#include <chrono>

#include "platform/core/Engine.h"

namespace eng {

namespace {
const TimeState& state() {
  static TimeState none;
  Engine* e = Engine::current();
  return e ? e->timeState() : none;
}
const auto kStart = std::chrono::steady_clock::now();
}  // namespace

float Time::time() {
  const TimeState& t = state();
  return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
float Time::frameTime() { return static_cast<float>(state().time); }
float Time::deltaTime() {
  const TimeState& t = state();
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledTime() { return static_cast<float>(state().unscaledTime); }
float Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return state().fixedDeltaTime; }
float Time::fixedTime() { return static_cast<float>(state().fixedTime); }
float Time::timeScale() { return state().timeScale; }
void Time::setTimeScale(float scale) {
  if (Engine* e = Engine::current()) e->timeState().timeScale = scale < 0 ? 0 : scale;
}
int Time::frameCount() { return state().frameCount; }
int Time::fixedStepCount() { return state().fixedStepCount; }
bool Time::inFixedStep() { return state().inFixedStep; }
double Time::realtimeSinceStartup() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - kStart).count();
}

}  // namespace eng
