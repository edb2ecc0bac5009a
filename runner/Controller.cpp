// Controller is the runner: its movement, input, collisions and effects.
#include "runner/Controller.h"

#include "base/ColliderTrigger.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/prefs/Prefs.h"

// The order matters: the scene lookups come before the trigger subscriptions that need them, and
// Reset and prepareEffects run last, with the references already filled in.
void Controller::awake() {
  // A balance below 0 was never earned nor spent (the shop sells only what the balance covers):
  // it is said and taken for an empty one, which the top-up fills.
  const int coins = eng::Prefs::getInt("totalCoins", 0);
  if (coins < 0)
    eng::Log::warn("Saved values: the coin balance \"totalCoins\" is " + std::to_string(coins) +
                   ", below 0; it counts as an empty balance");
  // Tops up a balance of exactly 0 as well, without a warning, and so also a first launch, where
  // the missing key reads as 0. A balance of 1 is left alone.
  if (coins <= 0) eng::Prefs::setInt("totalCoins", 700);
  instance = this;
  eng::Engine* e = gameObject()->engine();
  // The objects are found by their names in the scene, so renaming one there means changing the
  // string here too.
  player = e->find("Player");
  if (eng::GameObject* p = player.get())
    characterController = p->getComponent<eng::CharacterMover>();
  // Without this object the collider, animator and trigger references stay unset, and the
  // subscriptions below are skipped.
  if (eng::GameObject* model = e->find("playerController")) {
    characterCollider = model->getComponent<eng::CapsuleCollider>();
    playerAnimator = model->getComponent<eng::Animator>();
    characterColliderTrigger = model->getComponent<ColliderTrigger>();
  }
  effetcsRoot = e->find("EffetcsRoot");
  // The trigger sits on the model, not on this component's object, so its enter and exit events
  // are forwarded to the handlers here.
  if (ColliderTrigger* t = characterColliderTrigger.get()) {
    t->OnEnter.subscribe([this](eng::Collider* c) { OnCharacterColliderEnterTrigger(c); });
    t->OnExit.subscribe([this](eng::Collider* c) { OnCharacterColliderExit(c); });
  }
  Reset();
  // First called after one second, then once a second; the string is the name under which describe
  // registers checkoff.
  invokeRepeating("checkoff", 1.f, 1.f);
  prepareEffects();
}

// The flag keeps a runner that already has its character from being dressed a second time.
void Controller::start() {
  // A shop later in the scene registers after the runner's creation: dress the runner now,
  // before the menu shows it.
  if (!characterInstalled_) installSelectedCharacter();
}

void Controller::onDestroy() {
  // Clears the reference only while it still points here: if a second Controller woke later and
  // took it over, destroying the first leaves the second registered.
  if (instance.get() == this) instance.reset();
}

// Ties each member to a text name for use by name from outside the class. The strings are separate
// from the C++ identifiers, so odd spellings such as "villainGorup", "effetcs" and "isrollling"
// are part of that contract: correcting one here breaks whatever refers to it by the old text,
// while renaming only the C++ member does not.
void Controller::describe(eng::TypeBuilder<Controller>& b) {
  b.field<&Controller::villainGorup>("villainGorup")
      .field<&Controller::villain1Animator>("villain1Animator")
      .field<&Controller::villain2Animator>("villain2Animator")
      .field<&Controller::gravity>("gravity")
      .field<&Controller::jumpHeight>("jumpHeight")
      .field<&Controller::characterAngle>("characterAngle")
      .field<&Controller::arxise>("arxise")
      .field<&Controller::laneChangeTime>("laneChangeTime")
      .field<&Controller::obstacleCornerOffset>("obstacleCornerOffset")
      .field<&Controller::hitXOffset>("hitXOffset")
      .field<&Controller::hitMinOffset>("hitMinOffset")
      .field<&Controller::hitMaxOffset>("hitMaxOffset")
      .field<&Controller::hitZOffset>("hitZOffset")
      .field<&Controller::onStumple>("onStumple")
      .field<&Controller::onGameOver>("onGameOver")
      .field<&Controller::disableStumpleOnTrackBorders>("disableStumpleOnTrackBorders")
      .field<&Controller::playerRuntimeAnimController>("playerRuntimeAnimController")
      .field<&Controller::effetcs>("effetcs")
      .field<&Controller::tex>("tex")
      .field<&Controller::cageopener>("cageopener")
      .op<&Controller::Reset>("Reset")
      .op<&Controller::doJump>("doJump")
      .op<&Controller::doRoll>("doRoll")
      .op<&Controller::EndRoll>("EndRoll")
      .op<&Controller::isrollling>("isrollling")
      .op<&Controller::doPlayerRun>("doPlayerRun")
      .op<&Controller::playVillainAnimation>("playVillainAnimation")
      .op<&Controller::onSwipeChanged>("onSwipeChanged")
      .op<&Controller::checkoff>("checkoff")
      .op<&Controller::tora>("tora")
      .op<&Controller::discol>("discol")
      .op<&Controller::setCharacter>("setCharacter")
      .op<&Controller::doAnEffect>("doAnEffect")
      .op<&Controller::doAnCameraEffect>("doAnCameraEffect")
      .op<&Controller::xronome>("xronome")
      .op<&Controller::stopCountdown>("stopCountdown")
      .op<&Controller::scaleup1>("scaleup1")
      .op<&Controller::scaleup>("scaleup")
      .op<&Controller::cageopen>("cageopen")
      .op<&Controller::cagclo>("cagclo");
}
