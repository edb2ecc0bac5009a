/*
 * Watches the running game frame by frame and stops at the first broken rule, with a report of the
 * state around it. open loads the fonts the interface check needs; frame then gathers the game's
 * state into a Look, writes it to the history and tests it. Some rules look at one frame alone,
 * some compare it with the frame before, and the speed and score rules compare it with the start
 * of a measuring window. The previous frame's figures are replaced only at the end of a frame that
 * passed, so the comparisons must stay ahead of that step.
 */
#include "app/SeamChecker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "audio/AudioController.h"
#include "base/GameGlobals.h"
#include "missions/RunStats.h"
#include "obstacles/CriticalModeController.h"
#include "pickups/Coin.h"
#include "pickups/PowerupController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Font.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayoutCheck.h"
#include "presentation/deyterolepta.h"
#include "runner/Controller.h"
#include "scoring/Achievements.h"
#include "track/Track.h"
#include "track/TrackGenerator.h"

namespace {

// Half the width of the track's ground: the lanes' centres are at -6, 0 and 6.
constexpr float kTrackHalfWidth = 9.6f;
// How far beyond a surface's end the runner's middle may be while its capsule still rests on it.
constexpr float kEdge = 1.f;
// How far below a surface the runner's feet may be (the mover's skin and a step's sinking).
constexpr float kBelow = 0.3f;
// The speed curve: 40 to 65 over 200 s of running, on game time (a frame without a physics
// step no longer holds it). The slack allows for a stall of up to the 5% the stretch may hold.
constexpr double kSpeedRise = 25.0 / 200.0;
// A share of kSpeedRise, not an absolute speed: the rise is 0.125 a second, so a measured rise
// between 0.11875 and 0.13125 passes.
constexpr double kSpeedSlack = 0.05;
// Distance points: the score gains 12.5 a second of running (one every fourth step); fewer than
// this is a score that stands still or runs on another clock.
constexpr double kLeastPointsPerSecond = 8.0;
// How far to the side a camera may be while it shakes (a stumble, a kick).
constexpr float kCameraSideways = 8.f;
// How long the camera may take to rise after the runner (a roof landed on, a ramp).
constexpr double kCameraLag = 0.3;
// The stretch over which the speed and the score are measured.
constexpr double kWindow = 3.0;

// A stretch of ground from z0 to z1 with its top at y. It reaches halfWidth to either side of x 0,
// which is how onTrack reads it.
struct Span {
  std::string id;
  float z0, z1, y;
  float halfWidth;
};

}  // namespace

// One frame's state, read once so that the rules and the report speak of the same figures. The
// laid pieces have to come first in `surfaces`, because runStartsClean looks only at the first
// `pieces` entries. A runNumber of -1 means there is no RunStats.
struct SeamChecker::Look {
  double time = 0;
  int frame = 0;
  std::string state;
  bool hasRunner = false;
  glm::vec3 runner{0.f};
  int lane = 0;
  bool jumping = false, falling = false, rolling = false, over = false, arxise = true;
  float verticalSpeed = 0, speed = 0, moverHeight = 0;
  bool tutorial = false;
  int runNumber = -1;
  int coins = 0, score = 0, totalCoins = 0, totalScore = 0;
  bool scoresLock = false;
  bool countDownOver = false;
  int pickedUp = 0, bonusPaid = 0, lost = 0;
  std::vector<Span> surfaces;  // laid pieces, the ground behind the start, the sky road
  size_t pieces = 0;           // of which laid pieces
  bool hasCamera = false;
  glm::vec3 camera{0.f};
  bool inSky = false;
};

namespace {

// Adds nothing for an object that is null, inactive or without a collider, so callers can pass on
// the result of a lookup unchecked. The surface's height is the top of the collider's bounds.
void addBoundsOf(eng::GameObject* o, const char* id, std::vector<Span>& out) {
  if (!o || !o->activeInHierarchy()) return;
  eng::Collider* c = o->getComponent<eng::Collider>();
  if (!c) return;
  const eng::Bounds b = c->bounds();
  out.push_back({id, b.min.z, b.max.z, b.max.y, (b.max.x - b.min.x) * 0.5f});
}

// A number too long for the buffer is cut short by snprintf, not written past its end.
std::string fixed(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

std::string vec(const glm::vec3& v) {
  return "(" + fixed(v.x) + ", " + fixed(v.y) + ", " + fixed(v.z) + ")";
}

}  // namespace

SeamChecker::SeamChecker(eng::Engine& engine, eng::UiSystem& ui) : engine_(engine), ui_(ui) {}

// Defined here, where eng::UiLayoutCheck is a complete type, which deleting it through a
// unique_ptr needs.
SeamChecker::~SeamChecker() = default;

// The bold font is tried only after the regular one has loaded, so `error` still holds the reason
// of the load that failed. Until this succeeds there is no layout_, and interfaceClear finds
// nothing to object to.
bool SeamChecker::open(std::string& error) {
  regular_ = eng::Font::loadDefault(false, &error);
  if (regular_) bold_ = eng::Font::loadDefault(true, &error);
  if (!regular_ || !bold_) {
    error = "the check mode measures the interface's texts with its fonts: " + error;
    return false;
  }
  layout_ = std::make_unique<eng::UiLayoutCheck>(*regular_, *bold_);
  return true;
}

// True while every rule tested holds; false once one is broken, with `report` filled in.
bool SeamChecker::frame(std::string& report) {
  Look now;
  now.time = engine_.timeState().time;
  now.frame = engine_.timeState().frameCount;
  GameGlobals* g = GameGlobals::Instance();
  Controller* c = Controller::Instance();
  Achievements* a = Achievements::Instance();
  PowerupController* power = PowerupController::Instance();
  // Before the main scene is in, there is nothing to hold to.
  if (!g || !c || !a || !power) return true;
  // The tutorial loads the main scene again: its managers start from scratch, and so does this.
  if (power != scene_) {
    // A different PowerupController means the scene was loaded anew. Clearing seen_ keeps the new
    // managers' counters from being compared with the old ones, which would look like coins gone
    // missing; clearing measuring_ drops the window under way.
    scene_ = power;
    seen_ = false;
    measuring_ = false;
  }
  now.state = g->currentGameState;
  if (eng::GameObject* p = c->player.get()) {
    now.hasRunner = true;
    now.runner = p->transform().position();
  }
  now.lane = c->trackIndex;
  now.jumping = c->isJumping;
  now.falling = c->isFalling;
  now.rolling = c->isRolling;
  now.over = c->isGameOver;
  now.arxise = c->arxise;
  now.verticalSpeed = c->verticalSpeed;
  now.speed = c->currentLevelSpeed;
  if (eng::CharacterMover* m = c->characterController.get()) now.moverHeight = m->height();
  // Only a stored 0 counts as the tutorial being under way; a missing value reads as 1.
  now.tutorial = eng::Prefs::getInt("tutorial", 1) == 0;
  if (RunStats* stats = RunStats::Instance()) now.runNumber = stats->runNumber();
  now.coins = a->currentCoins;
  now.score = a->currentScore;
  now.totalCoins = a->totalCoins;
  now.totalScore = a->totalScore;
  now.scoresLock = a->scoresLock;
  // Both halves are needed: a count-down that has not begun is not running either, so the counter
  // must also have passed its duration.
  now.countDownOver = a->scoring.running() == false && a->scoresCounter > a->scoreCounterDuration;
  now.pickedUp = Coin::pickedUp();
  now.bonusPaid = power->bonusCoinsPaid;
  now.lost = power->coinsLostInFlight;
  if (TrackGenerator* gen = TrackGenerator::Instance())
    for (eng::GameObject* piece : gen->getActiveTracks())
      if (Track* t = piece->getComponent<Track>()) {
        const glm::vec3 at = piece->transform().position();
        // A piece reaches forward from its own position: one at z 120 with a zSize of 60 covers
        // 120 to 180.
        now.surfaces.push_back({t->ID, at.z, at.z + t->zSize, at.y, kTrackHalfWidth});
      }
  // Taken before the start ground and the sky road are added, so that it counts laid pieces only.
  now.pieces = now.surfaces.size();
  // Both are roots: looked up among the roots, not by a walk of the whole scene every frame.
  addBoundsOf(engine_.findPath("StartGround"), "StartGround", now.surfaces);
  if (eng::GameObject* stage = power->ena.get())
    addBoundsOf(stage->findChild("ground"), "SkyStage", now.surfaces);
  if (eng::GameObject* cam = engine_.findPath("Main Camera"); cam && cam->activeInHierarchy()) {
    now.hasCamera = true;
    now.camera = cam->transform().position();
  }
  now.inSky = power->inSkyBonus();

  // Done before any rule is tested, so the frame that breaks one is the last line of the history
  // in the report.
  remember(now);
  // The first frame seen after a scene load has no run number to compare with and is not taken for
  // a new run.
  const bool newRun = seen_ && now.runNumber != runNumber_;
  const bool running = now.state == "OnGameRunning";
  // 0 in the frame the run number changes, then one more each frame; runStartsClean uses it to
  // tell the start from the tenth frame.
  framesIntoRun_ = newRun ? 0 : framesIntoRun_ + 1;
  // Moved up to the present in each frame spent in the air or outside a run, so the time since
  // then is how long the runner has been on the ground without a break.
  if (now.jumping || now.falling || !running) groundedSince_ = now.time;
  std::string why;
  bool ok = true;
  const char* rule = nullptr;

  // The rules form one chain, so the first broken one is reported and those after it are not
  // tested in that frame. Each leaves its explanation in `why`.
  if (running && !now.over && !onTrack(now, why)) {
    rule = "the runner stands on a laid piece or is in the air above one";
    ok = false;
  } else if ((newRun || (running && framesIntoRun_ == 10)) && !runStartsClean(now, why)) {
    rule = "a run starts at z 0 on the ground with its pieces";
    ok = false;
  } else if (running && !now.over && !cameraBehind(now, why)) {
    rule = "the camera is behind the runner";
    ok = false;
  } else if ((newRun || now.state == "OnOpeningScene") && !nothingLeftOver(now, newRun, why)) {
    rule = "nothing is left of a power-up after its run ends";
    ok = false;
  } else if (!interfaceClear(why)) {
    rule = "no two shown interface elements overlap";
    ok = false;
  }
  if (!ok) return fail(rule, why, now, report);

  // These rules need a frame before this one, so they are skipped in the first frame after a scene
  // load.
  if (seen_) {
    // Coins: every change is a pickup or a bonus; after its end a run's coins stay.
    const int dCoins = now.coins - coins_;
    const int dPicked = now.pickedUp - pickedUp_;
    const int dBonus = now.bonusPaid - bonusPaid_;
    // The coins may drop to nothing only in a new run, on the opening scene or in the tutorial;
    // any other fall goes on to the tests below.
    const bool reset =
        now.coins == 0 && dCoins < 0 && (newRun || now.state == "OnOpeningScene" || now.tutorial);
    const bool inRun = running || now.state == "onPauseGame";
    // The frame a run ends in still counts its last pickups, and pays its bonuses at once.
    const bool ending = !inRun && (state_ == "OnGameRunning" || state_ == "onPauseGame");
    if (now.lost != lost_)
      return fail("coins picked up are counted",
                  std::to_string(now.lost - lost_) +
                      " coin(s) the magnet took off the track were never counted",
                  now, report);
    // With 12 coins before, 3 picked up and 10 paid by bonuses, the count must now be 25. While
    // the scores are locked pickups add nothing, so the same frame must give 22.
    if (!reset && (inRun || ending) && dCoins != (now.scoresLock ? 0 : dPicked) + dBonus)
      return fail("coins picked up are counted",
                  "coins " + std::to_string(coins_) + " -> " + std::to_string(now.coins) +
                      " with " + std::to_string(dPicked) + " picked up and " +
                      std::to_string(dBonus) + " paid by bonuses",
                  now, report);
    // Once the ending frame is past, neither the coins nor the bonuses paid may change until a
    // reset or a new run.
    if (!reset && !newRun && !inRun && !ending && (dCoins != 0 || dBonus != 0))
      return fail("coins picked up are counted",
                  "the run's coins went " + std::to_string(coins_) + " -> " +
                      std::to_string(now.coins) + " (bonuses " + std::to_string(dBonus) +
                      ") after it ended (" + now.state + ")",
                  now, report);

    // What a run earned is saved as shown: the count-down's last figures are the saved ones.
    if (now.state == "onGameOver" && now.countDownOver && !countDownOver_) {
      // Read only in the frame the count-down becomes over, as countDownOver_ is set from then on.
      const int savedCoins = eng::Prefs::getInt("totalCoins", 0);
      const int savedScore = eng::Prefs::getInt("totalScore", 0);
      if (savedCoins != now.totalCoins || savedScore != now.totalScore)
        return fail("what a run earned is saved exactly as shown",
                    "the count-down shows " + std::to_string(now.totalCoins) + " coins and " +
                        std::to_string(now.totalScore) + " points, saved are " +
                        std::to_string(savedCoins) + " and " + std::to_string(savedScore),
                    now, report);
    }

    // The score does not move while the game is paused.
    if (now.state == "onPauseGame" && state_ == "onPauseGame" && now.score != score_)
      return fail("the score follows game time",
                  "the score went " + std::to_string(score_) + " -> " + std::to_string(now.score) +
                      " while paused",
                  now, report);
  }

  // Speed and score over stretches of unbroken running below the top speed.
  const bool steady = running && !now.over && now.arxise && now.speed < 64.5f && !now.inSky;
  // Starts the window over when running is not steady, when none was under way, when the runner
  // has gone back in z or when the score lock has changed. An unsteady frame leaves measuring_
  // false, so the first steady one after it comes through here again and sets the real starting
  // values.
  if (!steady || !measuring_ || now.runner.z < windowZ_ || now.scoresLock != windowLocked_) {
    windowLocked_ = now.scoresLock;
    measuring_ = steady;
    windowTime_ = now.time;
    windowSpeed_ = now.speed;
    windowZ_ = now.runner.z;
    windowScore_ = now.score;
  } else if (now.time - windowTime_ >= kWindow) {
    const double dt = now.time - windowTime_;
    // The distance tells a free stretch from a stalled one. Starting at speed 45, a window of 3 s
    // must cover at least 0.95 * 45 * 3 = 128.25 to be judged; a shorter one is dropped without a
    // verdict.
    const double dz = now.runner.z - windowZ_;
    // A stretch with a stall in it (the runner blocked, the tutorial's restart) says nothing.
    if (dz >= 0.95 * windowSpeed_ * dt) {
      // From 45 to 45.375 in 3 s is 0.125 a second, exactly the expected rise.
      const double rise = (now.speed - windowSpeed_) / dt;
      if (std::fabs(rise - kSpeedRise) > kSpeedSlack * kSpeedRise)
        return fail("the speed follows game time",
                    "the speed rose " + fixed(rise) + " a second over " + fixed(dt) +
                        " s of running (" + fixed(windowSpeed_) + " -> " + fixed(now.speed) +
                        "), not " + fixed(kSpeedRise),
                    now, report);
      // 100 to 138 points in 3 s is about 12.7 a second and passes; 100 to 120 is about 6.7 and
      // fails. A locked score is not judged.
      const double points = (now.score - windowScore_) / dt;
      if (!now.scoresLock && points < kLeastPointsPerSecond)
        return fail("the score follows game time",
                    "the score rose " + fixed(points) + " points a second over " + fixed(dt) +
                        " s of running",
                    now, report);
    }
    // The next window begins where this one ended, whether it was judged or dropped for a stall.
    windowTime_ = now.time;
    windowSpeed_ = now.speed;
    windowZ_ = now.runner.z;
    windowScore_ = now.score;
  }

  // Comes last because the tests above still need the previous frame's figures.
  seen_ = true;
  state_ = now.state;
  runNumber_ = now.runNumber;
  coins_ = now.coins;
  score_ = now.score;
  pickedUp_ = now.pickedUp;
  bonusPaid_ = now.bonusPaid;
  lost_ = now.lost;
  countDownOver_ = now.countDownOver;
  return true;
}

// There is no upper limit on height, so a runner in the air passes as long as a surface lies
// below. A piece from z 120 to 180 at y 0 accepts z 119 to 181, x up to 10.6 either way and y from
// -0.3 up. Without a runner there is nothing to test.
bool SeamChecker::onTrack(const Look& now, std::string& why) const {
  if (!now.hasRunner) return true;
  const glm::vec3 r = now.runner;
  for (const Span& s : now.surfaces)
    if (r.z >= s.z0 - kEdge && r.z <= s.z1 + kEdge && std::fabs(r.x) <= s.halfWidth + kEdge &&
        r.y >= s.y - kBelow)
      return true;
  why = "the runner at " + vec(r) + " is over none of the surfaces";
  return false;
}

// Two different tests, told apart by framesIntoRun_: the runner's own state in the run's first
// frame, and the track under it ten frames in. Within each the first fault found is the one named.
bool SeamChecker::runStartsClean(const Look& now, std::string& why) const {
  if (!now.hasRunner) return true;
  const glm::vec3 r = now.runner;
  if (framesIntoRun_ == 0) {
    if (std::fabs(r.z) > 1.f || std::fabs(r.x) > 0.01f || std::fabs(r.y) > 0.5f)
      why = "it starts at " + vec(r);
    else if (now.lane != 0)
      why = "it starts in lane " + std::to_string(now.lane);
    else if (now.jumping || now.falling || now.rolling)
      why = std::string("it starts ") + (now.rolling ? "rolling" : "in the air");
    else if (now.verticalSpeed > 0.01f || now.verticalSpeed < -5.f)
      why = "it starts with a vertical speed of " + fixed(now.verticalSpeed);
    else if (std::fabs(now.moverHeight - 3.5f) > 0.01f)
      why = "it starts with a mover " + fixed(now.moverHeight) + " high";
    else if (!now.arxise)
      why = "it starts held still";
    else if (now.coins != 0)
      why = "it starts with " + std::to_string(now.coins) + " coins";
    // Returns here, so that the first frame is not asked for laid pieces or for a runner already
    // on its way.
    return why.empty();
  }
  // Ten frames in: on its first piece and on its way.
  bool onFirst = false;
  // Only laid pieces are looked at, so the start ground cannot pass for the first one. The piece
  // must begin at or before z 0.5 and end beyond it.
  for (size_t i = 0; i < now.pieces; ++i)
    if (now.surfaces[i].z0 <= 0.5f && now.surfaces[i].z1 > 0.5f) onFirst = true;
  if (now.pieces == 0)
    why = "no piece is laid";
  else if (!onFirst)
    why = "no laid piece starts the track at z 0";
  else if (r.z <= 0.f)
    why = "it has not set off (z " + fixed(r.z) + ")";
  else if (now.falling && !now.jumping)
    why = "it is falling";
  return why.empty();
}

// The offset is camera minus runner, so behind means a negative z: a camera at 90 with the runner
// at 100 gives -10, inside the allowed -40 to -1. The height is tested only after more than
// kCameraLag on the ground, since the camera follows a jump or a landing late.
bool SeamChecker::cameraBehind(const Look& now, std::string& why) const {
  if (!now.hasRunner || !now.hasCamera) return true;
  const glm::vec3 d = now.camera - now.runner;
  if (d.z > -1.f || d.z < -40.f)
    why = "the camera is " + fixed(-d.z) + " behind the runner";
  else if (std::fabs(d.x) > kCameraSideways)
    why = "the camera is " + fixed(d.x) + " to the side of the runner";
  else if (now.time - groundedSince_ > kCameraLag && d.y < 3.f)
    why = "the camera is " + fixed(d.y) + " above the feet of the runner on the ground";
  return why.empty();
}

// `power` and `c` are used without a null test: frame, the caller, has already returned when
// either is missing. The tests under `atRunStart` are left out on the opening scene.
bool SeamChecker::nothingLeftOver(const Look& now, bool atRunStart, std::string& why) const {
  PowerupController* power = PowerupController::Instance();
  Controller* c = Controller::Instance();
  for (const PowerUp& r : power->powerUps)
    if (r.active) why = "a power-up record is still running";
  if (power->vacuumPowerupCoroutine.running())
    why = "the magnet's timer still runs";
  else if (eng::GameObject* zone = power->PowerupVacuumCollider.get(); zone && zone->activeSelf())
    why = "the magnet's zone is still on";
  else if (now.inSky)
    why = "the sky bonus is still on";
  else if (now.hasCamera && now.camera.y > 100.f)
    why = "the camera is still in the sky";
  else if (power->bonusesOwed())
    why = "a coin bonus is still being paid";
  else if (atRunStart && !now.arxise)
    why = "the runner is still held for a 3-2-1";
  // Stops at a power-up still at work, so the report names that and not the banner or sound that
  // goes with it.
  if (!why.empty()) return false;
  // From here on the tests are separate and each overwrites `why`: with both the banner up and the
  // loop sounding, the report names the loop.
  if (deyterolepta* d = deyterolepta::Instance()) {
    if (eng::GameObject* banner = d->aaa.get(); banner && banner->activeSelf())
      why = "the sky bonus's banner is still up";
    else if (auto* t = d->gameObject()->getComponent<eng::Text>(); t && !t->text.empty())
      why = "the sky countdown still reads \"" + t->text + "\"";
  }
  if (AudioController* audio = AudioController::Instance())
    if (AudioItem* loop = audio->getAudoClip("PowerupVacuumLoop"))
      if (eng::AudioSource* s = loop->audioSource.get(); s && s->isPlaying())
        why = "the magnet's loop still sounds";
  // The shield and the chase have to be gone only once a new run starts.
  if (atRunStart) {
    eng::GameObject* p = c->player.get();
    if (eng::GameObject* shield = p ? p->findChild("playerController/Root/spiral2") : nullptr;
        shield && shield->activeInHierarchy())
      why = "the shield is still up";
    if (CriticalModeController* chase = CriticalModeController::Instance();
        chase && chase->currentState != CriticalModeState::Idle)
      why = "the villains still chase";
  }
  return why.empty();
}

bool SeamChecker::interfaceClear(std::string& why) {
  if (!layout_) return true;
  // problems() is asked after collect() has taken in this frame's interface; the other order would
  // not describe this frame.
  layout_->collect(ui_);
  const std::vector<std::string> problems = layout_->problems();
  // Each further problem goes on a line of its own, indented to match the line `why` takes in the
  // report.
  for (const std::string& p : problems) why += (why.empty() ? "" : "\n  ") + p;
  return problems.empty();
}

// The result is false in every case, so a caller can end the frame with `return fail(...)`.
bool SeamChecker::fail(const char* rule, const std::string& why, const Look& now,
                       std::string& report) {
  report = "broken rule: " + std::string(rule) + "\n  " + why + "\n  at frame " +
           std::to_string(now.frame) + ", " + fixed(now.time) + " s of game time\n" + describe(now);
  return false;
}

// history_ is a ring: historyNext_ only counts up, and the remainder by kHistory picks the slot,
// so the oldest line is overwritten once the ring is full. A scene load does not empty it.
void SeamChecker::remember(const Look& now) {
  std::string& line = history_[historyNext_ % kHistory];
  line = "    " + fixed(now.time) + " " + now.state + " " + vec(now.runner) + " lane " +
         std::to_string(now.lane) + " v " + fixed(now.verticalSpeed) +
         (now.jumping ? " jumping" : "") + (now.falling ? " falling" : "") +
         (now.rolling ? " rolling" : "") + " mover " + fixed(now.moverHeight) + " camera " +
         vec(now.camera) + " score " + std::to_string(now.score) + " coins " +
         std::to_string(now.coins);
  ++historyNext_;
}

std::string SeamChecker::describe(const Look& now) const {
  std::string s = "  state " + now.state + (now.tutorial ? " (tutorial)" : "") + ", run " +
                  std::to_string(now.runNumber) + "\n";
  s += "  runner at " + vec(now.runner) + " lane " + std::to_string(now.lane) + ", speed " +
       fixed(now.speed) + ", vertical speed " + fixed(now.verticalSpeed) +
       (now.jumping ? ", jumping" : "") + (now.falling ? ", falling" : "") +
       (now.rolling ? ", rolling" : "") + (now.over ? ", over" : "") +
       (now.arxise ? "" : ", held") + ", mover " + fixed(now.moverHeight) + " high\n";
  s += "  camera at " + vec(now.camera) + (now.inSky ? ", sky bonus on" : "") + "\n";
  s += "  score " + std::to_string(now.score) + ", coins " + std::to_string(now.coins) +
       ", totals " + std::to_string(now.totalCoins) + " coins " + std::to_string(now.totalScore) +
       " points" + (now.scoresLock ? ", scores locked" : "") + "\n";
  s += "  surfaces:";
  for (const Span& sp : now.surfaces)
    s += " " + sp.id + "[" + fixed(sp.z0) + ", " + fixed(sp.z1) + "]";
  s += "\n  the frames before, the last one broke it:\n";
  // Prints the oldest kept line first. After 3 frames that is entries 0 to 2; once more than
  // kHistory have been recorded it is the last kHistory of them. Taking the smaller number also
  // keeps the subtraction from going below zero.
  const size_t n = std::min(historyNext_, kHistory);
  for (size_t i = historyNext_ - n; i < historyNext_; ++i) s += history_[i % kHistory] + "\n";
  return s;
}
