#pragma once
// The provider of a build without adverts: loads never finish, so nothing is ever shown.
#include "platform/ads/AdvertProvider.h"

namespace eng {

class NoAdvertProvider : public AdvertProvider {
 public:
  void initialise() override {}
  Ticket load(const AdvertRequest&) override { return 0; }
  bool isLoaded(Ticket) const override { return false; }
  bool show(Ticket) override { return false; }
  bool isShowing() const override { return false; }
  bool closeShown() override { return false; }
};

}  // namespace eng
