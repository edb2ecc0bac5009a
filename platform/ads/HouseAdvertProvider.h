#pragma once
// The built-in interstitial: a full-screen panel about the game itself, copied from a template
// (its root carries a HouseAdvert). A load finishes about a second after it starts, in unscaled
// game time, and now and then fails, drawn from the provider's own seeded random source so that
// a seeded run repeats without disturbing the game's draws.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ads/AdvertProvider.h"
#include "platform/core/GameObject.h"

namespace eng {

class HouseAdvertProvider : public AdvertProvider {
 public:
  struct Settings {
    std::string templateName = "ui/house_advert";
    float loadSeconds = 1.f;   // mean time a load takes
    float loadJitter = 0.25f;  // a load takes loadSeconds +- this much
    float failChance = 0.15f;  // share of loads that never finish
  };

  explicit HouseAdvertProvider(uint32_t seed);
  HouseAdvertProvider(uint32_t seed, Settings settings);

  void initialise() override;
  Ticket load(const AdvertRequest& request) override;
  bool isLoaded(Ticket ticket) const override;
  bool show(Ticket ticket) override;
  bool isShowing() const override;
  bool closeShown() override;

  // The advert on screen (null when none).
  GameObject* shownAdvert() const { return shown_.get(); }
  const Settings& settings() const { return settings_; }

 private:
  struct Load {
    Ticket ticket = 0;
    double readyAt = 0;
    bool fails = false;
  };
  // A uniform draw in [0, 1).
  double draw();
  const Load* find(Ticket ticket) const;
  void forget(Ticket ticket);

  Settings settings_;
  uint64_t state_;
  // Loads not yet shown; a replaced load is simply never asked about again.
  std::vector<Load> loads_;
  Ref<GameObject> shown_;
};

}  // namespace eng
