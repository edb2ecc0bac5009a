/*
 * Shows mission messages one at a time on a shared banner. show only queues; a single routine,
 * play, takes the front entry, fills the labels, slides the banner in and waits. An entry leaves
 * the queue only after its full time on screen, which is how one cut short by the menu comes back
 * later.
 */
#include "missions/MissionToast.h"

#include "base/GameGlobals.h"
#include "base/GameStateNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/tween/TweenPosition.h"
#include "platform/ui/Text.h"

namespace {

void set(const eng::Ref<eng::Text>& label, const std::string& text) {
  // A label the scene does not supply is skipped.
  if (eng::Text* t = label.get()) t->setText(text);
}

// The menu holds the toasts: in the bottom strip they would lie over PLAY. A toast cut short by
// the menu is shown again in full with the next run.
bool held() {
  const GameGlobals* g = GameGlobals::Instance();
  return g && g->currentGameState == game_states::kOpeningScene;
}

}  // namespace

void MissionToast::show(const std::string& titleText, const std::string& goalText,
                        const std::string& rewardText) {
  queue_.push_back({titleText, goalText, rewardText});
  // A running routine picks up the new entry by itself; a second one would fight it over the same
  // banner.
  if (!playing_.running()) playing_ = startRoutine(play());
}

eng::Routine MissionToast::play() {
  while (!queue_.empty()) {
    if (held()) {
      if (eng::GameObject* b = banner.get()) b->setActive(false);
      co_await eng::NextFrame{};
      continue;
    }
    // Used only before the next wait, so entries queued or removed later cannot affect it.
    const Toast& t = queue_.front();
    set(title, t.title);
    set(goal, t.goal);
    set(reward, t.reward);
    if (eng::GameObject* b = banner.get()) b->setActive(true);
    if (eng::TweenPosition* s = slide.get()) {
      // Rewinds first, so that the second and later toasts slide in again too.
      s->ResetToBeginning();
      s->PlayForward();
    }
    // Starts from zero on every pass: with seconds at 3, a toast cut at 2 gets the whole 3 next
    // time.
    float up = 0.f;
    while (up < seconds && !held()) {
      co_await eng::NextFrame{};
      // Unscaled time, so slowing or stopping game time does not keep a toast up longer.
      up += eng::Time::unscaledDeltaTime();
    }
    if (up >= seconds) queue_.pop_front();
  }
  if (eng::GameObject* b = banner.get()) b->setActive(false);
}

void MissionToast::describe(eng::TypeBuilder<MissionToast>& b) {
  b.field<&MissionToast::banner>("banner")
      .field<&MissionToast::slide>("slide")
      .field<&MissionToast::title>("title")
      .field<&MissionToast::goal>("goal")
      .field<&MissionToast::reward>("reward")
      .field<&MissionToast::seconds>("seconds");
}
