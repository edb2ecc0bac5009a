// The runner's per-frame input: one swipe and the key equivalents.
#include "base/GameGlobals.h"
#include "base/RunInput.h"
#include "obstacles/CharacterObstacle.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/tween/Tween.h"
#include "runner/Controller.h"
#include "runner/RunnerSounds.h"
#include "runner/TouchController.h"

using Dir = TouchController::SwipeDirection;

void Controller::UpdateControls() {
  // A kept jump goes first: it was asked for before anything this frame brings (in a replay
  // too: it is the game's own, carried out as it was when the run was played).
  if (jumpKept()) {
    if (runClock() - keptJumpAt_ > kKeptJumpSeconds) {
      keptJumpAt_ = -1.f;
    } else if (jumpAccepted()) {
      keptJumpAt_ = -1.f;
      HandleSwipe(Dir::Up);
    }
  }
  if (RunInput::replaying()) {
    // A recorded run moves as it was played; the player's own input is not read.
    if (GameGlobals* g = GameGlobals::Instance())
      if (TouchController* t = g->touchController.get()) {
        t->poll();
        t->getSwipeDirection();
      }
    using K = RunInput::Kind;
    RunInput::forEachDue(RunInput::bit(K::Swipe) | RunInput::bit(K::Kick),
                         [this](const RunInput::Event& e) {
                           if (e.kind == K::Swipe)
                             swipe(static_cast<Dir>(e.value));
                           else
                             kick();
                         });
    return;
  }
  if (GameGlobals* g = GameGlobals::Instance())
    if (TouchController* t = g->touchController.get()) {
      // This frame's touches are read now, so a swipe found in them acts in this frame.
      t->poll();
      Dir d = t->getSwipeDirection();
      if (d != Dir::Null) swipe(d);
    }
  using eng::Input;
  if (Input::keyDown("W") || Input::keyDown("Up"))
    swipe(Dir::Up);
  else if (Input::keyDown("S") || Input::keyDown("Down"))
    swipe(Dir::Down);
  else if (Input::keyDown("D") || Input::keyDown("Right"))
    swipe(Dir::Right);
  else if (Input::keyDown("A") || Input::keyDown("Left"))
    swipe(Dir::Left);
  // A tap kicks when the runner stands in an enemy's zone.
  if (Input::buttonDown("Fire1")) kick();
}

void Controller::swipe(Dir d) {
  if (d != Dir::Down && d != Dir::Up && d != Dir::Right && d != Dir::Left) return;
  RunInput::note(RunInput::Kind::Swipe, static_cast<uint8_t>(d));
  HandleSwipe(d);
}

void Controller::kick() {
  RunInput::note(RunInput::Kind::Kick);
  if (eng::GameObject* p = player.get()) CharacterObstacle::onClick(p->transform().position());
}

void Controller::dropWaitingSwipe() {
  // A swipe made on the menu or the pause screen is not carried into the run, nor is a jump
  // kept from the run before.
  keptJumpAt_ = -1.f;
  if (GameGlobals* g = GameGlobals::Instance())
    if (TouchController* t = g->touchController.get()) t->dropWaiting();
}

void Controller::HandleSwipe(Dir swipeDir) {
  if (swipeDir == Dir::Up && !jumpAccepted()) {
    // Not lost: kept for the first frame that takes a jump (in play only).
    GameGlobals* g = GameGlobals::Instance();
    if (g && g->isInGamePlay()) keptJumpAt_ = runClock();
    return;
  }
  if (swipeDir == Dir::Down) keptJumpAt_ = -1.f;
  if (isRolling) EndRoll();
  switch (swipeDir) {
    case Dir::Down:
      doRoll();
      runner_sounds::play("PlayerDuck");
      break;
    case Dir::Up:
      runner_sounds::stop("PlayerDuck");
      if (eng::GameObject* p = player.get())
        eng::Tween::scale(p, glm::vec3(1.f), 0.001f).ease(eng::Ease::Linear);
      isRolling = false;
      doJump();
      break;
    case Dir::Right:
      runner_sounds::stop("PlayerDuck");
      doChangeLane(+1, laneChangeTime);
      break;
    case Dir::Left:
      runner_sounds::stop("PlayerDuck");
      doChangeLane(-1, laneChangeTime);
      break;
    case Dir::Null:
      break;
  }
}

void Controller::onSwipeChanged(Dir swipe) {
  if (swipe != Dir::Null) HandleSwipe(swipe);
}
