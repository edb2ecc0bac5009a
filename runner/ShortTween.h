#pragma once
// A frame-stepped value tween: calls back once per frame with the value, and
// exactly with the end value last. Start the returned routine on a component.
#include <functional>

#include "platform/core/Routine.h"

class ShortTween {
 public:
  static eng::Routine Play(float duration, float startValue, float endValue, std::function<void(float)> callback);
  static eng::Routine Play(float duration, std::function<void(float)> callback) {
    return Play(duration, 0.f, 1.f, std::move(callback));
  }
};

// a + (b - a) * t with t clamped to [0, 1].
float clampedLerp(float a, float b, float t);
