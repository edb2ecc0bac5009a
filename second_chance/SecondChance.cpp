/*
 * Lets a crashed runner continue for coins, at a price that doubles with each use in the same run.
 * offer checks how the run ended and what the balance holds, then opens the panel and starts
 * runOut, which drains the ring and declines when time is up. offering_ marks the open offer, and
 * whichever of take, decline or newRun comes first clears it, so later calls to take or decline do
 * nothing. Taking it pays, clears the track ahead, stands the runner up and starts the resume
 * countdown. A refusal, whether by rule, by choice or by time, ends in onDeclined.
 */
#include "second_chance/SecondChance.h"

#include <algorithm>
#include <vector>

#include "base/TrackObject.h"
#include "obstacles/CriticalModeController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "resume/ResumeCountdown.h"
#include "runner/Controller.h"
#include "scoring/Achievements.h"
#include "track/TrackGenerator.h"

using eng::Prefs;

namespace {

// Decides by exclusion: a group newly added to the enum counts as an obstacle until it is named
// here.
bool isObstacle(TrackObject::ObjectGroup g) {
  using G = TrackObject::ObjectGroup;
  return g != G::None && g != G::PowerUps && g != G::Pickables;
}

// These groups get their own reach in clearTheWay, as they close the gap by their own movement
// too.
bool comesTowardsTheRunner(TrackObject::ObjectGroup g) {
  using G = TrackObject::ObjectGroup;
  return g == G::MovingObstaclesSingle || g == G::MovingObstaclesTrail3 ||
         g == G::MovingObstaclesTrail5;
}

}  // namespace

void SecondChance::awake() {
  instance = this;
  showOffer(false);
  say("");
}

void SecondChance::onDestroy() {
  if (instance.get() == this) instance.reset();
}

// Read from the saved value each time, so a reward paid in by payIntoBalance counts at once.
int SecondChance::balance() { return Prefs::getInt("totalCoins", 0); }

// With a base of 100 and two uses the price is 400. Doubling stops once p reaches the int limit,
// so p stays below 2^32 however many uses there are, and saturate brings it back into range. A
// negative base counts as 0.
int SecondChance::price() const {
  long long p = std::max(basePrice, 0);
  for (int i = 0; i < uses_ && p < INT32_MAX; ++i) p *= 2;
  return Prefs::saturate(p);
}

void SecondChance::newRun() {
  uses_ = 0;
  if (offering_) {
    // A new run while the last one was still offered a chance: that run has ended.
    offering_ = false;
    // onDeclined is not invoked here, so listeners hear of no refusal for a run already left
    // behind.
    ringRoutine_.stop();
  }
  showOffer(false);
  say("");
}

void SecondChance::showOffer(bool shown) {
  if (eng::GameObject* p = offerPanel.get()) p->setActive(shown);
}

void SecondChance::say(const std::string& text) {
  if (eng::Text* t = notice.get()) t->setText(text);
}

void SecondChance::offer() {
  // A repeated call must not restart the clock of an offer that is already open.
  if (offering_) return;
  say("");
  const Controller* runner = Controller::Instance();
  using End = Controller::RunEnd;
  const bool crashed = runner && (runner->runEnd == End::Crashed || runner->runEnd == End::Caught);
  // The tutorial ends no run on a stumble; whatever else ends one there has no second chance.
  const bool tutorial = Prefs::getInt("tutorial", 0) == 0;
  // A missing runner counts as not crashed, and a tutorial value never saved reads as 0, which
  // means the tutorial is still on.
  if (!crashed || tutorial) {
    showOffer(false);
    onDeclined.invoke();
    return;
  }
  const int cost = price(), have = balance();
  if (have < cost) {
    showOffer(false);
    say("CONTINUE needs " + std::to_string(cost) + " coins, you have " + std::to_string(have));
    onDeclined.invoke();
    return;
  }
  if (eng::Text* t = priceLabel.get()) t->setText(std::to_string(cost));
  if (eng::Text* t = balanceLabel.get()) t->setText("YOU HAVE " + std::to_string(have));
  if (eng::Image* r = ring.get()) r->setFillAmount(1.f);
  showOffer(true);
  // Has to be set before runOut can reach decline, which returns at once while no offer is open.
  offering_ = true;
  offeredAt_ = eng::Time::time();
  ringRoutine_ = startRoutine(runOut());
}

eng::Routine SecondChance::runOut() {
  for (;;) {
    // Worked out from the clock, not summed by frame: 2 s into an offer of 5 s, 3 s are left and
    // the ring stands at 0.6. An offer of 0 s empties the ring and declines on the first pass.
    const float left = offerSeconds - (eng::Time::time() - offeredAt_);
    if (eng::Image* r = ring.get())
      r->setFillAmount(offerSeconds > 0.f ? std::clamp(left / offerSeconds, 0.f, 1.f) : 0.f);
    if (left <= 0.f) break;
    co_await eng::NextFrame{};
  }
  // The handle reads as finished from here on: declining stops no routine that is running.
  ringRoutine_ = {};
  decline();
}

void SecondChance::decline() {
  if (!offering_) return;
  // Cleared before onDeclined runs, so a listener that calls back into take or decline finds no
  // open offer.
  offering_ = false;
  ringRoutine_.stop();
  showOffer(false);
  onDeclined.invoke();
}

void SecondChance::take() {
  if (!offering_) return;
  // Both are read again because the balance may have changed since the panel opened; if it no
  // longer covers the price, the tap counts as a refusal.
  const int cost = price(), have = balance();
  if (have < cost) {
    decline();
    return;
  }
  offering_ = false;
  ringRoutine_.stop();
  showOffer(false);
  // Spent and saved at once; the score keeper's balance follows, so that the run's coins are
  // added to what is left when the run ends.
  Prefs::setInt("totalCoins", have - cost);
  if (Achievements* a = Achievements::Instance()) {
    a->totalCoins = have - cost;
    if (eng::Text* t = a->lblScorePanelTotalCoins.get()) t->setText(std::to_string(have - cost));
    if (eng::Text* t = a->lblMainMenuTotalCoins.get()) t->setText(std::to_string(have - cost));
  }
  // Raised after the cost was taken, so the doubling first shows in the next offer.
  ++uses_;
  clearTheWay();
  standUp();
  if (CriticalModeController* chase = CriticalModeController::Instance();
      chase && chase->isChasing())
    chase->doOnExit();
  // Listeners and the countdown come last, when the way is clear and the runner's end state is
  // reset.
  onTaken.invoke();
  if (ResumeCountdown* c = countdown.get()) c->begin();
}

void SecondChance::clearTheWay() {
  const TrackGenerator* track = TrackGenerator::Instance();
  const Controller* runner = Controller::Instance();
  const eng::GameObject* p = runner ? runner->player.get() : nullptr;
  if (!track || !p) return;
  const float z = p->transform().position().z;
  std::vector<eng::Collider*> colliders;
  for (const eng::Ref<eng::GameObject>& ref : track->trackObjectPool) {
    eng::GameObject* o = ref.get();
    if (!o || !o->activeInHierarchy()) continue;
    const TrackObject* t = o->getComponent<TrackObject>();
    // Pool entries that are not placed on the track, and pickups and power-ups, are left alone.
    if (!t || !t->positioned || !isObstacle(t->objectGroup)) continue;
    const float reach = comesTowardsTheRunner(t->objectGroup) ? clearMovingAhead : clearAhead;
    colliders.clear();
    o->getComponentsInChildren(colliders, false);
    for (const eng::Collider* c : colliders) {
      if (!c->enabled() || c->gameObject()->tag() != "obstacle") continue;
      // Compared along z. With the runner at 100 and a reach of 20, an obstacle from 99.5 to 101
      // goes and one from 121 to 123 stays, while a long one from 90 to 130 goes because it
      // overlaps the stretch.
      const eng::Bounds b = c->bounds();
      // What the runner stands in, and what starts within reach ahead of it.
      if (b.max.z >= z - 1.f && b.min.z <= z + reach) {
        // One collider in range removes the whole object, so the others need no test. It is
        // switched off rather than destroyed, as it belongs to the track's pool.
        o->setActive(false);
        break;
      }
    }
  }
}

void SecondChance::standUp() {
  Controller* runner = Controller::Instance();
  if (!runner) return;
  if (eng::GameObject* p = runner->player.get())
    if (eng::GameObject* model = p->findChild("playerController"))
      model->transform().setLocalPosition({0, 0, 0});
  runner->isGameOver = false;
  runner->runEnd = Controller::RunEnd::None;
  // The time stood since the crash is no stall to end the run for, and the speed curve goes on
  // where it stood (dropped, the speed jumped by the whole wait at the first step).
  runner->startTime += runner->timeEplased;
  // Zeroed only after it was added to startTime; the other way round, the waiting time would be
  // lost.
  runner->timeEplased = 0.f;
}

void SecondChance::describe(eng::TypeBuilder<SecondChance>& b) {
  b.field<&SecondChance::basePrice>("basePrice")
      .field<&SecondChance::offerSeconds>("offerSeconds")
      .field<&SecondChance::clearAhead>("clearAhead")
      .field<&SecondChance::clearMovingAhead>("clearMovingAhead")
      .field<&SecondChance::offerPanel>("offerPanel")
      .field<&SecondChance::ring>("ring")
      .field<&SecondChance::priceLabel>("priceLabel")
      .field<&SecondChance::balanceLabel>("balanceLabel")
      .field<&SecondChance::notice>("notice")
      .field<&SecondChance::countdown>("countdown")
      .field<&SecondChance::onDeclined>("onDeclined")
      .field<&SecondChance::onTaken>("onTaken")
      .op<&SecondChance::offer>("offer")
      .op<&SecondChance::take>("take")
      .op<&SecondChance::decline>("decline")
      .op<&SecondChance::newRun>("newRun")
      .query<&SecondChance::isOffering>("isOffering");
}
