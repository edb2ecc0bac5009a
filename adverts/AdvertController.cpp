/*
 * Keeps separate counts of main-menu and game-over calls and invokes onAdvertShowed when a count
 * equals its interval. Nothing is loaded here: the code only switches the container on and invokes
 * event lists. While disableAdverts is set, calls are neither counted nor announced.
 */
#include "adverts/AdvertController.h"

#include "adverts/gascr.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"

void AdvertController::awake() {
  // Hidden whatever useAdvertGuiContainer says; an unset container is skipped.
  if (eng::GameObject* c = advertGuiContainer.get()) c->setActive(false);
}

void AdvertController::showAdvertOnMainMenu() {
  if (disableAdverts) return;
  // The counter starts at 1 and is compared before it is raised: with an interval of 3, the first
  // two calls leave it at 2, then 3, and the third matches.
  if (showAdsOnMainMenu && adsOnMainMenuIntervalCounter == adsOnMainMenuInterval) {
    adsOnMainMenuIntervalCounter = 0;
    eng::Log::info("ADVERT SHOWING ON MAIN MENU");
    if (useAdvertGuiContainer)
      if (eng::GameObject* c = advertGuiContainer.get()) c->setActive(true);
    onAdvertShowed.invoke();
  }
  // Also runs after the reset to 0, so counting resumes at 1 and the spacing stays equal.
  ++adsOnMainMenuIntervalCounter;
}

void AdvertController::showAdvertOnGameOver() {
  if (disableAdverts) return;
  if (showAdsOnGameOver && adsOnGameOverIntervalCounter == adsOnGameOverInterval) {
    adsOnGameOverIntervalCounter = 0;
    eng::Log::info("ADVERT SHOWING ON GAME OVER");
    onAdvertShowed.invoke();
  }
  ++adsOnGameOverIntervalCounter;
}

void AdvertController::requestAdvert() {
  if (!disableAdverts) onAdvertRequested.invoke();
}

void AdvertController::describe(eng::TypeBuilder<AdvertController>& b) {
  b.field<&AdvertController::disableAdverts>("disableAdverts")
      .field<&AdvertController::showAdsOnMainMenu>("showAdsOnMainMenu")
      .field<&AdvertController::adsOnMainMenuInterval>("adsOnMainMenuInterval")
      .field<&AdvertController::showAdsOnGameOver>("showAdsOnGameOver")
      .field<&AdvertController::adsOnGameOverInterval>("adsOnGameOverInterval")
      .field<&AdvertController::advertGuiContainer>("advertGuiContainer")
      .field<&AdvertController::useAdvertGuiContainer>("useAdvertGuiContainer")
      .field<&AdvertController::onAdvertRequested>("onAdvertRequested")
      .field<&AdvertController::onAdvertShowed>("onAdvertShowed")
      .field<&AdvertController::gascrr>("gascrr")
      .op<&AdvertController::showAdvertOnMainMenu>("showAdvertOnMainMenu")
      .op<&AdvertController::showAdvertOnGameOver>("showAdvertOnGameOver")
      .op<&AdvertController::requestAdvert>("requestAdvert");
}
