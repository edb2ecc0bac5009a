#pragma once
// Delayed and repeating calls of a component's operation by name.
// A repeating call keeps its schedule: the next due time is the last due time plus the rate.
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"

namespace eng {

class Engine;
class Component;
struct OpInfo;

class Invoker {
 public:
  explicit Invoker(Engine& engine) : engine_(engine) {}
  // Schedules; returns false (and logs) when the component has no such operation.
  bool schedule(Component* target, std::string_view op, float delay, float rate, bool repeating);
  void cancel(const Component* target, std::string_view op);
  bool pending(const Component* target, std::string_view op) const;
  // Runs the calls that are due (the engine calls this once per frame).
  void runDue();
  size_t size() const { return calls_.size(); }

 private:
  struct Call {
    Ref<Component> target;
    const Component* targetPtr;
    const OpInfo* op;
    double due;
    float rate;
    bool repeating;
    int scheduledFrame;
    bool cancelled;
  };
  Engine& engine_;
  std::vector<Call> calls_;
  int running_ = 0;
};

}  // namespace eng
