// deyterolepta ("seconds") is the sky bonus's 10-second count.
#include "presentation/deyterolepta.h"

#include "base/GameGlobals.h"
#include "pickups/PowerupController.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"
#include "runner/Controller.h"

namespace {
constexpr float kPulseScale = 1.4f;
constexpr float kHalfSecond = 0.5f;

void show(const eng::Ref<eng::GameObject>& o, bool visible) {
  if (eng::GameObject* g = o.get()) g->setActive(visible);
}
}  // namespace

void deyterolepta::awake() { instance = this; }

void deyterolepta::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void deyterolepta::playy() {
  deyt = eng::Prefs::getInt("deyter", 10);
  if (auto* t = gameObject()->getComponent<eng::Text>()) t->setText(std::to_string(deyt));
  show(lightt, false);
  onBonusStarted.invoke();
  pulse();
}

void deyterolepta::pulse() {
  eng::Tween::scaleXY(gameObject(), kPulseScale, kHalfSecond)
      .ease(eng::Ease::Linear)
      .onComplete(this, "shrink");
}

void deyterolepta::shrink() {
  eng::Tween::scaleXY(gameObject(), 1.f, kHalfSecond)
      .ease(eng::Ease::Linear)
      .onComplete(this, "tick");
}

void deyterolepta::tick() {
  if (deyt <= 0) {
    endBonus();
    return;
  }
  deyt -= 1;
  if (auto* t = gameObject()->getComponent<eng::Text>()) t->setText(std::to_string(deyt));
  pulse();
}

void deyterolepta::endBonus() {
  show(aaa, false);
  if (GameGlobals* g = GameGlobals::Instance()) g->katebasma();
  if (auto* t = gameObject()->getComponent<eng::Text>()) t->setText("");
  PowerupController* pc = PowerupController::Instance();
  if (pc) {
    show(pc->dyo, true);
    show(pc->tria, false);
  }
  Controller* runner = Controller::Instance();
  if (runner) runner->arxise = false;
  show(lightt, true);
  if (pc)
    if (eng::GameObject* cam = pc->cam.get()) cam->transform().setPosition(pc->arxxcam);
  if (eng::GameObject* p = runner ? runner->player.get() : nullptr)
    if (eng::GameObject* s =
            p->findChild("playerController/mixamorig:Hips/mixamorig:Spine/Car/spiral2"))
      s->setActive(true);
  onBonusEnded.invoke();
}

void deyterolepta::describe(eng::TypeBuilder<deyterolepta>& b) {
  b.field<&deyterolepta::deyt>("deyt")
      .field<&deyterolepta::lightt>("lightt")
      .field<&deyterolepta::aaa>("aaa")
      .field<&deyterolepta::onBonusStarted>("onBonusStarted")
      .field<&deyterolepta::onBonusEnded>("onBonusEnded")
      .op<&deyterolepta::playy>("playy")
      .op<&deyterolepta::shrink>("shrink")
      .op<&deyterolepta::tick>("tick");
}
