// The coin magnet: a magnet model on the runner's character, a zone that pulls coins in and a
// timer panel that drains over the magnet's duration, suspended while the game is paused.
#include <cmath>

#include "audio/AudioController.h"
#include "base/ColliderTrigger.h"
#include "base/EffetcType.h"
#include "base/GameGlobals.h"
#include "base/GameStateNames.h"
#include "pickups/Coin.h"
#include "pickups/PowerupController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/Prefs.h"
#include "platform/tween/TweenPosition.h"
#include "platform/ui/Image.h"
#include "runner/Controller.h"
#include "runner/ShortTween.h"

using eng::GameObject;

namespace {

// Coins on the sky bonus stage are at this height or above; the track's are below.
constexpr float kSkyLevel = 70.f;
// Seconds between two evaluations of the magnet's timer.
constexpr float kTick = 0.1f;

void play(const char* sound) {
  if (AudioController* a = AudioController::Instance()) a->playSound(sound, false);
}
void stop(const char* sound) {
  if (AudioController* a = AudioController::Instance()) a->stopSound(sound, false);
}
void show(const eng::Ref<GameObject>& o, bool visible) {
  if (GameObject* g = o.get()) g->setActive(visible);
}
void effect() {
  if (Controller* c = Controller::Instance()) c->doAnEffect(EffetcType::PowerupPickUp);
}
// Gives an empty string when there is no GameGlobals; that matches none of the state names tested
// in hadleVacuumPowerUp, so a running magnet then ends.
std::string state() {
  GameGlobals* g = GameGlobals::Instance();
  return g ? g->currentGameState : std::string();
}

}  // namespace

// Character 0 and any number without a case of its own share the default path, so an unexpected
// stored selection still yields a node to look for.
const char* PowerupController::magnetNodePath(int selectedCharacter) {
  switch (selectedCharacter) {
    case 1:
      return "playerController/Root/Tovo/SP";
    case 2:
      return "playerController/Root/Ferno/SP";
    default:
      return "playerController/Root/Zed/SP";
  }
}

void PowerupController::doVacuumCollected() {
  if (PowerUp* r = getPowerUp(PowerUpType::Vacuum)) r->active = true;
  const int selected = eng::Prefs::getInt("selected_character", 0);
  eng::Log::info("PowerupController: magnet on selected character " + std::to_string(selected));
  GameObject* node = player ? player->findChild(magnetNodePath(selected)) : nullptr;
  if (node && !node->findChild("vacuum")) {
    if (GameObject* tmpl = PowerupVacuumRef.get()) {
      GameObject* model =
          gameObject()->engine()->instantiate(*tmpl, glm::vec3(0.f), glm::quat(1, 0, 0, 0));
      if (model) {
        // Named so that the next pickup on this character finds and reuses it.
        model->setName("vacuum");
        model->transform().setParent(&node->transform(), false);
        model->transform().setLocalPosition(glm::vec3(0.f));
        model->transform().setLocalRotation(eng::yawDegrees(180.f));
        powerupVacuum = model;
      }
    }
  } else if (!node) {
    eng::Log::warn(std::string("PowerupController: the runner has no magnet node \"") +
                   magnetNodePath(selected) + "\"; coins are pulled without a model");
  }
  show(powerupVacuum, true);
  show(PowerupVacuumCollider, true);
  show(powerupPanel, true);
  if (eng::TweenPosition* t = powerupPanelTween.get()) t->PlayForward();
  play("PowerupCollectVacuum");
  // A second magnet while one runs starts the time again rather than racing the first.
  vacuumPowerupCoroutine.stop();
  vacuumPowerupCoroutine = startRoutine(hadleVacuumPowerUp());
  clearAllPowerupsAfterPickOne();
}

// Each exit of hadleVacuumPowerUp comes through here. The panel object stays active and is only
// slid back by its tween; the loop sound is not touched, so the routine has to stop that itself.
void PowerupController::stopMagnet() {
  if (PowerUp* r = getPowerUp(PowerUpType::Vacuum)) r->active = false;
  show(powerupVacuum, false);
  show(PowerupVacuumCollider, false);
  if (eng::TweenPosition* t = powerupPanelTween.get()) t->PlayReverse();
}

void PowerupController::leaveMagnet() {
  if (!vacuumPowerupCoroutine.running()) return;
  vacuumPowerupCoroutine.stop();
  stopMagnet();
  stop("PowerupVacuumLoop");
  stop("PowerupVacuumEnd");
}

eng::Routine PowerupController::hadleVacuumPowerUp() {
  PowerUp* record = getPowerUp(PowerUpType::Vacuum);
  const float duration = record ? record->duration : 0.f;
  bool vacumLoopTrig = false, vacumLoopEndTrig = false, pauseTrig = false;
  float currentTime = 0.f;
  // The ticks keep to a schedule in game time: a wait of kTick lasts a whole number of frames
  // (longer than kTick at 144 a second), and the magnet would last longer at some rates.
  double due = eng::Time::time();
  for (;;) {
    const std::string s = state();
    if (s != game_states::kRunning && s != game_states::kPaused && s != game_states::kGameOver) {
      stopMagnet();
      stop("PowerupVacuumLoop");
      co_return;
    }
    if (s == game_states::kGameOver) {
      stopMagnet();
      stop("PowerupVacuumLoop");
      play("PowerupPoof");
      play("PowerupVacuumEnd");
      effect();
      co_return;
    }
    while (state() == game_states::kPaused) {
      if (!pauseTrig) {
        show(PowerupVacuumCollider, false);
        stop("PowerupVacuumLoop");
        if (eng::TweenPosition* t = powerupPanelTween.get()) t->PlayReverse();
        pauseTrig = true;
      }
      co_await eng::NextFixedStep{};
      due = eng::Time::time();  // the paused time does not count
    }
    if (eng::Image* bar = powerupProgressBar.get())
      bar->setFillAmount(duration > 0.f ? 1.f - currentTime / duration : 0.f);
    if (currentTime > 0.4f && !vacumLoopTrig) {
      play("PowerupVacuumLoop");
      vacumLoopTrig = true;
    }
    if (pauseTrig) {
      show(PowerupVacuumCollider, true);
      // Not once the ending has sounded: the loop would outlive the magnet.
      if (!vacumLoopEndTrig) play("PowerupVacuumLoop");
      if (eng::TweenPosition* t = powerupPanelTween.get()) t->PlayForward();
      pauseTrig = false;
    }
    if (currentTime > duration - 0.4f && !vacumLoopEndTrig) {
      stop("PowerupVacuumLoop");
      play("PowerupVacuumEnd");
      vacumLoopEndTrig = true;
    }
    if (currentTime >= duration) {
      stopMagnet();
      stop("PowerupVacuumLoop");
      play("PowerupPoof");
      effect();
      co_return;
    }
    currentTime += kTick;
    due += kTick;
    co_await eng::WaitUntilTime{due};
  }
}

// The collider sits on a child of the object that holds the Coin, hence the look at the parent.
// Each refusal returns before the collider is disabled, so a coin turned down here can still be
// picked up later.
void PowerupController::onCoinEnter(eng::Collider* collider) {
  if (!collider) return;
  eng::Transform* parent = collider->transform().parent();
  Coin* coin = parent ? parent->gameObject()->getComponent<Coin>() : nullptr;
  if (!coin) return;
  GameGlobals* g = GameGlobals::Instance();
  if (!g || !g->isInGamePlay()) return;
  GameObject* p = player.get();
  if (!p) return;
  // Runner and coin must be on the same side of kSkyLevel. With the runner at height 1000 on the
  // bonus stage, a track coin at height 1 is left alone.
  const bool runnerHigh = p->transform().position().y >= kSkyLevel;
  const bool coinHigh = parent->position().y >= kSkyLevel;
  if (runnerHigh != coinHigh) return;
  // Pulled once: neither the magnet nor the runner's own touch takes it again on the way.
  collider->setEnabled(false);
  startRoutine(Vacuum(coin));
}

eng::Routine PowerupController::Vacuum(Coin* coin) {
  const eng::Ref<Coin> target = coin;
  GameObject* model = powerupVacuum.get();
  GameObject* to = model ? model->findChild("magnetPos") : nullptr;
  if (!model) {
    if (GameGlobals* g = GameGlobals::Instance(); g && g->isInGamePlay()) ++coinsLostInFlight;
    co_await eng::NextFrame{};
    co_return;
  }
  const eng::Ref<GameObject> magnetPos = to ? to : model;
  const int run = runSerial_;
  const glm::vec3 from = coin->transform().position();
  Controller* runner = Controller::Instance();
  GameObject* p = player.get();
  const float speed = runner ? runner->NormalizedGameSpeed() * 150.f : 75.f;
  const float distance = p ? glm::length(from - p->transform().position()) : 0.f;
  const float flight = speed > 0.f ? distance / speed : 0.f;
  co_await ShortTween::Play(flight, [target, magnetPos, from](float t) {
    Coin* c = target.get();
    GameObject* m = magnetPos.get();
    if (!c || !m) return;
    const float k = std::min(std::max(t * t, 0.f), 1.f);
    // Towards the magnet as drawn in this frame, which rides with the runner between steps.
    c->transform().setPosition(from + k * (m->transform().drawnPosition() - from));
  });
  Coin* c = target.get();
  if (!c) co_return;
  // A coin that arrives after its run ended (over, or left for a new one) is not counted: the
  // run has been saved as it was shown.
  const std::string s = state();
  if (run == runSerial_ && (s == game_states::kRunning || s == game_states::kPaused))
    c->pickUp();
  else
    c->putAway();
}
