#pragma once
// A frame-stepped value tween: calls back once per frame with the value, and
// exactly with the end value last. Start the returned routine on a component.
// The callback is kept in the routine's own (pooled) frame, so starting one allocates nothing.
#include <utility>

#include "platform/core/Routine.h"
#include "platform/core/Time.h"

// a + (b - a) * t with t clamped to [0, 1].
float clampedLerp(float a, float b, float t);

class ShortTween {
 public:
  template <class Callback>
  static eng::Routine Play(float duration, float startValue, float endValue, Callback callback) {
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
  template <class Callback>
  static eng::Routine Play(float duration, Callback callback) {
    return Play(duration, 0.f, 1.f, std::move(callback));
  }
  // From 0 to 1 over `duration` of the frames' game time in which held() is false: a tween that
  // stands still while its owner is held (a runner's lane change through a pause, whose game
  // time goes on).
  template <class Held, class Callback>
  static eng::Routine PlayUnlessHeld(float duration, Held held, Callback callback) {
    // A duration summed from frame lengths may fall short of it by a rounding error.
    constexpr float kSlack = 1e-4f;
    float played = 0.f;
    for (;;) {
      if (played >= duration - kSlack) {
        callback(1.f);
        co_return;
      }
      callback(played / duration);
      co_await eng::NextFrame{};
      if (!held()) played += eng::Time::deltaTime();
    }
  }
};
