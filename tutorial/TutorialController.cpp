/*
 * Turns the runner's passage through named zones into lessons. The start-up finds the board, label
 * and hand, builds the hand's gestures and subscribes to the zones, so no zone has an effect
 * before it. Entering a zone looks its name up in a table of steps, which shows a message that
 * slides away by itself, plays a gesture, or ends the tutorial. One lock shared by the enter and
 * exit handlers keeps a zone from being handled twice in one visit. Screen parts are held as
 * references and tested before use, so a missing one only drops its share.
 */
#include "tutorial/TutorialController.h"

#include "audio/AudioController.h"
#include "base/GameGlobals.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/Prefs.h"
#include "platform/tween/TweenPosition.h"
#include "platform/ui/Text.h"
#include "scoring/Achievements.h"
#include "tutorial/TutorialTrigger.h"

namespace {

// Counted from the moment the board begins to slide in, so the slide is part of this time.
constexpr float kMessageSeconds = 2.5f;

void playSound(const char* name) {
  if (AudioController* a = AudioController::Instance()) a->playSound(name, false);
}

// Without GameGlobals the answer is no, and the zone handlers then neither run a step nor release
// the lock.
bool inPlay() {
  GameGlobals* g = GameGlobals::Instance();
  return g && g->isInGamePlay();
}

void setLock(bool locked) {
  if (Achievements* a = Achievements::Instance()) a->scoresLock = locked;
}

// Back at its start and standing still.
void snapBack(eng::TweenPosition* t) {
  if (!t) return;
  // messageHider may have left the tween running in reverse, so the direction is turned forward
  // before the rewind. Disabling comes last, or the tween just started would go on playing.
  t->PlayForward();
  t->ResetToBeginning();
  t->setEnabled(false);
}

}  // namespace

void TutorialController::start() {
  // A missing value reads as 0, so a first launch gets the tutorial. Once it is done, this
  // controller never becomes the instance, and onDisable leaves the screen alone.
  if (eng::Prefs::getInt("tutorial", 0) != 0) {
    setLock(false);
    return;
  }
  instance = this;
  eng::Engine* e = gameObject()->engine();
  GameGlobals* g = GameGlobals::Instance();
  eng::GameObject* board = g ? g->messageBoxPanel.get() : nullptr;
  // Active only for the lookups and the rewind below, then hidden again until OnPlayerEnter
  // switches it on.
  if (board) board->setActive(true);
  if (eng::GameObject* panel = g ? g->tutorialPanel.get() : nullptr) panel->setActive(true);
  handIcon = e->find("sprHand");
  if (eng::GameObject* h = handIcon.get()) h->setActive(false);
  setLock(true);

  tutorialTriggers = gameObject()->findChild("tutorialTriggers");
  if (eng::GameObject* b = e->find("MessageBoxPanel")) {
    messageBoardTween = b->getComponent<eng::TweenPosition>();
    if (eng::TweenPosition* t = messageBoardTween.get()) t->ResetToBeginning();
  }
  if (eng::GameObject* l = e->find("lblMessage")) lblMessage = l->getComponent<eng::Text>();
  if (board) board->setActive(false);

  std::string missing;
  if (!handIcon) missing += " \"sprHand\"";
  if (!messageBoardTween) missing += " \"MessageBoxPanel\" (with a TweenPosition)";
  if (!lblMessage) missing += " \"lblMessage\" (with a Text)";
  if (!tutorialTriggers) missing += " the child \"tutorialTriggers\"";
  if (!missing.empty())
    eng::Log::warn("TutorialController on \"" + gameObject()->name() + "\": missing" + missing +
                   "; those parts of the tutorial are skipped");

  // All four gestures are tweens on the same hand and stay disabled until hand() plays one. The
  // swipe, for instance, crosses from x 120 to -120 in one second.
  if (eng::GameObject* h = handIcon.get()) {
    handIconSwipeLRAnim = addGesture(h, {120, 0, 0}, {-120, 0, 0}, 1.f);
    handIconRollAnim = addGesture(h, {0, 120, 0}, {0, -120, 0}, 1.f);
    handIconJumpAnim = addGesture(h, {0, 0, 0}, {0, 90, 0}, 1.f);
    handIconTapAnim = addGesture(h, {0, 0, 0}, {0, -50, 0}, 0.3f);
  }

  eng::GameObject* zones = tutorialTriggers.get();
  if (!zones) return;
  // The zones' lists keep these callbacks, so they hold a reference instead of a bare `this`: if
  // the controller is gone, get() gives null and the call is dropped.
  eng::Ref<TutorialController> self(this);
  for (eng::Transform* c : zones->transform().children()) {
    TutorialTrigger* t = c->gameObject()->getComponent<TutorialTrigger>();
    if (!t) continue;
    t->OnEnter.subscribe([self](eng::GameObject* zone, eng::Collider* other) {
      if (TutorialController* s = self.get()) s->OnPlayerEnter(zone, other);
    });
    t->OnExit.subscribe([self](eng::GameObject* zone, eng::Collider* other) {
      if (TutorialController* s = self.get()) s->OnPlayerExit(zone, other);
    });
  }
}

eng::TweenPosition* TutorialController::addGesture(eng::GameObject* icon, glm::vec3 from,
                                                   glm::vec3 to, float duration) {
  auto* t = icon->addComponent<eng::TweenPosition>();
  t->setEnabled(false);
  t->from = from;
  t->to = to;
  t->duration = duration;
  // The hand goes on moving while the game's clock is slowed or stopped.
  t->ignoreTimeScale = true;
  return t;
}

// Clearing both flags matters for the piece's next use, since a lock left set inside a zone would
// make OnPlayerEnter return at once.
void TutorialController::onDisable() {
  if (instance.get() != this) return;
  snapBack(messageBoardTween.get());
  GameGlobals* g = GameGlobals::Instance();
  if (eng::GameObject* board = g ? g->messageBoxPanel.get() : nullptr) board->setActive(false);
  hideTheHand();
  triggerLock = false;
  runnerDown = false;
}

void TutorialController::onDestroy() {
  // Another controller may have taken over as the instance by now, and it must not be cleared by
  // this one's end.
  if (instance.get() == this) instance.reset();
}

void TutorialController::OnPlayerEnter(eng::GameObject* self, eng::Collider* collider) {
  // A second enter report during the same visit, or a zone entered before the previous one was
  // left, is ignored.
  if (triggerLock || !collider) return;
  GameGlobals* g = GameGlobals::Instance();
  if (eng::GameObject* board = g ? g->messageBoxPanel.get() : nullptr) board->setActive(true);
  // After a failure the hidden runner runs on until it is put back: the zones it passes then
  // are no lesson learnt, so they neither praise nor move the tutorial on.
  if (collider->gameObject()->name() != "Player" || !inPlay() || runnerDown) return;
  if (self) step(self->name());
  // Taken even when the zone's name matches no step.
  triggerLock = true;
}

void TutorialController::OnPlayerExit(eng::GameObject*, eng::Collider* collider) {
  // runnerDown is not tested here: leaving a zone after a failure still frees the lock, so the
  // zones can answer on the next try.
  if (collider && collider->gameObject()->name() == "Player" && inPlay()) triggerLock = false;
}

// Finds the row whose name equals the zone's exactly; an unknown name does nothing. A new lesson
// therefore needs a row here and a zone of the same name.
void TutorialController::step(const std::string& zone) {
  enum class Kind { Show, Hand, Praise, Ready };
  using Gesture = eng::Ref<eng::TweenPosition> TutorialController::*;
  struct Step {
    const char* zone;
    Kind kind;
    const char* text;
    bool resetRoll;
    const char* sound;
    // A pointer to member, because the table is shared and static while the tweens belong to one
    // controller; it is resolved through `this` when the step runs. Only Hand rows set it.
    Gesture gesture;
  };
  using TC = TutorialController;
  static const Step kSteps[] = {
      {"welcome", Kind::Show, "Welcome to Tutorial !", false, "UITap", nullptr},
      {"learn", Kind::Show, "Let's get learn some moves.", false, "UITap", nullptr},
      {"swipeInfo", Kind::Show, "Now, swipe left or right to escape obstacles", false, "UITap",
       nullptr},
      {"rollInfo", Kind::Show, "Swipe down for passing high obstacles", false, "UITap", nullptr},
      {"jumpInfo", Kind::Show, "Swipe up for jumping over low obstacles", true, "UITap", nullptr},
      {"combatMode", Kind::Show, "Uh Oh! A bad guy is waiting you over there !", true, "UITap",
       nullptr},
      {"karate", Kind::Show, "Swipe down for beating the enemies", true, "UITap", nullptr},
      {"handSwipe", Kind::Hand, nullptr, false, "UIWhistle", &TC::handIconSwipeLRAnim},
      {"handRoll", Kind::Hand, nullptr, false, "UIWhistle", &TC::handIconRollAnim},
      {"handJump", Kind::Hand, nullptr, false, "UIWhistle", &TC::handIconJumpAnim},
      {"handTap", Kind::Hand, nullptr, false, "UIWhistle", &TC::handIconTapAnim},
      {"great1", Kind::Praise, "NICE !", false, "UICharacterSelect", nullptr},
      {"great2", Kind::Praise, "GREAT !", true, "UICharacterSelect", nullptr},
      {"great3", Kind::Praise, "AWESOME !", true, "UICharacterSelect", nullptr},
      {"great4", Kind::Praise, "WOW! FANTASTIC!", true, "UICharacterUnlock", nullptr},
      {"ready", Kind::Ready, "That's it ! Now you're ready to play!", true, "PowerupLetterComplete",
       nullptr},
  };
  for (const Step& s : kSteps) {
    if (zone != s.zone) continue;
    // Hand rows must return here: their text is null, and show() would build a std::string from
    // it. "handJump", for example, plays handIconJumpAnim, which lifts the hand from y 0 to 90.
    if (s.kind == Kind::Hand) {
      hand((this->*s.gesture).get());
      return;
    }
    if (s.kind == Kind::Praise) hideTheHand();
    // Storing 1 makes later start-ups skip the tutorial, and scores count again from this step on.
    if (s.kind == Kind::Ready) {
      eng::Prefs::setInt("tutorial", 1);
      setLock(false);
    }
    if (s.resetRoll) resetRoll();
    show(s.text);
    playSound(s.sound);
    return;
  }
}

// The text is set before the slide begins, so the board never comes in with the previous message.
// 2.5 seconds later messageHider sends it back.
void TutorialController::show(const std::string& text) {
  if (eng::Text* l = lblMessage.get()) l->setText(text);
  if (eng::TweenPosition* t = messageBoardTween.get()) t->PlayForward();
  startRoutine(messageHider());
}

eng::Routine TutorialController::messageHider() {
  co_await eng::WaitForSeconds{kMessageSeconds};
  // The reference is read after the wait, since the tween may have gone in the meantime.
  if (eng::TweenPosition* t = messageBoardTween.get()) t->PlayReverse();
}

void TutorialController::hand(eng::TweenPosition* gesture) {
  if (eng::GameObject* h = handIcon.get()) h->setActive(true);
  if (gesture) {
    // Rewound first, so a gesture shown a second time starts from its `from` point and not from
    // where it stopped.
    gesture->ResetToBeginning();
    gesture->PlayForward();
  }
  playSound("UIWhistle");
}

void TutorialController::hideTheHand() {
  if (eng::GameObject* h = handIcon.get()) h->setActive(false);
}

void TutorialController::resetRoll() {
  if (eng::TweenPosition* t = handIconRollAnim.get()) t->ResetToBeginning();
}

// Returns at once. The board object itself is not switched on here, so the message is visible only
// if a zone has already done that.
void TutorialController::showMessage(const std::string& msg, float delay) {
  startRoutine(delayedMessage(msg, delay));
}

// `msg` is taken by value because the routine outlives the call; a reference could dangle after
// the wait. With a delay of 1 the text appears after 1 second and the board starts back at 3.5.
eng::Routine TutorialController::delayedMessage(std::string msg, float delay) {
  co_await eng::WaitForSeconds{delay};
  if (eng::Text* l = lblMessage.get()) l->setText(msg);
  if (eng::TweenPosition* t = messageBoardTween.get()) t->PlayForward();
  startRoutine(messageHider());
}

void TutorialController::hideMessagePanel() {
  if (eng::TweenPosition* t = messageBoardTween.get()) t->PlayReverse();
}

std::string TutorialController::shownMessage() const {
  GameGlobals* g = GameGlobals::Instance();
  eng::GameObject* board = g ? g->messageBoxPanel.get() : nullptr;
  eng::TweenPosition* t = messageBoardTween.get();
  eng::Text* l = lblMessage.get();
  // The label keeps its last text after the board has gone, so the board's state decides. A factor
  // of 0 is the hidden start position, while a board still sliding counts as shown.
  if (!board || !board->activeInHierarchy() || !t || !l || t->tweenFactor() <= 0.f) return {};
  return l->text;
}

void TutorialController::describe(eng::TypeBuilder<TutorialController>& b) {
  b.op<&TutorialController::hideMessagePanel>("hideMessagePanel")
      .op<&TutorialController::hideHand>("hideHand");
}
