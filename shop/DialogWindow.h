#pragma once
// The game's single modal message box: a message with an OK button or Yes and No buttons. It pops
// in and out with a scale tween and reports the pressed button to the caller's callback.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/PerEngine.h"
#include "platform/core/TypeRegistry.h"
#include "shop/DialogTypes.h"

namespace eng {
class Text;
class TweenScale;
}  // namespace eng

class DialogWindow : public eng::Component {
 public:
  // The window (null when the scene has none).
  static DialogWindow* Instance() { return instance.get(); }

  eng::Ref<eng::GameObject> dialogPanel;
  eng::Ref<eng::GameObject> okButton;
  eng::Ref<eng::GameObject> yesButton;
  eng::Ref<eng::GameObject> noButton;
  eng::Ref<eng::Text> messageText;
  eng::Ref<eng::TweenScale> scaleTween;
  DialogCallback callback;  // the pending caller's

  void awake() override;
  void lateUpdate() override;
  void onDestroy() override;

  // Opens the dialog with the buttons of `dialogType`; a second call replaces the first.
  void showDialog(DialogType dialogType, const std::string& message, DialogCallback onResult);
  // The buttons' operation ("yes", "no" or "ok"): closes the dialog and tells the caller at once.
  void closeDialog(const std::string& buttonID);
  // Hides the panel (done in the frame the pop-out ends; also an operation).
  void hideDialogPanel();
  // True while a question is open (shown and not yet answered).
  bool isAsking() const { return asking_; }
  // The back key's answer: No to a yes/no question, Ok to a message.
  void answerBack();

  static void describe(eng::TypeBuilder<DialogWindow>& b);

 private:
  static inline eng::Ref<DialogWindow> instance;
  static inline eng::PerEngine instanceKept_{instance};
  bool asking_ = false;
  bool yesNo_ = false;
};
