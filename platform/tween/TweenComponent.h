#pragma once
// Base of the tween components (position, scale, alpha, field of view): a factor runs
// from 0 to 1 (forward) or 1 to 0 (reverse) over `duration`, eased, and the subclass
// applies it. The component is enabled while it plays; a Once tween that reaches its
// end samples the end exactly, disables itself and runs `onFinished`.
// The delay counts once after ResetToBeginning (and before the first play).
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/TypeRegistry.h"
#include "platform/tween/Ease.h"

namespace eng {

enum class TweenStyle { Once, Loop, PingPong };

template <>
struct EnumNames<TweenStyle> {
  static const std::vector<std::pair<TweenStyle, const char*>>& list();
};

class TweenComponent : public Component {
 public:
  float duration = 1.f;
  float delay = 0.f;
  TweenStyle style = TweenStyle::Once;
  Ease easing = Ease::Linear;
  bool ignoreTimeScale = false;
  EventList onFinished;

  // Puts the factor back at the start of the current direction and applies it.
  void ResetToBeginning();
  // Plays towards the end (factor 1) from where it is.
  void PlayForward() { Play(true); }
  // Plays back towards the start (factor 0) from where it is.
  void PlayReverse() { Play(false); }
  // Plays in the given direction from where it is.
  void Play(bool forward);
  // The current factor in [0, 1], before easing.
  float tweenFactor() const { return factor_; }
  // True when the last play went forward.
  bool playingForward() const { return direction_ > 0; }

  void onEnable() override;
  void update() override;

  static void describe(TypeBuilder<TweenComponent>& b);

 protected:
  // Applies the eased factor to what the tween drives.
  virtual void sample(float eased) = 0;

 private:
  double now() const;
  void anchor();
  float factor_ = 0.f;
  int direction_ = 1;
  double anchorTime_ = 0;
  float anchorFactor_ = 0.f;
  bool delayCounts_ = false;
  bool started_ = false;
};

}  // namespace eng
