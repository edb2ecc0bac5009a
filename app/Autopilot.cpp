#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/ReplayActions.h"
#include "base/GameGlobals.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"

namespace {
// From the look to the runner's move: the press goes out in the next frame, the swipe is seen
// and acted on in its first movement frame, the frame after; a tap reaches the enemies in the
// frame of its press. The runner acts in a frame's update, after that frame's physics steps.
// Counted in frames of the run's own length (frame_: 1/60 s, or what --frame-rate makes it).
// How far ahead the autopilot looks down the track.
constexpr float kLookAhead = 240.f;
// How long before its reaction is over a planned move is decided for good.
constexpr double kDecideAhead = 0.1;
// How long a roll lasts.
constexpr double kRollTime = 0.8;

int latencyFrames(Move m) { return m == Move::Tap ? 1 : 2; }
}  // namespace

double Autopilot::latency(Move m) const { return latencyFrames(m) * frame_; }

Autopilot::Autopilot(unsigned seed, bool roam) : roam_(roam), random_(seed ^ 0x5eed1234u) {
  reaction_ = draw(0.15, 0.25);
}

double Autopilot::draw(double lo, double hi) {
  return lo + (hi - lo) * std::generate_canonical<double, 32>(random_);
}

void Autopilot::frame(eng::Engine& engine, eng::UiSystem& ui, int width, int height,
                      std::vector<eng::AppEvent>& out) {
  hand_.advance(out);
  const double now = engine.timeState().time;
  // The length of the frames the run steps (the last one's; every one's in a fixed-step run).
  if (engine.timeState().frameCount > 0 && engine.timeState().deltaTime > 0.f) {
    frame_ = engine.timeState().deltaTime;
    hand_.setFrameLength(frame_);
  }
  GameGlobals* g = GameGlobals::Instance();
  const std::string state = g ? g->currentGameState : std::string();
  noteState(state, now);
  if (state == "OnGameRunning") {
    if (now < lookAwayAt_) {
      play(engine, now, width, height, out);
    } else {
      plan_.clear();
      decided_.clear();
      if (!sloppy_) {
        sloppy_ = true;
        nextFidget_ = now;
      }
    }
    if (roam_) fidget(now, engine.timeState().frameCount, width, height, out);
  } else {
    plan_.clear();
    decided_.clear();
  }
  useScreens(engine, ui, state, now, out);
}

void Autopilot::noteState(const std::string& state, double now) {
  if (state == lastState_) return;
  const bool restarted = lastState_ == "onPauseGame" && lastPressed_ == "RESTART";
  // CONTINUE goes on with the same run, after a 3-2-1 of its own.
  const bool continued = lastState_ == "ContinueCountdown";
  if (continued && state == "OnGameRunning") lookAwayAt_ = roam_ ? now + draw(2.0, 60.0) : 1e18;
  if (state == "OnGameRunning" && !continued && (lastState_ != "onPauseGame" || restarted)) {
    ++runs_;
    runStart_ = now;
    sloppy_ = roam_ && chance(0.5);
    nextFidget_ = sloppy_ ? now + draw(1.0, 6.0) : 1e18;
    // Roaming, a run ends sooner or later: the autopilot stops steering and only fumbles.
    lookAwayAt_ = roam_ ? now + draw(2.0, 60.0) : 1e18;
    pauseUntil_ = -1;
  }
  if (state == "OnGameRunning" && lastState_ == "onPauseGame" && !restarted)
    pauseUntil_ = now + draw(10.0, 60.0);
  if (state != lastState_) lastPressed_.clear();
  if (lastState_ == "OnGameRunning" && state == "onGameOver") {
    const double length = now - runStart_;
    longest_ = std::max(longest_, length);
    const float z = view_.runner.position.z;
    eng::Log::info("autopilot: run " + std::to_string(runs_) + " ended after " +
                   std::to_string(length) + " s at z " + std::to_string(z));
  }
  lastState_ = state;
  stateSince_ = now;
  nextScreenAct_ = -1;
  todo_.clear();
}

void Autopilot::emit(Scheduled& d, int frame, int width, int height,
                     std::vector<eng::AppEvent>& out) {
  d.emitted = true;
  d.seenAt = frame + latencyFrames(d.move);
  switch (d.move) {
    case Move::Left:
      hand_.swipe(-1, 0, width, height, out);
      break;
    case Move::Right:
      hand_.swipe(1, 0, width, height, out);
      break;
    case Move::Jump:
      hand_.swipe(0, -1, width, height, out);
      break;
    case Move::Roll:
      hand_.swipe(0, 1, width, height, out);
      break;
    case Move::Tap:
      // In the middle of the screen, where no button of the run lies.
      hand_.tap(width * 0.5f, height * 0.5f, out);
      break;
  }
}

void Autopilot::play(eng::Engine& engine, double now, int width, int height,
                     std::vector<eng::AppEvent>& out) {
  view_.look(engine, kLookAhead);
  if (!view_.runner.present || !view_.runner.inPlay) return;
  // Moves the runner has acted on are in what the view saw (counted in frames, which a window's
  // uneven frame times do not change).
  const int frameNow = engine.timeState().frameCount;
  while (!decided_.empty() && decided_.front().emitted && decided_.front().seenAt <= frameNow) {
    if (decided_.front().move == Move::Roll) rollStartedAt_ = decided_.front().effectAt;
    decided_.pop_front();
  }
  if (view_.runner.rolling && rollStartedAt_ + kRollTime > now)
    view_.runner.rollLeft = static_cast<float>(rollStartedAt_ + kRollTime - now);

  const AutopilotBody body(view_);
  std::vector<Action> fixed;
  for (const Scheduled& d : decided_) fixed.push_back({d.move, d.effectAt - now + frame_});
  std::vector<Action> whole = fixed;
  for (const Action& a : plan_) whole.push_back({a.move, a.time - now + frame_});
  if (plan_.empty() || !planner_.holds(body, whole)) {
    // A fresh look: new moves only once a reaction has passed since what was seen now.
    const Plan p = planner_.plan(body, fixed, reaction_ + 2 * frame_ + frame_);
    if (getenv("APDEBUG")) {
      fprintf(stderr, "t=%.3f z=%.1f x=%.2f lane=%d plan clear=%d until=%.2f n=%zu fixed=%zu:", now,
              view_.runner.position.z, view_.runner.position.x, view_.runner.laneTarget, p.clear,
              p.clearUntil, p.actions.size(), fixed.size());
      for (auto& a : p.actions) fprintf(stderr, " %d@%.2f", (int)a.move, a.time);
      fprintf(stderr, "\n");
      if (!p.clear || getenv("APALL"))
        for (auto& h : view_.hazards)
          if (h.z0 < view_.runner.position.z + 120)
            fprintf(stderr, "   hz x[%.1f %.1f] y[%.1f %.1f] z[%.1f %.1f] e%d m%d\n", h.x0, h.x1,
                    h.y0, h.y1, h.z0, h.z1, h.enemy, h.moving);
    }
    plan_.clear();
    for (size_t i = fixed.size(); i < p.actions.size(); ++i)
      plan_.push_back({p.actions[i].move, p.actions[i].time + now - frame_});
  }
  // Decide the moves whose finger must move within the reaction from now, and a little more:
  // a move about to be made is not taken back for what shows up further on.
  while (!plan_.empty() &&
         plan_.front().time - latency(plan_.front().move) <= now + reaction_ + kDecideAhead) {
    const Action a = plan_.front();
    plan_.erase(plan_.begin());
    decided_.push_back({a.move, a.time - latency(a.move), a.time});
    reaction_ = draw(0.15, 0.25);
  }
  for (Scheduled& d : decided_) {
    if (d.emitted || d.emitAt > now + frame_ * 0.5) continue;
    if (hand_.busy()) {
      // The finger is still on the screen: this move comes a frame late.
      d.emitAt += frame_;
      d.effectAt += frame_;
      continue;
    }
    emit(d, frameNow, width, height, out);
  }
}

bool Autopilot::press(const std::string& button, eng::Engine& engine, eng::UiSystem& ui,
                      std::vector<eng::AppEvent>& out) {
  if (hand_.busy()) return false;
  if (!pressButton(button, engine, ui, out)) return false;
  if (roam_) eng::Log::info("autopilot: press " + button);
  lastPressed_ = button;
  return true;
}
