/*
 * One State per engine holds the unit id, the seed and the providers made so far, and the static
 * methods all work on it. providerFor makes a provider the first time its id is asked for and
 * keeps it, so later calls with that id get the same object. isShowing and closeShown go through
 * the providers already made and create none.
 */
#include "platform/ads/Advertising.h"

#include <map>
#include <memory>

#include "platform/ads/HouseAdvertProvider.h"
#include "platform/ads/NoAdvertProvider.h"
#include "platform/core/PerEngine.h"
#include "platform/log/Log.h"

#ifndef STAMPEDE_ADVERT_UNIT
#define STAMPEDE_ADVERT_UNIT "none"
#endif

namespace eng {

namespace {
struct State {
  std::string unitId = STAMPEDE_ADVERT_UNIT;
  uint32_t seed = 1;
  bool initialised = false;
  std::map<std::string, std::unique_ptr<AdvertProvider>> providers;
  // Each engine starts its own anew (PerEngine): the providers cannot be copied.
  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  State(State&&) = default;
  State& operator=(State&&) = default;
};
State& state() {
  static State s;
  static const PerEngine kept{s};
  return s;
}
}  // namespace

const std::string& Advertising::unitId() { return state().unitId; }

void Advertising::setUnitId(std::string unitId) { state().unitId = std::move(unitId); }

void Advertising::setSeed(uint32_t seed) { state().seed = seed; }

// Prepares just the provider of the unit id set at that moment. Later calls skip this but still
// run done.
void Advertising::initialise(const std::function<void()>& done) {
  State& s = state();
  if (!s.initialised) {
    s.initialised = true;
    providerFor(s.unitId).initialise();
  }
  if (done) done();
}

bool Advertising::initialised() { return state().initialised; }

AdvertProvider& Advertising::providerFor(const std::string& unitId) {
  State& s = state();
  auto it = s.providers.find(unitId);
  if (it != s.providers.end()) return *it->second;
  std::unique_ptr<AdvertProvider> p;
  if (unitId == "house") {
    p = std::make_unique<HouseAdvertProvider>(s.seed);
  } else {
    if (unitId != "none")
      Log::warn("Advertising: no provider serves the advert unit \"" + unitId +
                "\" (known: house, none); no adverts are shown");
    // Stored under the unknown id as well, so the next lookup finds it and the warning is not
    // repeated.
    p = std::make_unique<NoAdvertProvider>();
  }
  return *s.providers.emplace(unitId, std::move(p)).first->second;
}

bool Advertising::isShowing() {
  for (auto& [id, p] : state().providers)
    if (p->isShowing()) return true;
  return false;
}

bool Advertising::closeShown() {
  bool closed = false;
  // closeShown stands left of the || so that each provider is asked, even after one has closed an
  // advert.
  for (auto& [id, p] : state().providers) closed = p->closeShown() || closed;
  return closed;
}

// Destroys the providers, so references from providerFor must not be used afterwards.
void Advertising::reset() { state() = State(); }

}  // namespace eng
