#include "shop/DialogWindow.h"

#include "audio/AudioController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/tween/TweenScale.h"
#include "platform/ui/Text.h"

namespace {
void play(const char* sound) {
  if (AudioController* audio = AudioController::Instance()) audio->playSound(sound, false);
}

void show(const eng::Ref<eng::GameObject>& object, bool visible) {
  if (eng::GameObject* o = object.get()) o->setActive(visible);
}
}  // namespace

void DialogWindow::awake() {
  // A second window removes itself and leaves the registered one in place (taking the
  // slot on its way out would leave the game without a dialog window).
  if (DialogWindow* other = instance.get(); other && other != this) {
    gameObject()->engine()->destroy(gameObject());
    return;
  }
  instance = this;
  show(dialogPanel, false);
}

void DialogWindow::lateUpdate() {
  // The pop-out has shrunk the box to a dot: the panel (and its backdrop) goes in that frame.
  // A question opened meanwhile (by the answer's callback) keeps it.
  eng::GameObject* panel = dialogPanel.get();
  const eng::TweenScale* t = scaleTween.get();
  if (!asking_ && panel && panel->activeSelf() && t && !t->enabled() && !t->playingForward())
    hideDialogPanel();
}

void DialogWindow::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void DialogWindow::showDialog(DialogType dialogType, const std::string& message,
                              DialogCallback onResult) {
  play("UIQuestion");
  show(dialogPanel, true);
  callback = std::move(onResult);
  const bool yesNo = dialogType == DialogType::YesNo;
  asking_ = true;
  yesNo_ = yesNo;
  show(yesButton, yesNo);
  show(noButton, yesNo);
  show(okButton, !yesNo);
  if (eng::Text* t = messageText.get()) t->setText(message);
  if (eng::TweenScale* t = scaleTween.get()) t->PlayForward();
}

void DialogWindow::closeDialog(const std::string& buttonID) {
  play("UITap");
  asking_ = false;
  if (eng::TweenScale* t = scaleTween.get()) {
    t->PlayReverse();
  } else {
    hideDialogPanel();
  }
  if (!callback) return;
  DialogResult result;
  if (buttonID == "yes")
    result = DialogResult::Yes;
  else if (buttonID == "no")
    result = DialogResult::No;
  else if (buttonID == "ok")
    result = DialogResult::Ok;
  else
    return;
  // A copy, so that a callback that opens the next dialog may replace the stored one.
  DialogCallback answer = callback;
  answer(result);
}

void DialogWindow::hideDialogPanel() { show(dialogPanel, false); }

void DialogWindow::answerBack() {
  if (asking_) closeDialog(yesNo_ ? "no" : "ok");
}

void DialogWindow::describe(eng::TypeBuilder<DialogWindow>& b) {
  b.field<&DialogWindow::dialogPanel>("dialogPanel")
      .field<&DialogWindow::okButton>("okButton")
      .field<&DialogWindow::yesButton>("yesButton")
      .field<&DialogWindow::noButton>("noButton")
      .field<&DialogWindow::messageText>("messageText")
      .field<&DialogWindow::scaleTween>("scaleTween")
      .op<&DialogWindow::closeDialog>("closeDialog")
      .op<&DialogWindow::hideDialogPanel>("hideDialogPanel");
}
