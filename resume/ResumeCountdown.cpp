/*
 * Runs a cancellable countdown as a routine whose handle is also the state: begin, cancel and
 * beginOrCancel all decide by isCounting, which asks the handle. The event lists announce the
 * start and how the count ended, finished or cancelled.
 */
#include "resume/ResumeCountdown.h"

#include <algorithm>
#include <string>

#include "audio/AudioController.h"
#include "platform/ui/Text.h"

void ResumeCountdown::show(const char* text) {
  if (eng::Text* t = label.get()) t->setText(text);
}

void ResumeCountdown::begin() {
  if (isCounting()) return;
  // Invoked before the routine starts, so its listeners do not yet see a count running.
  onCountStarted.invoke();
  counting_ = startRoutine(count());
}

void ResumeCountdown::cancel() {
  if (!isCounting()) return;
  // The stopped routine does not reach its end, so onCountFinished stays silent.
  counting_.stop();
  show("");
  onCountCancelled.invoke();
}

void ResumeCountdown::beginOrCancel() {
  if (isCounting())
    cancel();
  else
    begin();
}

eng::Routine ResumeCountdown::count() {
  // With 3 the label shows 3, 2, 1 for a second each; 0 or less skips the loop and finishes
  // without a wait.
  for (int n = std::max(seconds, 0); n > 0; --n) {
    const std::string text = std::to_string(n);
    show(text.c_str());
    if (AudioController* a = AudioController::Instance()) a->playSound("UITap", false);
    co_await eng::WaitForSecondsRealtime{1.f};
  }
  show("");
  // The handle reads as finished from here on, so the lists may start a new pause at once.
  counting_ = {};
  onCountFinished.invoke();
}

void ResumeCountdown::describe(eng::TypeBuilder<ResumeCountdown>& b) {
  b.field<&ResumeCountdown::label>("label")
      .field<&ResumeCountdown::seconds>("seconds")
      .field<&ResumeCountdown::onCountStarted>("onCountStarted")
      .field<&ResumeCountdown::onCountCancelled>("onCountCancelled")
      .field<&ResumeCountdown::onCountFinished>("onCountFinished")
      .op<&ResumeCountdown::begin>("begin")
      .op<&ResumeCountdown::cancel>("cancel")
      .op<&ResumeCountdown::beginOrCancel>("beginOrCancel")
      .query<&ResumeCountdown::isCounting>("isCounting");
}
