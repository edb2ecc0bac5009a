#pragma once
// The guided run: zones along the tutorial piece show short lessons on a sliding message board,
// move a hand that mimics the swipe to make, praise the player after each obstacle and finally
// mark the tutorial done. While it runs no score or coins are counted. It sits on the tutorial
// piece, whose child "tutorialTriggers" holds the zones.
#include <glm/vec3.hpp>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace eng {
class Text;
class TweenPosition;
}  // namespace eng

class TutorialController : public eng::Component {
 public:
  // The controller while the tutorial runs; null otherwise.
  static TutorialController* Instance() { return instance.get(); }

  eng::Ref<eng::GameObject> handIcon;
  eng::Ref<eng::TweenPosition> handIconSwipeLRAnim;
  eng::Ref<eng::TweenPosition> handIconRollAnim;
  eng::Ref<eng::TweenPosition> handIconJumpAnim;
  eng::Ref<eng::TweenPosition> handIconTapAnim;
  eng::Ref<eng::GameObject> tutorialTriggers;
  eng::Ref<eng::TweenPosition> messageBoardTween;
  eng::Ref<eng::Text> lblMessage;
  // A zone has been handled and the runner has not left a zone since.
  bool triggerLock = false;
  // Set by the runner from a failure until it is put back to try again.
  bool runnerDown = false;

  // Start-up: nothing unless the saved "tutorial" is 0; then the score lock, the board, the
  // hand and its gestures, the zones.
  void start() override;
  // The piece went back to its pool: nothing of the tutorial stays on screen.
  void onDisable() override;
  void onDestroy() override;

  // A zone's enter list: the step named by the zone; none while the runner is down after a
  // failure, waiting to be put back.
  void OnPlayerEnter(eng::GameObject* self, eng::Collider* collider);
  // A zone's exit list: the zones answer again.
  void OnPlayerExit(eng::GameObject* self, eng::Collider* collider);
  // Shows `msg` on the board after `delay` seconds of game time.
  void showMessage(const std::string& msg, float delay);
  // Slides the board out.
  void hideMessagePanel();
  // Asked for by the runner's failure; the hand stays until the next praise.
  void hideHand() {}

  // The board's text while the board is on screen, else empty.
  std::string shownMessage() const;

  static void describe(eng::TypeBuilder<TutorialController>& b);

 private:
  void show(const std::string& text);
  void hand(eng::TweenPosition* gesture);
  void hideTheHand();
  void resetRoll();
  void step(const std::string& zone);
  eng::TweenPosition* addGesture(eng::GameObject* icon, glm::vec3 from, glm::vec3 to,
                                 float duration);
  eng::Routine messageHider();
  eng::Routine delayedMessage(std::string msg, float delay);

  static inline eng::Ref<TutorialController> instance;
  static inline eng::PerEngine instanceKept_{instance};
};
