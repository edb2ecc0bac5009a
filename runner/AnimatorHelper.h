#pragma once
// Plays animator states by name for event lists and fires the registered finish
// events once a played state's clip has had time to end.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace eng {
class Animator;
}

struct OnAnimationFinishDelegate {
  std::string animationName;
  eng::EventList onAnimationFinished;
};

template <>
struct eng::StructFields<OnAnimationFinishDelegate> {
  static void describe(eng::StructBuilder<OnAnimationFinishDelegate>& b) {
    b.field<&OnAnimationFinishDelegate::animationName>("animationName")
        .field<&OnAnimationFinishDelegate::onAnimationFinished>("onAnimationFinished");
  }
};

class AnimatorHelper : public eng::Component {
 public:
  eng::Ref<eng::Animator> animator;
  std::vector<OnAnimationFinishDelegate> onAnimationFinished;

  void awake() override;
  void play(const std::string& animation);
  void playRebind(const std::string& animation);
  void playRebind1();

  static void describe(eng::TypeBuilder<AnimatorHelper>& b);

 private:
  void startFinishWaits(const std::string& animation);
  eng::Routine finishWait(std::string animation);
};
