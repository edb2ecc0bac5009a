#pragma once
// A handle to one running value animation, returned by the Tween functions. Every
// setter returns the handle for chaining and does nothing once the animation ended.
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/core/Arg.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenRecord.h"

namespace eng {

class Component;
class GameObject;
class TweenSystem;

class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(TweenSystem* system, uint32_t index, uint32_t generation)
      : system_(system), index_(index), generation_(generation) {}

  // The easing curve (Linear by default).
  TweenHandle& ease(Ease e);
  // Waits this many seconds before starting; the start value is taken when it starts.
  TweenHandle& delay(float seconds);
  // Plays `count` cycles in all (-1: for ever); a ping-pong cycle goes there and back.
  TweenHandle& loop(int count, LoopType type = LoopType::Restart);
  // Runs on the real clock, unaffected by the time scale.
  TweenHandle& ignoreTimeScale(bool ignore = true);
  // Each frame, calls operation `op` of `target` with the value (value tweens) or the
  // eased fraction (object tweens). An unknown name is logged and ignored.
  TweenHandle& onUpdate(Component* target, std::string_view op);
  // At the end, calls operation `op` of `target` (with `arg` if it takes one).
  TweenHandle& onComplete(Component* target, std::string_view op, Arg arg = {});
  // At the end, calls `op` on the first component of `target` that has it ("SetActive" too).
  TweenHandle& onComplete(GameObject* target, std::string_view op, Arg arg = {});
  // C++ callbacks for engine code.
  TweenHandle& onUpdate(std::function<void(float)> fn);
  TweenHandle& onComplete(std::function<void()> fn);

  // Stops the animation where it is, without the completion call.
  void cancel();
  // Waiting for its delay or running.
  bool running() const;
  explicit operator bool() const { return running(); }

 private:
  TweenRecord* record() const;
  TweenSystem* system_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace eng
