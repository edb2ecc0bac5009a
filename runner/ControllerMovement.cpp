// The runner's movement: speed curve, lanes, jump, gravity, roll, villain group.
#include <algorithm>
#include <cmath>

#include "base/GameGlobals.h"
#include "base/GameStateNames.h"
#include "obstacles/CriticalModeController.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "runner/Controller.h"
#include "runner/RunnerSounds.h"
#include "runner/ShortTween.h"
#include "tutorial/TutorialController.h"

// Runs once per frame and settles speed and input; the actual movement happens in fixedUpdate. The
// two halves meet in playerZ, currentLevelSpeed and verticalSpeed.
void Controller::update() {
  UpdateAcceleration();
  UpdateControls();
}

void Controller::fixedUpdate() { UpdateFunction(); }

void Controller::onDisable() {
  held_ = true;
  heldSince_ = eng::Time::time();
}

void Controller::onEnable() {
  dropWaitingSwipe();
  if (!held_) return;
  // Back from a pause: the speed curve and the runner's timers resume where they stood.
  held_ = false;
  // Shifting startTime by the time held keeps the age of the run unchanged. With startTime 10,
  // disabled at 30 and enabled at 50, startTime becomes 30, so the age is 20 again.
  const float held = eng::Time::time() - heldSince_;
  startTime += held;
  heldTotal_ += held;
}

// Game time without the pauses. Finished holds are in heldTotal_; a pause still going on is
// subtracted here, so the clock stands still. With heldTotal_ 5, heldSince_ 30 and now 42 it gives
// 42 - 5 - 12 = 25, the value it had at 30.
float Controller::runClock() const {
  const float now = eng::Time::time();
  return now - heldTotal_ - (pausedNow() ? now - heldSince_ : 0.f);
}

bool Controller::pausedNow() const {
  GameGlobals* g = GameGlobals::Instance();
  return held_ && g && g->currentGameState == game_states::kPaused;
}

// Linear rise from speed.start to speed.end, then constant. The early return also keeps a zero
// accelerationTime from reaching the division when t is 0 or more.
float Controller::Accelerate(float t) const {
  if (t >= speed.accelerationTime) return speed.end;
  return speed.start + (speed.end - speed.start) * t / speed.accelerationTime;
}

void Controller::UpdateAcceleration() {
  // The speed follows game time while the runner runs. Whether it runs is told by the physics
  // steps, where it moves (trackProgress): a frame without a step is no stall, so the curve
  // takes its 200 s at any frame rate. A real stall stops it; so does a pause (onEnable).
  if (playerIsRunning) currentLevelSpeed = Accelerate(eng::Time::time() - startTime);
}

void Controller::trackProgress(float dt) {
  if (playerZ > playerZCheck) {
    if (timeEplased > 0) {
      startTime += timeEplased;
      timeEplased = 0;
    }
    playerIsRunning = true;
  } else {
    timeEplased += dt;
    playerIsRunning = false;
  }
  playerZCheck = playerZ;
}

float Controller::stepStartZ() const {
  if (stepOfStartZ_ == eng::Time::fixedStepCount() && eng::Time::inFixedStep()) return stepStartZ_;
  const eng::GameObject* p = player.get();
  return p ? p->transform().position().z : playerZ;
}

void Controller::UpdateFunction() {
  eng::GameObject* p = player.get();
  eng::CharacterMover* mover = characterController.get();
  if (!p) return;
  const float dt = eng::Time::deltaTime();
  const glm::vec3 pos = p->transform().position();
  stepStartZ_ = pos.z;
  stepOfStartZ_ = eng::Time::fixedStepCount();
  float dz = 0.f;
  if (arxise) {
    playerZ += currentLevelSpeed * dt;
    dz = playerZ - pos.z;
    if (eng::Animator* a = playerAnimator.get()) a->setSpeed(currentLevelSpeed / 38.f);
  }
  const float dx = playerX - pos.x;
  const float dy = ApplyYMovement(dt);
  if (mover) mover->Move(glm::vec3(dx, dy, dz));
  playerZ = p->transform().position().z;
  trackProgress(dt);
  MoveVillains(dt);
}

float Controller::ApplyYMovement(float dt) {
  eng::CharacterMover* mover = characterController.get();
  const bool grounded = mover && mover->isGrounded();
  if (verticalSpeed < 0 && grounded) {
    verticalSpeed = 0;
    if (isJumping || isFalling) {
      isJumping = false;
      isFalling = false;
      if (!isRolling) {
        playRunnerState("run");
        playVillainAnimation("run");
      }
      doAnEffect(EffetcType::LandingPuff);
      runner_sounds::play("PlayerLand");
    }
  }
  verticalSpeed -= gravity * dt;
  if (!grounded && !isFalling && verticalSpeed < verticalFallSpeedLimit && !isRolling)
    isFalling = true;
  return verticalSpeed * dt;
}

void Controller::MoveVillains(float dt) {
  eng::GameObject* v = villainGorup.get();
  eng::GameObject* p = player.get();
  if (!v || !p) return;
  const glm::vec3 vp = v->transform().position();
  const glm::vec3 rp = p->transform().position();
  // Share of the sideways and vertical gap closed in this step: 0.1 for a dt of 0.02. The clamp
  // prevents overshooting when dt exceeds 0.2. In z the group stays exactly 4 behind.
  const float k = std::clamp(dt * 5.f, 0.f, 1.f);
  v->transform().setPosition({vp.x + (rp.x - vp.x) * k, vp.y + (rp.y - vp.y) * k, rp.z - 4.f});
}

float Controller::GetTrackX(int index) const {
  if (index == 1) return trackSpacing;
  if (index == -1) return -trackSpacing;
  return 0.f;
}

// Smooth hump: 0 at both ends and 1 at x 0.5. At x 0.25, u is 0.5 and the result is 0.75 - 0.25 =
// 0.5.
float Controller::Bell(float x) {
  float u = std::clamp(1.f - 2.f * std::fabs(x - 0.5f), 0.f, 1.f);
  return 3 * u * u - 2 * u * u * u;
}

void Controller::doChangeLane(int movement, float duration) {
  // Without this the old tween and the new one would both write playerX.
  laneTween_.stop();
  ForceChangeTrack(movement, duration);
}

void Controller::ForceChangeTrack(int movement, float duration) {
  trackMovementLast = movement;
  const int newIndex = std::clamp(trackIndexTarget + movement, -1, 1);
  const float begin = trackIndexPosition;
  const float startX = playerX;
  const float endX = GetTrackX(newIndex);
  const int dir = newIndex - trackIndexTarget < 0 ? -1 : 1;
  const float startRotation = characterRotation;
  // The side sound plays also when the runner is already in the edge lane.
  if (movement == 1) runner_sounds::play("PlayerRight");
  if (movement == -1) runner_sounds::play("PlayerLeft");
  trackIndexTarget = newIndex;
  const float tweenTime = std::fabs(static_cast<float>(newIndex) - begin) * duration;
  // The change stands still while the runner is held (paused, or the 3-2-1 after CONTINUE):
  // on the game's clock alone it ended in the pause and the runner leapt across at the resume.
  laneTween_ = startRoutine(ShortTween::PlayUnlessHeld(
      tweenTime, [this] { return !enabled(); },
      [=, this](float t) {
        trackIndexPosition = clampedLerp(begin, static_cast<float>(newIndex), t);
        playerX = clampedLerp(startX, endX, t);
        characterRotation =
            Bell(t) * static_cast<float>(dir) * characterAngle + clampedLerp(startRotation, 0.f, t);
        if (eng::GameObject* p = player.get())
          p->transform().setLocalRotation(eng::yawDegrees(characterRotation));
      }));
  trackIndex = newIndex;
}

void Controller::takeLaneAt(float x) {
  laneTween_.stop();
  const int lane = std::clamp(static_cast<int>(std::lround(x / trackSpacing)), -1, 1);
  trackIndex = trackIndexTarget = lane;
  trackIndexPosition = static_cast<float>(lane);
  playerX = GetTrackX(lane);
  characterRotation = 0.f;
  if (eng::GameObject* p = player.get()) {
    glm::vec3 at = p->transform().position();
    at.x = playerX;
    p->transform().setPosition(at);
    p->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
  }
}

// Shared height limit: above 5, doJump refuses a late jump and doRoll uses a fixed fast drop.
bool Controller::getTransitionFromHeight() const {
  eng::GameObject* p = player.get();
  return p && p->transform().position().y > 5.f;
}

float Controller::CalculateJumpVerticalSpeed(float height) const {
  return std::sqrt(2.f * height * gravity);
}

float Controller::JumpLength() const {
  return 2.f * currentLevelSpeed * std::sqrt(2.f * jumpHeight * gravity) / gravity;
}

bool Controller::jumpAccepted() const {
  const eng::CharacterMover* mover = characterController.get();
  const bool grounded = mover && mover->isGrounded();
  const bool airborneOk = !isJumping && verticalSpeed > verticalSpeed_jumpTolerance &&
                          verticalSpeed <= 0 && !getTransitionFromHeight();
  return grounded || airborneOk;
}

void Controller::doJump() {
  if (!jumpAccepted()) return;
  isJumping = true;
  isFalling = false;
  verticalSpeed = CalculateJumpVerticalSpeed(jumpHeight);
  runner_sounds::play("PlayerJump");
  playRunnerState("jump");
  playVillainAnimation("jump");
}

void Controller::doRoll() {
  if (isRolling) return;
  isRolling = true;
  // Half of 1.4 is 0.7, so the low capsule's bottom sits at 0.04, close to the standing one's 0
  // (1.75 - 3.5 / 2).
  const glm::vec3 rollCenter(0.f, 0.74f, 0.04f);
  if (eng::CharacterMover* m = characterController.get()) {
    m->setHeight(1.4f);
    m->setCenter(rollCenter);
  }
  if (eng::CapsuleCollider* c = characterCollider.get()) {
    c->setHeight(1.4f);
    c->setCenter(rollCenter);
  }
  // The downward speed brings an airborne runner to the ground, so a roll also breaks off a jump.
  verticalSpeed = getTransitionFromHeight() ? -250.f : -CalculateJumpVerticalSpeed(jumpHeight);
  playRunnerState("roll");
  playVillainAnimation("roll");
  runner_sounds::play("PlayerDuck");
  // A roll that was cut short leaves its timer pending, which would otherwise end this one early.
  endRollTimer_.stop();
  endRollTimer_ = startRoutine(endRollTimer());
}

eng::Routine Controller::endRollTimer() {
  const float due = runClock() + 0.8f;
  co_await eng::WaitForSeconds{0.8f};
  // Time spent paused does not count towards the roll.
  while (runClock() < due - 1e-4f) co_await eng::WaitForSeconds{due - runClock()};
  if (GameGlobals* g = GameGlobals::Instance(); g && g->isInGamePlay()) EndRoll();
}

void Controller::EndRoll() {
  eng::CharacterMover* m = characterController.get();
  if (m && m->enabled()) m->Move({0, 2, 0});
  setStandingCapsule();
  if (m && m->enabled()) m->Move({0, -2, 0});
  isRolling = false;
  if (!isJumping) {
    playRunnerState("run");
    playVillainAnimation("run");
  }
}

void Controller::setStandingCapsule() {
  const glm::vec3 standCenter(0.f, 1.75f, 0.04f);
  if (eng::CharacterMover* m = characterController.get()) {
    m->setHeight(3.5f);
    m->setCenter(standCenter);
  }
  if (eng::CapsuleCollider* c = characterCollider.get()) {
    c->setHeight(3.5f);
    c->setCenter(standCenter);
  }
}

void Controller::Reset() {
  // What the last run was doing when it ended stays with it: a roll (the low capsule and its
  // timer), a lane change half done, a rise or a fall, the start countdown after a sky bonus.
  endRollTimer_.stop();
  if (isRolling) setStandingCapsule();
  laneTween_.stop();
  stopCountdown();
  verticalSpeed = 0.f;
  isFalling = false;
  characterRotation = 0.f;
  // A tutorial failure's wait to put the runner back ends with the run it happened in.
  tutorialRestart_.stop();
  if (TutorialController* t = TutorialController::Instance()) t->runnerDown = false;
  installSelectedCharacter();
  playerX = 0;
  playerZ = 0;
  if (eng::GameObject* p = player.get()) {
    p->transform().setPosition({0, 0, 0});
    p->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    p->transform().teleported();  // the new run starts at z 0 on screen too, unswept
  }
  // Set down on the ground there, so that the run starts standing rather than with a landing.
  if (eng::CharacterMover* m = characterController.get(); m && m->enabled())
    m->Move({0.f, -0.1f, 0.f});
  startTime = eng::Time::time();
  held_ = false;
  dropWaitingSwipe();
  timeEplased = 0;
  // The new run starts at z 0: progress is measured from there, not from the last run's end.
  playerZCheck = 0;
  currentLevelSpeed = Accelerate(0);
  trackIndex = trackIndexTarget = 0;
  trackIndexPosition = 0;
  isRolling = isJumping = false;
  trackSpacing = 6.f;
  isGameOver = false;
  runEnd = RunEnd::None;
}

void Controller::playRunnerState(const std::string& name) {
  if (eng::Animator* a = playerAnimator.get()) a->play(name, 0, 0.f);
}

void Controller::playVillainAnimation(const std::string& animName) {
  // The villains animate only while they chase the runner.
  CriticalModeController* chase = CriticalModeController::Instance();
  if (!chase || chase->currentState != CriticalModeState::onEnter) return;
  if (eng::Animator* a = villain1Animator.get()) a->play(animName, 0, 0.f);
  if (eng::Animator* a = villain2Animator.get()) a->play(animName, 0, 0.f);
}

void Controller::doPlayerRun() { playRunnerState("run"); }
