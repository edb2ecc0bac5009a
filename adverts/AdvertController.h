#pragma once
// Decides, by counting calls, when an advert is due on the main menu or at game over, and
// announces it through event lists the scene connects to whatever shows it.
#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/TypeRegistry.h"

class gascr;

class AdvertController : public eng::Component {
 public:
  bool disableAdverts = false;
  bool showAdsOnMainMenu = false;
  int adsOnMainMenuInterval = 0;
  int adsOnMainMenuIntervalCounter = 1;
  bool showAdsOnGameOver = false;
  int adsOnGameOverInterval = 0;
  int adsOnGameOverIntervalCounter = 1;
  eng::Ref<eng::GameObject> advertGuiContainer;
  bool useAdvertGuiContainer = false;
  eng::EventList onAdvertRequested;
  eng::EventList onAdvertShowed;
  eng::Ref<gascr> gascrr;

  void awake() override;

  // Counts a main-menu call; every adsOnMainMenuInterval-th one announces an advert.
  void showAdvertOnMainMenu();
  // Counts a game-over call; every adsOnGameOverInterval-th one announces an advert.
  void showAdvertOnGameOver();
  // Announces a request for an advert.
  void requestAdvert();

  static void describe(eng::TypeBuilder<AdvertController>& b);
};
