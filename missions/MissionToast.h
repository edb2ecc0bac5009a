#pragma once
// The banner that says a mission was reached: a title, the goal and its pay, sliding in for a
// few seconds (real seconds, so it also finishes over a pause). Several in a row queue up. The
// menu holds them (they would lie over PLAY): one cut short there is shown in full in the next
// run.
#include <deque>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace eng {
class Text;
class TweenPosition;
}  // namespace eng

class MissionToast : public eng::Component {
 public:
  eng::Ref<eng::GameObject> banner;  // shown while a toast is up
  eng::Ref<eng::TweenPosition> slide;
  eng::Ref<eng::Text> title;
  eng::Ref<eng::Text> goal;
  eng::Ref<eng::Text> reward;
  float seconds = 2.5f;

  // Shows a toast now, or after the ones already waiting.
  void show(const std::string& titleText, const std::string& goalText,
            const std::string& rewardText);
  // True while a toast is up or waiting.
  bool showing() const { return !queue_.empty(); }

  static void describe(eng::TypeBuilder<MissionToast>& b);

 private:
  struct Toast {
    std::string title, goal, reward;
  };
  eng::Routine play();
  std::deque<Toast> queue_;
  eng::RoutineHandle playing_;
};
