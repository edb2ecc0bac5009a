// gascr is the interstitial advert: the full-screen advert shown between runs.
#include "adverts/gascr.h"

#include "platform/ads/Advertising.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/Prefs.h"

void gascr::awake() {
  // A null instance or this object itself passes on to registration; only a different live one
  // makes this a copy.
  if (gascr* other = instance.get(); other && other != this) {
    // The first one keeps its loaded advert and its count of starts.
    gameObject()->engine()->destroy(gameObject());
    return;
  }
  instance = this;
}

void gascr::start() {
  // A copy stops here, so it neither requests an advert nor raises the count.
  if (instance.get() != this) return;
  gameObject()->transform().setParent(nullptr, true);
  gameObject()->setDontDestroyOnLoad();
  eng::Advertising::initialise([] {});
  RequestInterstitial();
  // Counts once per start that gets this far: with nothing stored the default 1 becomes 2, then 3
  // the next time.
  eng::Prefs::setInt("review", eng::Prefs::add(eng::Prefs::getInt("review", 1), 1));
}

void gascr::onDestroy() {
  // A copy being destroyed must not clear the reference to the first one.
  if (instance.get() == this) instance.reset();
}

void gascr::RequestInterstitial() {
  interstitial = std::make_unique<eng::InterstitialAdvert>(eng::Advertising::unitId());
  request = eng::AdvertRequest::Builder().Build();
  interstitial->LoadAd(request);
}

void gascr::playsss() {
  if (interstitial && interstitial->IsLoaded()) interstitial->Show();
  // Runs even when nothing was shown, so an advert still loading is replaced too.
  RequestInterstitial();
}

void gascr::describe(eng::TypeBuilder<gascr>& b) {
  b.op<&gascr::RequestInterstitial>("RequestInterstitial").op<&gascr::playsss>("playsss");
}
