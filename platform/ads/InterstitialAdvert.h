#pragma once
// One full-screen advert of an advert unit: load it with a request, ask whether it has loaded,
// show it. Loading again starts over; an advert shows at most once.
#include <string>

#include "platform/ads/AdvertProvider.h"

namespace eng {

class InterstitialAdvert {
 public:
  explicit InterstitialAdvert(std::string unitId) : unitId_(std::move(unitId)) {}

  const std::string& unitId() const { return unitId_; }
  // Starts loading (an earlier load of this advert is dropped).
  void LoadAd(const AdvertRequest& request);
  // The load has finished and the advert has not been shown.
  bool IsLoaded() const;
  // Shows it when it has loaded; does nothing otherwise.
  void Show();

 private:
  std::string unitId_;
  AdvertProvider::Ticket ticket_ = 0;
};

}  // namespace eng
