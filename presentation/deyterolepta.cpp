// deyterolepta ("seconds") is the sky bonus's 10-second count.
#include "presentation/deyterolepta.h"

#include "base/GameGlobals.h"
#include "pickups/PowerupController.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"
#include "presentation/PulseCountdown.h"
#include "runner/Controller.h"

namespace {
constexpr float kPulseScale = 1.4f;

void show(const eng::Ref<eng::GameObject>& o, bool visible) {
  if (eng::GameObject* g = o.get()) g->setActive(visible);
}
}  // namespace

void deyterolepta::awake() { instance = this; }

// Clears the registration only if it is still this object's, so a label that registered later
// stays reachable.
void deyterolepta::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void deyterolepta::playy() {
  deyt = eng::Prefs::getInt("deyter", 10);
  showText(std::to_string(deyt));
  show(lightt, false);
  onBonusStarted.invoke();
  // Stopping the earlier count first keeps two routines from both taking seconds off deyt.
  counting_.stop();
  counting_ =
      startRoutine(PulseCountdown::Run(gameObject(), kPulseScale, [this] { return tick(); }));
}

// Zero gets its own second on the label: from 10, the tenth tick shows 0 and the eleventh ends the
// bonus.
bool deyterolepta::tick() {
  if (deyt <= 0) {
    // The handle is dropped before endBonus(), so a listener that calls playy() or cancel() from
    // there does not stop the routine this tick is running in.
    counting_ = {};
    endBonus();
    return false;
  }
  deyt -= 1;
  showText(std::to_string(deyt));
  return true;
}

void deyterolepta::cancel() {
  counting_.stop();
  showText("");
  PulseCountdown::rest(gameObject());
  show(aaa, false);
  show(lightt, true);
}

void deyterolepta::showText(const std::string& text) {
  if (auto* t = gameObject()->getComponent<eng::Text>()) t->setText(text);
}

void deyterolepta::endBonus() {
  show(aaa, false);
  if (GameGlobals* g = GameGlobals::Instance()) g->katebasma();
  showText("");
  PowerupController* pc = PowerupController::Instance();
  if (pc) {
    show(pc->dyo, true);
    show(pc->tria, false);
  }
  Controller* runner = Controller::Instance();
  if (runner) runner->arxise = false;
  show(lightt, true);
  // The camera is put straight at its stored position, and teleported() follows the move to mark
  // it as a jump, not travel.
  if (pc)
    if (eng::GameObject* cam = pc->cam.get()) {
      cam->transform().setPosition(pc->arxxcam);
      cam->transform().teleported();
    }
  if (eng::GameObject* p = runner ? runner->player.get() : nullptr)
    if (eng::GameObject* s =
            p->findChild("playerController/mixamorig:Hips/mixamorig:Spine/Car/spiral2"))
      s->setActive(true);
  // Invoked last, so listeners find the runner's flag, the camera and the light already put back.
  onBonusEnded.invoke();
}

void deyterolepta::describe(eng::TypeBuilder<deyterolepta>& b) {
  b.field<&deyterolepta::deyt>("deyt")
      .field<&deyterolepta::lightt>("lightt")
      .field<&deyterolepta::aaa>("aaa")
      .field<&deyterolepta::onBonusStarted>("onBonusStarted")
      .field<&deyterolepta::onBonusEnded>("onBonusEnded")
      .op<&deyterolepta::playy>("playy")
      .op<&deyterolepta::cancel>("cancel");
}
