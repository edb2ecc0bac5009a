/*
 * Turns linear progress into eased progress with one closed formula per curve, and lists the curve
 * names as text. applyEase clamps its input first, so each formula only has to hold on [0, 1]. The
 * in-out curves switch formula at t = 0.5, where both halves give 0.5.
 */
#include "platform/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;  // the usual 10% overshoot
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas of equal steepness, each shifted to its own centre and raised so that neighbours
// meet at 1. At t = 1/2.75 the first gives 1, and the second gives 7.5625 * (0.5/2.75)^2 + 0.75 =
// 1 as well.
float outBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.f / d) return n * t * t;
  if (t < 2.f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
}  // namespace

float applyEase(Ease ease, float t) {
  t = std::clamp(t, 0.f, 1.f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1.f - (1.f - t) * (1.f - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      float u = 1.f - t;
      return 1.f - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.f * t * t * t;
      float u = 1.f - t;
      return 1.f - 4.f * u * u * u;
    }
    case Ease::InSine:
      return 1.f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine:
      return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine:
      return 0.5f * (1.f - std::cos(t * kPi));
    case Ease::InExpo:
      // The power alone would give 2^-10, about 0.001, at t = 0, so the start is returned exactly.
      return t <= 0.f ? 0.f : std::pow(2.f, 10.f * (t - 1.f));
    case Ease::OutExpo:
      return t >= 1.f ? 1.f : 1.f - std::pow(2.f, -10.f * t);
    case Ease::InOutExpo:
      if (t <= 0.f || t >= 1.f) return t;
      return t < 0.5f ? 0.5f * std::pow(2.f, 20.f * t - 10.f)
                      : 1.f - 0.5f * std::pow(2.f, -20.f * t + 10.f);
    case Ease::InBack:
      // Dips below zero before rising: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
      // Users of the result must accept values outside [0, 1].
      return t * t * ((kBack + 1.f) * t - kBack);
    case Ease::OutBack: {
      float u = t - 1.f;
      return 1.f + u * u * ((kBack + 1.f) * u + kBack);
    }
    case Ease::InOutBack: {
      if (t < 0.5f) {
        float u = 2.f * t;
        return 0.5f * u * u * ((kBackInOut + 1.f) * u - kBackInOut);
      }
      // u runs from -1 to 0 over the second half, so t = 0.5 gives 0.5 * (-1 + 2) = 0.5, joining
      // the first half.
      float u = 2.f * t - 2.f;
      return 0.5f * (u * u * ((kBackInOut + 1.f) * u + kBackInOut) + 2.f);
    }
    case Ease::OutBounce:
      return outBounce(t);
    case Ease::OutElastic:
      // At t = 1 the decaying sine still has about 0.0005 left, so the ends bypass the formula.
      if (t <= 0.f || t >= 1.f) return t;
      return std::pow(2.f, -10.f * t) * std::sin((t * 10.f - 0.75f) * (2.f * kPi / 3.f)) + 1.f;
  }
  return t;
}

const std::vector<std::pair<Ease, const char*>>& EnumNames<Ease>::list() {
  static const std::vector<std::pair<Ease, const char*>> names = {
      {Ease::Linear, "Linear"},         {Ease::InQuad, "InQuad"},
      {Ease::OutQuad, "OutQuad"},       {Ease::InOutQuad, "InOutQuad"},
      {Ease::InCubic, "InCubic"},       {Ease::OutCubic, "OutCubic"},
      {Ease::InOutCubic, "InOutCubic"}, {Ease::InSine, "InSine"},
      {Ease::OutSine, "OutSine"},       {Ease::InOutSine, "InOutSine"},
      {Ease::InExpo, "InExpo"},         {Ease::OutExpo, "OutExpo"},
      {Ease::InOutExpo, "InOutExpo"},   {Ease::InBack, "InBack"},
      {Ease::OutBack, "OutBack"},       {Ease::InOutBack, "InOutBack"},
      {Ease::OutBounce, "OutBounce"},   {Ease::OutElastic, "OutElastic"},
  };
  return names;
}

}  // namespace eng
