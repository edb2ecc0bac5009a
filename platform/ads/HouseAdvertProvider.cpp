/*
 * Loading is simulated: load draws a ready time and a chance of failure and files them under a new
 * ticket, isLoaded compares that time with the unscaled clock, and show spends the ticket to
 * instantiate the advert template on a random page. load and show draw from one seeded sequence,
 * so their order of calls affects the results. shown_ refers to the advert on screen, and while it
 * is up no second one is shown.
 */
#include "platform/ads/HouseAdvertProvider.h"

#include <algorithm>

#include "platform/ads/HouseAdvert.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/scene_file/SceneManager.h"

namespace eng {

namespace {
// Loads kept at once: the advertising component keeps one, a few abandoned ones may linger.
constexpr size_t kKeptLoads = 8;
// The global ticket count: a ticket never names a load of another provider or a later one.
AdvertProvider::Ticket g_lastTicket = 0;
const PerEngine g_lastTicketKept{g_lastTicket};
}  // namespace

HouseAdvertProvider::HouseAdvertProvider(uint32_t seed) : HouseAdvertProvider(seed, Settings()) {}

HouseAdvertProvider::HouseAdvertProvider(uint32_t seed, Settings settings)
    : settings_(std::move(settings)), state_(0x9E3779B97F4A7C15ull ^ seed) {}

// The top 53 bits over 2^53 give an evenly spaced double from 0 up to but not including 1.
double HouseAdvertProvider::draw() {
  // splitmix64: small, fast, and the same numbers with every standard library.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) / static_cast<double>(1ull << 53);
}

void HouseAdvertProvider::initialise() {}

AdvertProvider::Ticket HouseAdvertProvider::load(const AdvertRequest&) {
  Load l;
  l.ticket = ++g_lastTicket;
  // Maps the draw to plus or minus loadJitter: 0.75 with a jitter of 1 adds half a second. The max
  // below keeps the wait from going negative.
  const double jitter = (draw() * 2.0 - 1.0) * settings_.loadJitter;
  l.readyAt = Time::unscaledTime() + std::max(0.0, settings_.loadSeconds + jitter);
  l.fails = draw() < settings_.failChance;
  if (l.fails) Log::info("House advert: this advert will not load (no fill)");
  // New loads go to the back, so the front is the oldest. Its ticket then counts as not loaded.
  if (loads_.size() >= kKeptLoads) loads_.erase(loads_.begin());
  loads_.push_back(l);
  return l.ticket;
}

const HouseAdvertProvider::Load* HouseAdvertProvider::find(Ticket ticket) const {
  for (const Load& l : loads_)
    if (l.ticket == ticket) return &l;
  return nullptr;
}

void HouseAdvertProvider::forget(Ticket ticket) {
  std::erase_if(loads_, [ticket](const Load& l) { return l.ticket == ticket; });
}

bool HouseAdvertProvider::isLoaded(Ticket ticket) const {
  const Load* l = find(ticket);
  // A failed load never becomes ready, and an unknown or spent ticket gives the same false.
  return l && !l->fails && Time::unscaledTime() >= l->readyAt;
}

bool HouseAdvertProvider::show(Ticket ticket) {
  if (!isLoaded(ticket)) return false;
  // Spent before the checks below, so a show that fails there still needs a new load.
  forget(ticket);  // an advert shows once
  if (isShowing()) {
    Log::info("House advert: one is already on screen; the new one is dropped");
    return false;
  }
  Engine* engine = Engine::current();
  SceneManager* scenes = SceneManager::instance();
  if (!engine || !scenes) {
    Log::error("House advert: no running scene to show it in");
    return false;
  }
  std::string error;
  GameObject* tmpl = scenes->templates().tryGet(settings_.templateName, &error);
  if (!tmpl) {
    Log::error("House advert: cannot show it: " + error);
    return false;
  }
  GameObject* advert = engine->instantiate(*tmpl, glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
  if (!advert) return false;
  advert->setName(tmpl->name());
  if (HouseAdvert* h = advert->getComponent<HouseAdvert>()) {
    const int pages = h->pageCount();
    // A draw of 0.5 with 3 pages gives 1.5, cut to page 1. The min keeps the index on the last
    // page at most.
    if (pages > 0) h->showPage(std::min(pages - 1, static_cast<int>(draw() * pages)));
  } else {
    Log::warn("House advert: template \"" + settings_.templateName +
              "\" has no HouseAdvert on its root; it shows without a close button");
  }
  shown_ = advert;
  return true;
}

bool HouseAdvertProvider::isShowing() const {
  GameObject* a = shown_.get();
  // An advert queued for destruction still exists for a while but no longer counts as showing.
  return a && !a->destroyQueued();
}

bool HouseAdvertProvider::closeShown() {
  GameObject* a = shown_.get();
  if (!a || a->destroyQueued()) return false;
  if (HouseAdvert* h = a->getComponent<HouseAdvert>())
    h->close();
  else
    a->engine()->destroy(a);
  // Dropped at once, so a second call returns false without waiting for the destruction.
  shown_.reset();
  return true;
}

}  // namespace eng
