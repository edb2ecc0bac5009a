// Controller is the runner: its movement, input, collisions and effects.
#pragma once
// The runner: lanes and lane changes, speed, jump, gravity and roll, the per-step
// motion of the character mover and the trailing villain group; input and the
// collision analysis drive it.
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "base/EffetcType.h"
#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"
#include "runner/EffectPool.h"
#include "runner/TouchController.h"

namespace eng {
class Animator;
class AnimatorController;
class CharacterMover;
class CapsuleCollider;
class Collider;
}  // namespace eng
class ColliderTrigger;

// The speed curve: start to end over accelerationTime seconds of running.
struct Acceleration {
  float start = 40.f;
  float end = 65.f;
  float accelerationTime = 200.f;
};

class Controller : public eng::Component {
 public:
  enum class HitLocation {
    Left = 0,
    XMiddle = 1,
    Right = 2,
    Upper = 3,
    YMiddle = 4,
    Lower = 5,
    Before = 6,
    ZMiddle = 7,
    After = 8
  };
  enum class StumbleLocation {
    LeftSide = 0,
    RightSide = 1,
    FrontLower = 2,
    FrontMiddle = 3,
    FrontUpper = 4,
    FrontLeftCorner = 5,
    FrontRightCorner = 6,
    BackLeftCorner = 7,
    BackRightCorner = 8,
    LeftTrackBorder = 9,
    RightTrackBorder = 10
  };
  struct HitZones {
    HitLocation x, y, z;
  };

  static Controller* Instance() { return instance.get(); }
  static constexpr float laneWidth = 6.f;
  // What a phone's vibration gives a stumble and a crash (milliseconds).
  static constexpr int kStumbleVibrationMs = 60;
  static constexpr int kCrashVibrationMs = 200;

  // Scene links.
  eng::Ref<eng::GameObject> player;
  eng::Ref<eng::CharacterMover> characterController;
  eng::Ref<eng::CapsuleCollider> characterCollider;
  eng::Ref<ColliderTrigger> characterColliderTrigger;
  eng::Ref<eng::Animator> playerAnimator;
  eng::Ref<eng::GameObject> effetcsRoot;
  eng::Ref<eng::GameObject> villainGorup;
  eng::Ref<eng::Animator> villain1Animator;
  eng::Ref<eng::Animator> villain2Animator;

  // Speed.
  Acceleration speed;
  float currentLevelSpeed = 0.f;
  float startTime = 0.f;
  float timeEplased = 0.f;
  float playerZCheck = 0.f;
  bool playerIsRunning = false;

  // Position and lanes.
  float playerZ = 0.f;
  float playerX = 0.f;
  int trackIndex = 0;
  int trackIndexTarget = 0;
  float trackIndexPosition = 0.f;
  int trackMovementLast = 0;
  float trackSpacing = 6.f;
  float characterRotation = 0.f;
  float characterAngle = 45.f;
  float laneChangeTime = 0.29f;
  bool arxise = true;

  // Vertical motion.
  float verticalSpeed = 0.f;
  float gravity = 100.f;
  float jumpHeight = 10.f;
  float verticalSpeed_jumpTolerance = -30.f;
  float verticalFallSpeedLimit = -1.f;
  bool isJumping = false;
  bool isFalling = false;
  bool isRolling = false;
  bool isGameOver = false;

  // Collision analysis settings.
  float obstacleCornerOffset = 18.f;
  float hitXOffset = 0.5f;
  float hitMinOffset = 0.32f;
  float hitMaxOffset = 0.65f;
  float hitZOffset = 31.f;
  float tutorialLastZ = 0.f;
  // True from a tutorial failure until the runner is put back to try again: the runner is
  // hidden and what it runs through meanwhile is no attempt of the player's.
  bool downInTutorial() const { return tutorialRestart_.running(); }
  eng::EventList onStumple;
  eng::EventList onGameOver;
  bool disableStumpleOnTrackBorders = false;

  // Character and effects (scene-set, except the countdown counter).
  std::shared_ptr<const eng::AnimatorController> playerRuntimeAnimController;
  std::vector<eng::Ref<eng::GameObject>> effetcs;
  eng::Ref<eng::GameObject> tex;  // the countdown label
  int timee = 0;
  eng::Ref<eng::GameObject> cageopener;

  void awake() override;
  void start() override;
  void onDestroy() override;
  void update() override;
  void fixedUpdate() override;
  // The scene switches the runner off while paused: its clocks stand still meanwhile.
  void onEnable() override;
  void onDisable() override;

  // The runner's z as the physics step under way found it (before the runner's own move in
  // it), or where it is between steps. What is placed by the runner's distance in the steps
  // reads this, so that it stands where the runner's last step left it whichever moves first.
  float stepStartZ() const;

  // Movement.
  void Reset();
  void doChangeLane(int movement, float duration);
  void ForceChangeTrack(int movement, float duration);
  // Puts the runner in the lane nearest to x, at its centre, and steers it there: the lane it
  // is drawn in is the lane it runs in (after being put back from the sky bonus).
  void takeLaneAt(float x);
  void doJump();
  void doRoll();
  void EndRoll();
  void isrollling() { isRolling = false; }
  float GetTrackX(int index) const;
  float Accelerate(float t) const;
  float NormalizedGameSpeed() const { return currentLevelSpeed / speed.start * 0.5f; }
  float JumpLength() const;
  float CalculateJumpVerticalSpeed(float height) const;
  bool getTransitionFromHeight() const;
  // Whether doJump would jump now (on the ground, or in the air within its tolerance).
  bool jumpAccepted() const;
  // True while an up swipe waits for the runner to be able to jump.
  bool jumpKept() const { return keptJumpAt_ >= 0.f; }
  void playVillainAnimation(const std::string& animName);
  void doPlayerRun();

  // Input.
  // An up swipe (or key) that comes while no jump is possible (in the air) is kept for the
  // first frame that takes a jump, for up to this many seconds of play; a down swipe meanwhile
  // gives it up.
  static constexpr float kKeptJumpSeconds = 1.f;
  void UpdateControls();
  void HandleSwipe(TouchController::SwipeDirection swipeDir);
  void onSwipeChanged(TouchController::SwipeDirection swipe);

  // Collision analysis.
  void OnCharacterColliderEnterTrigger(eng::Collider* collider);
  void OnCharacterColliderExit(eng::Collider* collider);
  HitZones analizeHit(eng::Collider* collider) const;
  void DoStumble(eng::GameObject* obstacle, StumbleLocation location);
  void doGameOver(eng::GameObject* crashedObstacle);
  void MyFunction(eng::GameObject* status, float delayTime);
  void tora();
  void discol();
  std::string getObstacleTrackObjectID(eng::GameObject* obstalce) const;
  // Run-end check, scheduled every second.
  void checkoff();

  // How the last run ended (None while it goes on), for the game-over caption.
  enum class RunEnd { None, Crashed, Caught, Fell, Stuck };
  RunEnd runEnd = RunEnd::None;

  // Times onStumple and onGameOver were invoked (the trace reports them).
  int stumbleCount = 0;
  int gameOverCount = 0;

  // Character and effects.
  // Installs a copy of cloneCharacter as the runner's model and destroys cloneCharacter.
  void setCharacter(eng::GameObject* cloneCharacter);
  // Dresses the runner in a copy of the shop's selected character (nothing without a shop).
  void installSelectedCharacter();
  // Spawns the effect of this kind at the runner (at most five live, quick scores exempt).
  void doAnEffect(EffetcType effetc);
  // Spawns the "cameraExplosion" effect in front of the camera.
  void doAnCameraEffect();
  // Starts the countdown on the label: it pulses once a second of play and then releases the
  // runner.
  void xronome();
  // Countdown: the next number, or the release when it reached 0.
  void scaleup1();
  // Ends a countdown under way at once, the runner released: a new run starts free, a crash
  // ends it (CONTINUE has a 3-2-1 of its own).
  void stopCountdown();
  // Restores the runner's and the villains' scale, then isrollling.
  void scaleup();
  // Opens the cage, closes it after 3 s and calls cagclo 4 s later.
  void cageopen();
  // Hides the open cage's part; a saved vacuum is collected here.
  void cagclo();

  static void describe(eng::TypeBuilder<Controller>& b);

  // Bell(x) = smoothstep(1 - 2|x - 0.5|): 0 at the ends of a lane change, 1 half way.
  static float Bell(float x);

 private:
  // A weak handle: it reads null once the component is gone, however the scene ends.
  static inline eng::Ref<Controller> instance;
  static inline eng::PerEngine instanceKept_{instance};
  // One move or kick from the input (noted for a recording of the run), carried out.
  void swipe(TouchController::SwipeDirection d);
  void kick();
  void UpdateAcceleration();
  void UpdateFunction();
  // End of each physics step: did the runner get anywhere (the speed clock's running time)?
  void trackProgress(float dt);
  float ApplyYMovement(float dt);
  void MoveVillains(float dt);
  void playRunnerState(const std::string& name);
  // The standing size of the mover and the trigger capsule (the end of a roll).
  void setStandingCapsule();
  eng::Routine endRollTimer();
  eng::Routine activateLater(eng::Ref<eng::GameObject> status, float delayTime);
  // Switches the obstacle a shield knocked away back on after the delay, once the runner is
  // past `endZ` (the obstacle's far end).
  eng::Routine activateWhenPassed(eng::Ref<eng::GameObject> obstacle, float delayTime, float endZ);
  // How far past an obstacle's end the runner's capsule is clear of it.
  static constexpr float kPassedMargin = 5.f;
  eng::Routine tutorialRestart();
  void invokeGameOver();
  void invokeStumble();
  eng::GameObject* shield() const;
  // The last effect template whose EffetcController has this ID, or null.
  eng::GameObject* effectTemplate(const std::string& id) const;
  // Copies of each effect template made before the first run, so that effects are reused.
  void prepareEffects();

  // Forgets a swipe the touch controller holds for the runner.
  void dropWaitingSwipe();
  // True while switched off during a pause (the game state says paused).
  bool pausedNow() const;
  // Game time without the pauses: it stands still while the game is paused.
  float runClock() const;

  // The run clock's time of the up swipe kept for the next possible jump (-1: none).
  float keptJumpAt_ = -1.f;
  eng::RoutineHandle laneTween_;
  // The start countdown after the sky bonus.
  eng::RoutineHandle countdown_;
  // A character was installed from the shop (the shop may register after the runner).
  bool characterInstalled_ = false;
  eng::RoutineHandle endRollTimer_;
  // The wait after a tutorial failure; it belongs to its run and ends with it.
  eng::RoutineHandle tutorialRestart_;
  // Switched off since heldSince_ with a run to come back to (cleared by Reset).
  bool held_ = false;
  float heldSince_ = 0.f;
  // Game seconds spent switched off and then resumed, over the whole session.
  float heldTotal_ = 0.f;
  // The effect copies between their lives.
  EffectPool effects_;
  // The runner's z when the physics step numbered stepOfStartZ_ began.
  float stepStartZ_ = 0.f;
  int stepOfStartZ_ = -1;
};
