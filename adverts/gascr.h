// gascr is the interstitial advert: the full-screen advert shown between runs.
#pragma once
// Keeps one interstitial advert loaded through the advertising layer, shows it on request and
// loads the next. It lives for the whole process: its object survives scene loads, and a copy
// that comes with a reloaded scene removes itself.
#include <memory>

#include "platform/ads/AdvertRequest.h"
#include "platform/ads/InterstitialAdvert.h"
#include "platform/core/Component.h"
#include "platform/core/PerEngine.h"
#include "platform/core/TypeRegistry.h"

class gascr : public eng::Component {
 public:
  // The advert component of the process (null before one started).
  static gascr* Instance() { return instance.get(); }

  std::unique_ptr<eng::InterstitialAdvert> interstitial;
  eng::AdvertRequest request;

  void awake() override;
  void start() override;
  void onDestroy() override;

  // Loads a new advert for the configured unit; the one before is dropped.
  void RequestInterstitial();
  // Shows the loaded advert, if any, then loads the next.
  void playsss();

  static void describe(eng::TypeBuilder<gascr>& b);

 private:
  static inline eng::Ref<gascr> instance;
  static inline eng::PerEngine instanceKept_{instance};
};
