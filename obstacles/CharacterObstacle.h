#pragma once
// An enemy standing in a lane of the track. A runner who reaches it while rolling, jumping
// or in the middle of a karate move kicks it down and out of the lane: its blocking collider
// goes off, its body is thrown aside onto the verge, and the runner earns a quick score. An
// enemy that is not beaten blocks like any obstacle.
#include <glm/vec3.hpp>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace eng {
class Animator;
class Collider;
class TweenPosition;
}  // namespace eng
class ColliderTrigger;

class CharacterObstacle : public eng::Component {
 public:
  bool active = false;  // the runner is inside this enemy's zone
  eng::Ref<eng::Collider> obstacleCollider;
  eng::Ref<ColliderTrigger> onTriggerObject;
  eng::Ref<eng::Animator> animator;
  eng::Ref<eng::GameObject> hitEffect;  // spawned above a beaten enemy; may be empty
  bool lastWarrior = false;             // authored on the track piece's placeholder
  bool singleWarrior = false;           // authored on the track piece's placeholder
  bool tooCloseTrig = false;            // the "close" animation has played this visit
  bool karateMoveTrig = false;          // beaten this visit

  // Shared by every enemy: the runner's animator, the running karate move, the combat HUD.
  static inline eng::Ref<eng::Animator> playerAnimator;
  static inline eng::PerEngine playerAnimatorKept_{playerAnimator};
  static inline bool inKarateMove = false;
  static inline eng::PerEngine inKarateMoveKept_{inKarateMove};
  static inline eng::Ref<eng::TweenPosition> hudCombatZoneAnimation;
  static inline eng::PerEngine hudCombatZoneAnimationKept_{hudCombatZoneAnimation};

  // The distances at which the enemy reacts to the runner.
  static constexpr float kCloseDistance = 60.f;
  static constexpr float kReachDistance = 10.f;

  void awake() override;
  void fixedUpdate() override;

  // Placed on the track: idle pose, animator and blocking collider on.
  void doActive();
  // The visit is over: flags cleared, the animator stops half a second later.
  void doDeactive();
  // The zone trigger's reports.
  void OnPlayerEnter(eng::Collider* other);
  void OnPlayerExit(eng::Collider* other);
  // The runner knocked itself out on this enemy: it stops reacting and cheers.
  void onCharacterHit();
  // Cross-fades the enemy's animator into `name` from its start.
  void playAnimation(const std::string& name);

  // The runner's kick, chosen at random, with its shout.
  static void makeKarateMove();
  // A tap: kicks when the runner at `position` stands inside some enemy's zone.
  static void onClick(const glm::vec3& position);
  // The run ended: the combat HUD slides out and the fight music fades.
  static void handleDeath();
  // A new run: no karate move under way, fight music off.
  static void Reset();
  // Enemies keep their pose and flags through a pause.
  static void hanlePause(bool isPaused);

  // The lane an enemy at world x stands in; only the exact lane centres count.
  static int laneOf(float x);

  static void describe(eng::TypeBuilder<CharacterObstacle>& b);

 private:
  void beat();
  eng::Routine disableAnimatorLater();
  // The kicked body flies out of the runner's lane, so that neither the runner passing it nor
  // the camera behind meets it.
  eng::Routine thrownAside(float side, eng::Ref<eng::GameObject> burst);
  eng::Ref<eng::GameObject> model_;
  glm::vec3 modelHome_{0.f};
  eng::RoutineHandle throw_;
};
