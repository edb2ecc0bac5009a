#pragma once
// One source of interstitial adverts behind the advertising layer. Loading takes a while;
// a ticket names each load so that a newer load can replace an older one.
#include <cstdint>

#include "platform/ads/AdvertRequest.h"

namespace eng {

class AdvertProvider {
 public:
  using Ticket = uint32_t;  // 0 names no load

  virtual ~AdvertProvider() = default;
  // Prepares the provider (once, before the first load).
  virtual void initialise() = 0;
  // Starts loading one interstitial; returns the ticket of that load.
  virtual Ticket load(const AdvertRequest& request) = 0;
  // The load has finished and its advert has not been shown yet.
  virtual bool isLoaded(Ticket ticket) const = 0;
  // Puts a loaded advert on screen; false (nothing shown) when it is not loaded.
  virtual bool show(Ticket ticket) = 0;
  // An advert of this provider covers the screen.
  virtual bool isShowing() const = 0;
  // Closes the advert on screen; false when none was showing.
  virtual bool closeShown() = 0;
};

}  // namespace eng
