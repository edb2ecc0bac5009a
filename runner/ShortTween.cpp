#include "runner/ShortTween.h"

#include <algorithm>

#include "platform/core/Time.h"

float clampedLerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }

eng::Routine ShortTween::Play(float duration, float startValue, float endValue, std::function<void(float)> callback) {
  // "Now" is the frame's game clock, also when the tween is started from a physics step.
  const float start = eng::Time::frameTime();
  const float end = start + duration;
  for (;;) {
    const float now = eng::Time::frameTime();
    if (now >= end) {
      callback(endValue);
      co_return;
    }
    callback(clampedLerp(startValue, endValue, (now - start) / duration));
    co_await eng::NextFrame{};
  }
}
