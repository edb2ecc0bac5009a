// The autopilot around its runs: the menu, the game-over panel, the shop, dialogs and the
// pause, and the random swipes, taps and pauses it mixes in while roaming.
#include <algorithm>
#include <cmath>

#include "app/Autopilot.h"
#include "app/ReplayActions.h"
#include "pickups/PowerupController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "runner/Controller.h"
#include "second_chance/SecondChance.h"

namespace {
// A press that has waited this long for its button is given up.
constexpr double kGiveUp = 10.0;
// In the list of presses planned on a screen: the back key instead of a button.
constexpr const char* kBackKey = "<back key>";

// The characters the shop shows, by the names of its items.
std::vector<std::string> shopCharacters(eng::Engine& engine) {
  std::vector<std::string> names;
  eng::GameObject* shop = engine.find("Shop");
  eng::GameObject* items = shop ? shop->findChild("Window/Characters") : nullptr;
  if (items)
    for (eng::Transform* t : items->transform().children())
      names.push_back(t->gameObject()->name());
  return names;
}
}  // namespace

void Autopilot::useScreens(eng::Engine& engine, eng::UiSystem& ui, const std::string& state,
                           double now, std::vector<eng::AppEvent>& out) {
  if (nextScreenAct_ < 0) {
    // A new screen: what to do on it, and a moment to take it in.
    nextScreenAct_ = now + draw(0.5, 1.2);
    if (state == "OnOpeningScene") {
      if (roam_ && chance(0.25)) todo_.push_back("SOUND");
      if (roam_ && chance(0.35)) {
        todo_.push_back("SHOP");
        const std::vector<std::string> names = shopCharacters(engine);
        if (!names.empty()) {
          const std::string& pick = names[static_cast<size_t>(draw(0, names.size() - 1e-9))];
          todo_.push_back(pick + "/BuySelectButton");
        }
        // Out of the shop by its button or by the back key.
        todo_.push_back(chance(0.5) ? "Window/CloseButton" : kBackKey);
      }
      // Now and then the tutorial instead of a run.
      todo_.push_back(roam_ && chance(0.12) ? "HOW TO PLAY" : "PLAY");
    } else if (state == "onGameOver") {
      // Roaming: CONTINUE now and then while it is offered (a second chance turned down is the
      // game over that follows), PLAY AGAIN, MENU, or the count-down left to bring the menu back.
      if (!roam_) {
        todo_.push_back("MENU");
      } else {
        const SecondChance* second = SecondChance::Instance();
        if (second && second->isOffering() && chance(0.4)) todo_.push_back("CONTINUE");
        const double pick = draw(0, 1);
        if (pick < 0.45)
          todo_.push_back("PLAY AGAIN");
        else if (pick < 0.75)
          todo_.push_back("MENU");
      }
      nextScreenAct_ = now + draw(1.0, 2.5);
    } else if (state == "onPauseGame") {
      // Roaming, a pause also leaves the run: a new one at once, or the menu.
      const double pick = roam_ ? draw(0, 1) : 0;
      todo_.push_back(pick < 0.6 ? "RESUME" : pick < 0.8 ? "RESTART" : "MENU");
      nextScreenAct_ = std::max(pauseUntil_, now + draw(0.5, 1.5));
    }
  }
  if (now < nextScreenAct_ || hand_.busy()) return;
  // A question on the screen is answered first: yes to a purchase most times when roaming,
  // no otherwise (never yes to leaving the game, the question asked outside the shop).
  const bool inShop = shownButton("Window/CloseButton", engine) != nullptr;
  if (shownButton("OK", engine)) {
    press("OK", engine, ui, out);
  } else if (shownButton("YES", engine)) {
    press(roam_ && inShop && chance(0.75) ? "YES" : "NO", engine, ui, out);
  } else if (!todo_.empty()) {
    if (todo_.front() == kBackKey) {
      eng::Log::info("autopilot: back key");
      hand_.key("Escape", out);
      todo_.erase(todo_.begin());
    } else if (press(todo_.front(), engine, ui, out)) {
      todo_.erase(todo_.begin());
    } else if (now - stateSince_ > kGiveUp) {
      eng::Log::info("autopilot: gave up waiting for the button \"" + todo_.front() + "\"");
      todo_.erase(todo_.begin());
      stateSince_ = now;
    } else {
      nextScreenAct_ = now + 0.1;
      return;
    }
  } else if (state == "OnOpeningScene" && now - stateSince_ > kGiveUp) {
    // Something kept the menu from starting a run (a window left open): try again.
    todo_ = {"Window/CloseButton", "PLAY"};
    stateSince_ = now;
  }
  nextScreenAct_ = now + draw(0.4, 1.0);
}

std::string Autopilot::runningEpisode() {
  PowerupController* power = PowerupController::Instance();
  Controller* runner = Controller::Instance();
  if (!power || !runner) return {};
  if (power->inSkyBonus()) return "sky bonus";
  if (!runner->arxise) return "start countdown";
  if (const PowerUp* magnet = power->getPowerUp(PowerUpType::Vacuum); magnet && magnet->active)
    return "magnet";
  if (power->bonusesOwed()) return "coin bonus";
  if (eng::GameObject* p = runner->player.get())
    if (eng::GameObject* shield = p->findChild("playerController/Root/spiral2");
        shield && shield->activeInHierarchy())
      return "shield";
  if (eng::Prefs::getInt("tutorial", 1) == 0) return "tutorial";
  return {};
}

void Autopilot::fidget(double now, int frame, int width, int height,
                       std::vector<eng::AppEvent>& out) {
  // Something of a power-up (or of the tutorial) has begun: half the time a pause falls
  // somewhere inside it.
  const std::string episode = runningEpisode();
  if (episode != episode_) {
    episode_ = episode;
    if (!episode.empty() && pauseUntil_ >= 0 && chance(0.5)) {
      pauseUntil_ = std::min(pauseUntil_, now + draw(0.05, 4.0));
      eng::Log::info("autopilot: a pause to come in the " + episode);
    }
  }
  if (hand_.busy() || !decided_.empty()) return;
  if (pauseUntil_ < 0) {
    pauseUntil_ = now + draw(5.0, 45.0);  // the moment of this run's first pause
  } else if (now >= pauseUntil_) {
    eng::Log::info("autopilot: pause" + (episode_.empty() ? std::string() : " in the " + episode_));
    hand_.key("Escape", out);
    pauseUntil_ = now + draw(0.3, 3.0);  // how long it stays paused
    return;
  }
  if (now < nextFidget_) return;
  nextFidget_ = now + draw(0.5, 6.0);
  const int pick = static_cast<int>(draw(0, 5 - 1e-9));
  const Move moves[] = {Move::Left, Move::Right, Move::Jump, Move::Roll, Move::Tap};
  const Move m = moves[pick];
  decided_.push_back({m, now, now + (m == Move::Tap ? 1.0 : 2.0) / 60});
  emit(decided_.back(), frame, width, height, out);
}
