#pragma once
// Easing curves for value animations: each maps progress t in [0, 1] to an eased
// fraction with ease(0) = 0 and ease(1) = 1 (the Back and Elastic curves overshoot in between).
#include <utility>
#include <vector>

#include "platform/core/FieldCodec.h"

namespace eng {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  OutBounce,
  OutElastic,
};

// The eased fraction of progress t (t outside [0, 1] is clamped).
float applyEase(Ease ease, float t);

template <>
struct EnumNames<Ease> {
  static const std::vector<std::pair<Ease, const char*>>& list();
};

}  // namespace eng
