/*
 * Narrows the current engine's clock to floats and passes scale changes to it; real time comes
 * from a separate steady clock.
 */
#include "platform/core/Time.h"

#include <chrono>

#include "platform/core/Engine.h"

namespace eng {

namespace {
const auto kStart = std::chrono::steady_clock::now();
}  // namespace

float Time::unscaledTime() { return static_cast<float>(state().unscaledTime); }
float Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return state().fixedDeltaTime; }
float Time::fixedTime() { return static_cast<float>(state().fixedTime); }
float Time::timeScale() { return state().timeScale; }
// A negative scale becomes 0; with no current engine the call does nothing.
void Time::setTimeScale(float scale) {
  if (Engine* e = Engine::current()) e->timeState().timeScale = scale < 0 ? 0 : scale;
}
double Time::realtimeSinceStartup() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - kStart).count();
}

}  // namespace eng
