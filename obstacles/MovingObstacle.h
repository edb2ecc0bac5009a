#pragma once
// A moving track obstacle (a trail of carts or a single running animal). Its "movingMesh"
// part comes towards the runner along the lane so that it passes its placed spot exactly when
// the runner does; the sound swells as it nears. Once released it runs on at constant speed.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace eng {
class Animator;
class AudioSource;
class CharacterMover;
}  // namespace eng

class MovingObstacle : public eng::Component {
 public:
  enum class movingObstacleTypes { Trail = 0, Single = 1 };

  // Speed of the moving part as a multiple of the runner's.
  float speed = 1.f;
  // Keep the authored speed instead of drawing one at placement.
  bool lockSpeed = false;
  movingObstacleTypes type = movingObstacleTypes::Trail;
  // Number of carts the placeholder asks for; handed over with the speed at placement.
  int trainCount = 1;
  // The moving part (child "movingMesh").
  eng::Ref<eng::GameObject> train;
  // The moving part has been released to move on its own.
  bool resumeMotion = false;
  eng::Ref<eng::Animator> obstacleAnimator;
  eng::Ref<eng::AudioSource> audioSrc;

  // Shared by every moving obstacle: the runner's body, the obstacles on the track and the
  // distance ahead of the runner within which a release takes effect.
  static inline eng::Ref<eng::CharacterMover> playerController;
  static inline eng::PerEngine playerControllerKept_{playerController};
  static inline std::vector<eng::Ref<MovingObstacle>> activeMovingObstacles;
  static inline eng::PerEngine activeMovingObstaclesKept_{activeMovingObstacles};
  static inline float resumeMotionDistance = 190.f;
  static inline eng::PerEngine resumeMotionDistanceKept_{resumeMotionDistance};

  void awake() override;
  void update() override;
  void fixedUpdate() override;

  // Starts moving and sounding (called when the obstacle is placed on a piece).
  void doActive();
  // Stops and unregisters (called when its piece is recycled).
  void doDeactive();
  // Pauses (idle animation, silence) or resumes one obstacle.
  void handlePause(bool isPaused);
  // The same for every active obstacle.
  static void handlePauseAll(bool isPaused);
  // Releases the active obstacles whose front is within resumeMotionDistance of the runner.
  static void ActivateResumeMotion();
  // Plays a state on the animated figure; trails ignore it.
  void playAnimation(std::string anim);

  static void describe(eng::TypeBuilder<MovingObstacle>& b);

 private:
  static float runnerZ();
  // The runner's z as the physics step under way found it.
  static float runnerStepZ();
  static bool soundOn();
  // A physics step has placed the part since it was activated.
  bool placedInStep_ = false;
};

template <>
struct eng::EnumNames<MovingObstacle::movingObstacleTypes> {
  static const std::vector<std::pair<MovingObstacle::movingObstacleTypes, const char*>>& list();
};
