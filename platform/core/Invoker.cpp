/*
 * Keeps delayed and repeating calls in one list and runs those that have come due. schedule looks
 * the operation up by name once and stores the result for runDue. An operation may itself schedule
 * or cancel during the walk: new calls land beyond the range being walked, and cancelled ones are
 * only marked until the outermost walk ends.
 */
#include "platform/core/Invoker.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/log/Log.h"

namespace eng {

namespace {
constexpr double kTimeEpsilon = 1e-7;
}

bool Invoker::schedule(Component* target, std::string_view op, float delay, float rate,
                       bool repeating) {
  const OpInfo* info = target && target->type() ? target->type()->findOp(op) : nullptr;
  if (!info) {
    Log::warn(
        std::string("Invoke: no operation '") + std::string(op) + "' on " +
        (target && target->type() ? target->type()->name : std::string("a missing component")));
    return false;
  }
  const TimeState& t = engine_.timeState();
  calls_.push_back({target, target, info, t.time + delay, rate, repeating, t.frameCount, false});
  return true;
}

void Invoker::cancel(const Component* target, std::string_view op) {
  for (Call& c : calls_)
    if (c.targetPtr == target && (op.empty() || c.op->name == op)) c.cancelled = true;
  if (!running_) std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

bool Invoker::pending(const Component* target, std::string_view op) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
    return !c.cancelled && c.targetPtr == target && (op.empty() || c.op->name == op);
  });
}

void Invoker::runDue() {
  const TimeState& t = engine_.timeState();
  ++running_;
  size_t n = calls_.size();
  for (size_t i = 0; i < n; ++i) {
    // Calls made by a call start counting in this frame but never run in it.
    while (!calls_[i].cancelled && calls_[i].scheduledFrame < t.frameCount &&
           t.time + kTimeEpsilon >= calls_[i].due) {
      Component* target = calls_[i].target.get();
      if (!target) {
        calls_[i].cancelled = true;
        break;
      }
      const OpInfo* op = calls_[i].op;
      // A late frame catches up: with due 1.0, rate 0.5 and time 2.1 the call runs three times,
      // leaving due at 2.5. A repeating call with a rate of zero or less runs once, or this loop
      // would not end.
      if (calls_[i].repeating && calls_[i].rate > 0) {
        calls_[i].due += calls_[i].rate;
      } else {
        // Marked before the call, so pending no longer counts it while the operation runs.
        calls_[i].cancelled = true;
      }
      op->call(target, Arg{});
      if (calls_[i].cancelled) break;
    }
  }
  if (--running_ == 0) std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

}  // namespace eng
