/*
 * Decides when pickups may be placed, clears placed ones off the track, and runs the timed message
 * board and the coin bonuses. A placement takes two steps: peakPowerUp advances the type's record,
 * then isPowerUpCanSpawn reads the result and adds the conditions of the run. A bonus lives in
 * payouts_ while its routine pays it tick by tick through payTick. At the end of a run
 * payOwedBonuses settles what remains; Reset drops unpaid bonuses, so it has to come afterwards.
 */
#include "pickups/PowerupController.h"

#include <cctype>
#include <cmath>

#include "audio/AudioController.h"
#include "base/ColliderTrigger.h"
#include "base/GameState.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/tween/TweenPosition.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scoring/Achievements.h"
#include "track/TrackGenerator.h"

using eng::GameObject;

namespace {
AudioController* audio() { return AudioController::Instance(); }

PowerUp record(PowerUpType type, float duration, int minSpawn, int maxSpawn) {
  PowerUp p;
  p.powerUpType = type;
  p.duration = duration;
  p.minSpawn = minSpawn;
  p.maxSpawn = maxSpawn;
  // Needs both bounds in place, since it draws the first spawn turn from them.
  p.redraw();
  return p;
}
}  // namespace

void PowerupController::awake() {
  instance = this;
  player = gameObject()->engine()->find("Player");
  if (GameObject* c = PowerupVacuumCollider.get())
    coinMagnetCollider = c->getComponent<ColliderTrigger>();
  if (ColliderTrigger* t = coinMagnetCollider.get()) {
    // The subscription can outlive this component, so the handler holds a weak handle and does
    // nothing once it reads null.
    eng::Ref<PowerupController> self = this;
    t->OnEnter.subscribe([self](eng::Collider* c) {
      if (PowerupController* p = self.get()) p->onCoinEnter(c);
    });
  }
  // Defaults for a scene that brings no records of its own. The upper bound is exclusive: 0 to 3
  // draws turn 0, 1 or 2.
  if (powerUps.empty()) {
    powerUps.push_back(record(PowerUpType::Letter, 0.f, 0, 3));
    powerUps.push_back(record(PowerUpType::Fruit, 0.f, 0, 3));
    powerUps.push_back(record(PowerUpType::Vacuum, 10.f, 0, 2));
    powerUps.push_back(record(PowerUpType::Bomb, 10.f, 0, 2));
    powerUps.push_back(record(PowerUpType::Bomb1, 10.f, 0, 2));
  }
  initWords();
}

void PowerupController::onDestroy() {
  // Another controller may have taken the place in its awake; its handle must stay.
  if (instance.get() == this) instance.reset();
}

void PowerupController::peakPowerUp(powerUpTypes type) {
  if (PowerUp* p = getPowerUp(type)) {
    p->peak();
  } else {
    eng::Log::warn("PowerupController: no spawn record for power-up type " +
                   std::to_string(static_cast<int>(type)));
  }
}

// Changes nothing and reads canSpawn as the last peak left it, so peakPowerUp has to be called
// first for the same request. A running power-up blocks all types, not just its own.
bool PowerupController::isPowerUpCanSpawn(powerUpTypes type) const {
  if (isAnyPowerupActive()) return false;
  if (type == PowerUpType::Fruit && fruitsCompleted) return false;
  if (type == PowerUpType::Letter && wordCompleted) return false;
  const PowerUp* p = getPowerUp(type);
  return p && p->canSpawn;
}

bool PowerupController::isAnyPowerupActive() const {
  for (const PowerUp& p : powerUps)
    if (p.active) return true;
  return false;
}

PowerUp* PowerupController::getPowerUp(powerUpTypes type) {
  for (PowerUp& p : powerUps)
    if (p.powerUpType == type) return &p;
  return nullptr;
}

// Shares the search of the other overload, which modifies nothing; the const result keeps callers
// from writing to the record.
const PowerUp* PowerupController::getPowerUp(powerUpTypes type) const {
  return const_cast<PowerupController*>(this)->getPowerUp(type);
}

// Clears all records first, so a type without a record leaves none active. Spawn turns and
// counters are not touched.
void PowerupController::activatePowerUp(powerUpTypes type) {
  for (PowerUp& p : powerUps) p.active = false;
  for (PowerUp& p : powerUps)
    if (p.powerUpType == type) p.active = true;
}

void PowerupController::DeActivateAllPowerUps() {
  for (PowerUp& p : powerUps) {
    // Keeps a permission granted before the stop from being used after it; the next one has to
    // come from a new peak.
    p.canSpawn = false;
    p.active = false;
    p.redraw();
  }
}

void PowerupController::Reset() {
  DeActivateAllPowerUps();
  assignNewWord();
  activeFruits = eng::Random::range(4, 9);
  collectedFruits = 0;
  refreshCollectedFruitsLabel();
  shuffleFruits();
  wordCompleted = false;
  fruitsCompleted = false;
  if (GameObject* v = powerupVacuum.get()) v->setActive(false);
  if (GameObject* c = PowerupVacuumCollider.get()) c->setActive(false);
  // The last run's power-ups end with it. Its bonuses were paid as it ended (payOwedBonuses);
  // whatever is still under way is not this run's.
  ++runSerial_;
  // A payout's routine works on a raw pointer to it, so it is stopped before the list frees the
  // payout.
  for (const std::unique_ptr<BonusPayout>& p : payouts_) p->routine.stop();
  payouts_.clear();
  leaveMagnet();
  leaveSkyBonus();
}

void PowerupController::clearAllRemainPowerupsForType(TrackObject::ObjectType type) {
  removePlaced(true, type);
}

// The type passed here is ignored: with byType false the match goes by object group.
void PowerupController::clearAllPowerupsAfterPickOne() {
  removePlaced(false, TrackObject::ObjectType::None);
}

// Looks at the direct children of each active piece's "trackObjects" node and sends the matches
// back to the pool: marked free, parked at rootPos, inactive. Without a generator there is nothing
// to walk.
void PowerupController::removePlaced(bool byType, TrackObject::ObjectType type) {
  TrackGenerator* gen = TrackGenerator::Instance();
  if (!gen) return;
  GameObject* root = gen->trackObjectsRoot.get();
  std::vector<GameObject*> doomed;
  for (GameObject* piece : gen->getActiveTracks()) {
    GameObject* holder = piece->findChild("trackObjects");
    if (!holder) continue;
    for (eng::Transform* c : holder->transform().children()) {
      TrackObject* to = c->gameObject()->getComponent<TrackObject>();
      // Placeholders stay on the piece, whatever their type or group.
      if (!to || to->placeHolder) continue;
      const bool match =
          byType ? to->objectType == type : to->objectGroup == TrackObject::ObjectGroup::PowerUps;
      if (match) doomed.push_back(c->gameObject());
    }
  }
  // Moved after the walk: reparenting while walking would skip siblings.
  for (GameObject* g : doomed) {
    // Never null here, as the walk collected just objects that have a TrackObject.
    g->getComponent<TrackObject>()->positioned = false;
    if (root) g->transform().setParent(&root->transform(), true);
    g->transform().setPosition(gen->rootPos);
    g->setActive(false);
  }
}

void PowerupController::showMessage(const std::string& message, float delayInSeconds) {
  startRoutine(showMessageRoutine(message, delayInSeconds));
}

// Takes the message by value because the routine goes on after the caller's string may be gone.
eng::Routine PowerupController::showMessageRoutine(std::string message, float delayInSeconds) {
  co_await eng::WaitForSeconds{delayInSeconds};
  if (eng::Text* t = lblMessage.get()) t->setText(message);
  if (eng::TweenPosition* tw = messageBoardTween.get()) {
    tw->ResetToBeginning();
    tw->PlayForward();
  }
  // Started once the board slides in, so the 3 s count from the message's appearance and not from
  // the request.
  hideTweenPanel(messageBoardTween.get());
}

void PowerupController::hideTweenPanel(eng::TweenPosition* tween) {
  startRoutine(hideTweenPanelRoutine(tween));
}

// The raw pointer becomes a weak handle on the way in, so a panel destroyed during the wait is
// skipped.
eng::Routine PowerupController::hideTweenPanelRoutine(eng::Ref<eng::TweenPosition> tween) {
  co_await eng::WaitForSeconds{3.f};
  if (eng::TweenPosition* tw = tween.get()) tw->PlayReverse();
}

void PowerupController::addCoinsOnGui(int coinsTotal, float delay) {
  // Held by unique_ptr so that the address given to the routine stays valid when the list grows or
  // is moved.
  payouts_.push_back(std::make_unique<BonusPayout>());
  BonusPayout* p = payouts_.back().get();
  p->coinsTotal = coinsTotal;
  p->routine = startRoutine(addCoinsOnGuiRoutine(p, delay));
}

namespace {
// The length of a payout: its ticks run from t = 0 to t = 1 s.
constexpr float kPayoutSeconds = 1.f;
}  // namespace

// Works on the payout's own t and k, so the routine and payOwedBonuses can take over from one
// another without paying a share twice.
bool PowerupController::payTick(BonusPayout& p, bool audible) {
  const float d = kPayoutSeconds;
  // The first tick (k = 0) has nothing to add; the rest add equal shares.
  if (p.k > 0) {
    // t / k stays at about 0.05, so a share is a twentieth of the total: 500 coins give 25 at each
    // tick from k = 1 to 20.
    const int add = static_cast<int>(
        std::nearbyint(static_cast<float>(p.coinsTotal) / d * p.t / static_cast<float>(p.k)));
    if (add > 0)
      if (Achievements* a = Achievements::Instance()) {
        a->currentCoins += add;
        bonusCoinsPaid += add;
      }
  }
  // The pitch climbs with t, from 1 at the first tick to 1.3 at the last.
  if (audible)
    if (AudioController* au = audio()) au->playSoundPitched("PowerupDefault", 0.3f / d * p.t + 1.f);
  // Tested after the share is added, so the tick at t = 1 still pays.
  if (p.t >= d) return false;
  p.t += 0.05f;
  ++p.k;
  return true;
}

eng::Routine PowerupController::addCoinsOnGuiRoutine(BonusPayout* payout, float delay) {
  co_await eng::WaitForSeconds{delay};
  // A tick every 0.05 s of game time, on a schedule (a wait of 0.05 s lasts a whole number of
  // frames: longer at 90 or 144 frames a second).
  double due = eng::Time::time();
  while (payTick(*payout, true)) {
    // Counted from the previous due time and not from the present, so late frames do not add up.
    due += 0.05;
    co_await eng::WaitUntilTime{due};
  }
  // Frees the payout; the pointer must not be used after this.
  forgetPayout(payout);
}

void PowerupController::forgetPayout(const BonusPayout* p) {
  std::erase_if(payouts_, [p](const std::unique_ptr<BonusPayout>& q) { return q.get() == p; });
}

void PowerupController::payOwedBonuses() {
  // Taken out first: a payout's routine must not forget itself from the list being walked.
  std::vector<std::unique_ptr<BonusPayout>> owed = std::move(payouts_);
  payouts_.clear();
  for (const std::unique_ptr<BonusPayout>& p : owed) {
    // Stopped before the rest is paid, or the routine could go on with a payout about to be freed.
    // A bonus still in its delay is paid in full; one that has paid 100 of 500 has 16 ticks of 25
    // left.
    p->routine.stop();
    while (payTick(*p, false)) {
    }
  }
}

// The sound plays at once, the message follows after 1 s and the coins start after 3 s, while the
// board is still out; it begins to slide back at about 4 s.
void PowerupController::addAchievementPoints(const std::string& message, int points) {
  if (AudioController* au = audio()) au->playSound("PowerupLetterComplete", false);
  showMessage(message, 1.f);
  addCoinsOnGui(points, 3.f);
}

// The player and coinMagnetCollider handles are not listed, as awake looks them up itself.
void PowerupController::describe(eng::TypeBuilder<PowerupController>& b) {
  b.field<&PowerupController::letterBoardPanel>("letterBoardPanel")
      .field<&PowerupController::letterBoardTween>("letterBoardTween")
      .field<&PowerupController::lblWord>("lblWord")
      .field<&PowerupController::lblCollectedLetterCount>("lblCollectedLetterCount")
      .field<&PowerupController::lblCollectedFruitCount>("lblCollectedFruitCount")
      .field<&PowerupController::powerupPanel>("powerupPanel")
      .field<&PowerupController::powerupPanelTween>("powerupPanelTween")
      .field<&PowerupController::powerupProgressBar>("powerupProgressBar")
      .field<&PowerupController::PowerupVacuumRef>("PowerupVacuumRef")
      .field<&PowerupController::PowerupVacuumCollider>("PowerupVacuumCollider")
      .field<&PowerupController::messageBoardTween>("messageBoardTween")
      .field<&PowerupController::lblMessage>("lblMessage")
      .field<&PowerupController::powerUps>("powerUps")
      .field<&PowerupController::cam>("cam")
      .field<&PowerupController::ena>("ena")
      .field<&PowerupController::dyo>("dyo")
      .field<&PowerupController::tria>("tria")
      .field<&PowerupController::pause>("pause")
      .field<&PowerupController::start>("start")
      .op<&PowerupController::Reset>("Reset")
      .op<&PowerupController::payOwedBonuses>("payOwedBonuses")
      .op<&PowerupController::doVacuumCollected>("doVacuumCollected")
      .op<&PowerupController::dobombcollected>("dobombcollected")
      .op<&PowerupController::dobomb1collected>("dobomb1collected")
      .op<&PowerupController::activatePowerUp>("activatePowerUp")
      .op<&PowerupController::DeActivateAllPowerUps>("DeActivateAllPowerUps")
      .op<&PowerupController::clearAllPowerupsAfterPickOne>("clearAllPowerupsAfterPickOne")
      .op<&PowerupController::assignNewWord>("assignNewWord")
      .op<&PowerupController::shuffleFruits>("shuffleFruits");
}
