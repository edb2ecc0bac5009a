/*
 * Keeps one ticket from the unit's provider, with 0 meaning nothing to show, so a successful Show
 * clears it and a refused one keeps it.
 */
#include "platform/ads/InterstitialAdvert.h"

#include "platform/ads/Advertising.h"

namespace eng {

void InterstitialAdvert::LoadAd(const AdvertRequest& request) {
  ticket_ = Advertising::providerFor(unitId_).load(request);
}

bool InterstitialAdvert::IsLoaded() const {
  return ticket_ != 0 && Advertising::providerFor(unitId_).isLoaded(ticket_);
}

void InterstitialAdvert::Show() {
  if (ticket_ != 0 && Advertising::providerFor(unitId_).show(ticket_)) ticket_ = 0;
}

}  // namespace eng
