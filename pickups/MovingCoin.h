#pragma once
// A moving coin line: a coin line laid on the formation's "movingMesh" part, which runs
// towards the runner and meets it at the formation's place. When the moving obstacles are
// switched to constant speed, near lines go on at constant speed too.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/PerEngine.h"
#include "platform/core/TypeRegistry.h"

namespace eng {
class CharacterMover;
}

class MovingCoin : public eng::Component {
 public:
  // Speed of the moving part relative to the runner's approach.
  float speed = 1.f;
  // The moving part: the child "movingMesh" once activated.
  eng::Ref<eng::GameObject> coin;
  // False: the part's place follows the runner's distance; true: it moves at constant speed.
  bool resumeMotion = false;

  // Shared by every moving line: the runner's mover, the lines now in play and the
  // distance ahead of the runner within which they switch to constant speed.
  static inline eng::Ref<eng::CharacterMover> playerController;
  static inline eng::PerEngine playerControllerKept_{playerController};
  static inline std::vector<eng::Ref<MovingCoin>> activeCoins;
  static inline eng::PerEngine activeCoinsKept_{activeCoins};
  static inline float resumeMotionDistance = 190.f;
  static inline eng::PerEngine resumeMotionDistanceKept_{resumeMotionDistance};

  void awake() override;
  void update() override;
  void fixedUpdate() override;

  // Puts the moving part ahead of the formation and starts its motion.
  void doActive();
  // Stops the motion.
  void doDeactive();
  // Switches the active lines whose part starts less than resumeMotionDistance ahead of the
  // runner to constant-speed motion.
  static void ActivateResumeMotion();

  static void describe(eng::TypeBuilder<MovingCoin>& b);

 private:
  static float runnerZ();
  // Puts the part where the runner at z `runnerAt` puts it.
  void place(float runnerAt);
  // A physics step has placed the part since it was activated.
  bool placedInStep_ = false;
};
