/*
 * Base for animations that live on an object as components: it turns clock time into a factor in
 * [0, 1], eases it and passes it to the subclass through sample(). Progress is not summed per
 * frame but computed from an anchor, the time and factor at the last start or turn. Play,
 * ResetToBeginning and onEnable set the anchor, and update() reads it.
 */
#include "platform/tween/TweenComponent.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace eng {

namespace {
constexpr float kEndEpsilon = 1e-6f;
}

const std::vector<std::pair<TweenStyle, const char*>>& EnumNames<TweenStyle>::list() {
  static const std::vector<std::pair<TweenStyle, const char*>> names = {
      {TweenStyle::Once, "Once"}, {TweenStyle::Loop, "Loop"}, {TweenStyle::PingPong, "PingPong"}};
  return names;
}

void TweenComponent::describe(TypeBuilder<TweenComponent>& b) {
  b.field<&TweenComponent::duration>("duration")
      .field<&TweenComponent::delay>("delay")
      .field<&TweenComponent::style>("style")
      .field<&TweenComponent::easing>("easing")
      .field<&TweenComponent::ignoreTimeScale>("ignoreTimeScale")
      .field<&TweenComponent::onFinished>("onFinished")
      .op<&TweenComponent::ResetToBeginning>("ResetToBeginning")
      .op<&TweenComponent::PlayForward>("PlayForward")
      .op<&TweenComponent::PlayReverse>("PlayReverse")
      .op<&TweenComponent::Play>("Play");
}

double TweenComponent::now() const {
  const Engine* e = Engine::current();
  if (!e) return 0;
  return ignoreTimeScale ? e->timeState().unscaledTime : e->timeState().time;
}

void TweenComponent::anchor() {
  anchorTime_ = now();
  anchorFactor_ = factor_;
  // Must be read before started_ is set. The delay applies only to the first start after a reset,
  // so turning round midway does not wait again.
  delayCounts_ = !started_ && delay > 0.f;
  started_ = true;
}

void TweenComponent::ResetToBeginning() {
  factor_ = direction_ < 0 ? 1.f : 0.f;
  started_ = false;
  // Applied at once, even while disabled, so the object shows its starting look before it plays.
  sample(applyEase(easing, factor_));
  if (isActiveAndEnabled()) anchor();
}

void TweenComponent::Play(bool forward) {
  direction_ = forward ? 1 : -1;
  if (isActiveAndEnabled())
    anchor();
  else
    setEnabled(true);  // onEnable anchors once the object is in play
}

// Continues from the factor reached earlier and does not rewind; time spent disabled is not
// counted.
void TweenComponent::onEnable() { anchor(); }

void TweenComponent::update() {
  double elapsed = now() - anchorTime_;
  if (delayCounts_) {
    if (elapsed + 1e-7 < delay) return;
    elapsed -= delay;
  }
  if (elapsed < 0) elapsed = 0;
  // Playing back from factor 0.4 with a duration of 2 reaches 0 after 0.8 seconds. A zero duration
  // jumps straight to the end.
  float raw = duration > 0.f ? anchorFactor_ + direction_ * static_cast<float>(elapsed / duration)
                             : (direction_ > 0 ? 1.f : 0.f);
  bool finished = false;
  switch (style) {
    case TweenStyle::Once:
      if (direction_ > 0 && raw >= 1.f - kEndEpsilon) {
        raw = 1.f;
        finished = true;
      } else if (direction_ < 0 && raw <= kEndEpsilon) {
        raw = 0.f;
        finished = true;
      }
      factor_ = raw;
      break;
    case TweenStyle::Loop:
      // floor also wraps backward play: -0.25 becomes 0.75.
      factor_ = raw - std::floor(raw);
      break;
    case TweenStyle::PingPong: {
      // Folds a cycle of two durations: raw 1.3 gives 0.7 on the way back, and 2.5 gives 0.5 going
      // forward again.
      float p = raw - 2.f * std::floor(raw * 0.5f);  // in [0, 2)
      factor_ = p <= 1.f ? p : 2.f - p;
      break;
    }
  }
  sample(applyEase(easing, factor_));
  if (finished) {
    // Disabled before the callbacks run, so a handler that calls Play enables it again and that
    // play lasts.
    setEnabled(false);
    onFinished.invoke();
  }
}

}  // namespace eng
