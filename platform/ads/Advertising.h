#pragma once
// The advertising layer the game talks to, shaped like a mobile advertising SDK: initialise
// it, create an interstitial for an advert unit, build a request, load, ask whether it has
// loaded, show. The unit id picks the provider: "house" serves the built-in adverts, "none"
// serves nothing; an unknown id is reported once and serves nothing. The unit the game was
// built for is a build setting (STAMPEDE_ADVERT_UNIT), which setUnitId overrides.
#include <cstdint>
#include <functional>
#include <string>

namespace eng {

class AdvertProvider;

class Advertising {
 public:
  // The advert unit the game asks for.
  static const std::string& unitId();
  static void setUnitId(std::string unitId);
  // Seeds the random source of the providers made after this call.
  static void setSeed(uint32_t seed);
  // Makes the layer ready; `done` runs once it is (at once: nothing here waits for a network).
  static void initialise(const std::function<void()>& done);
  static bool initialised();
  // The provider serving `unitId`, made on first use.
  static AdvertProvider& providerFor(const std::string& unitId);
  // An advert covers the screen.
  static bool isShowing();
  // Closes an advert on screen (the back key does this); false when none was showing.
  static bool closeShown();
  // Forgets providers, settings and initialisation (tests).
  static void reset();
};

}  // namespace eng
