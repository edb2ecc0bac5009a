/*
 * Blends two floats, holding t beyond either end at that end.
 */
#include "runner/ShortTween.h"

#include <algorithm>

float clampedLerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }
