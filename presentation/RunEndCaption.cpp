/*
 * Turns the runner's recorded way of ending into one of four caption strings and writes it to a
 * text; with no text or no Controller it returns and leaves the caption as it was.
 */
#include "presentation/RunEndCaption.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "runner/Controller.h"

void RunEndCaption::refresh() {
  eng::Text* t = label.get();
  if (!t) t = gameObject()->getComponent<eng::Text>();
  Controller* c = Controller::Instance();
  if (!t || !c) return;
  using End = Controller::RunEnd;
  switch (c->runEnd) {
    case End::Caught:
      t->setText(caught);
      break;
    case End::Fell:
      t->setText(fell);
      break;
    case End::Stuck:
      t->setText(stuck);
      break;
    // A run with no recorded cause shares the crash wording, so the headline is still rewritten.
    case End::Crashed:
    case End::None:
      t->setText(crashed);
      break;
  }
}

void RunEndCaption::describe(eng::TypeBuilder<RunEndCaption>& b) {
  b.field<&RunEndCaption::label>("label")
      .field<&RunEndCaption::caught>("caught")
      .field<&RunEndCaption::crashed>("crashed")
      .field<&RunEndCaption::fell>("fell")
      .field<&RunEndCaption::stuck>("stuck")
      .op<&RunEndCaption::refresh>("refresh");
}
