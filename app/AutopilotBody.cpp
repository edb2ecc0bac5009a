#include "app/AutopilotBody.h"

#include <algorithm>
#include <cmath>

namespace {
// The runner's rolled capsule from its feet (the standing one is seen).
constexpr float kRollBottom = 0.04f, kRollTop = 1.44f;
constexpr float kRollTime = 0.8f;
constexpr float kLaneSpacing = 6.f;
// Below this height a falling runner may still jump (and a roll pushes it down gently).
constexpr float kHighUp = 5.f;
constexpr float kJumpTolerance = -30.f;
// The character mover climbs steps and slopes this much a step.
constexpr float kStepUp = 0.7f;
// How near in its lane an enemy must be for a kick to knock it out.
constexpr float kReach = 10.f;
// Room kept around what the runner must not touch: the game's steps and frames are not
// exactly the prediction's.
constexpr float kMarginX = 0.25f, kMarginY = 0.15f, kMarginZ = 1.0f, kMarginMoving = 1.5f;

float clampedLerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }

bool inside(const eng::Bounds& zone, float x, float z, float margin = 0.f) {
  return x >= zone.min.x + margin && x <= zone.max.x - margin && z >= zone.min.z + margin &&
         z <= zone.max.z - margin;
}
// A tap counts only well inside a zone: the runner's x lags the prediction a little.
constexpr float kZoneMargin = 1.0f;
}  // namespace

float BodyState::lanePosition() const {
  if (laneDuration <= 0) return static_cast<float>(laneTarget);
  return clampedLerp(laneFrom, static_cast<float>(laneTarget),
                     static_cast<float>((t - laneStart) / laneDuration));
}

float BodyState::steerX() const {
  if (laneDuration <= 0) return xTo;
  return clampedLerp(xFrom, xTo, static_cast<float>((t - laneStart) / laneDuration));
}

AutopilotBody::AutopilotBody(const AutopilotView& view)
    : view_(view), jumpSpeed_(std::sqrt(2.f * view.runner.jumpHeight * view.runner.gravity)) {}

BodyState AutopilotBody::start() const {
  const RunnerSeen& r = view_.runner;
  BodyState s;
  s.x = r.position.x;
  s.y = r.position.y;
  s.z = r.position.z;
  s.vy = r.verticalSpeed;
  s.grounded = r.grounded;
  s.jumping = r.jumping;
  s.falling = r.falling;
  s.rolling = r.rolling;
  s.rollEnd = r.rolling ? r.rollLeft : 0;
  s.laneTarget = r.laneTarget;
  const float remaining = std::fabs(static_cast<float>(r.laneTarget) - r.lanePosition);
  s.laneFrom = r.lanePosition;
  s.xFrom = r.steerX;
  s.xTo = kLaneSpacing * static_cast<float>(r.laneTarget);
  s.laneStart = 0;
  s.laneDuration = remaining * r.laneChangeTime;
  s.karate = r.karate;
  for (size_t i = 0; i < view_.enemies.size() && i < 64; ++i)
    if (inside(view_.enemies[i].zone, s.x, s.z)) s.inZone |= uint64_t{1} << i;
  return s;
}

void AutopilotBody::act(BodyState& s, Move move) const {
  // Every touch of the screen is also a tap: a kick when the runner stands in an enemy's zone.
  for (size_t i = 0; i < view_.enemies.size() && i < 64; ++i)
    if (inside(view_.enemies[i].zone, s.x, s.z, kZoneMargin)) s.karate = true;
  if (move == Move::Tap) return;
  if (s.rolling) s.rolling = false;  // any move ends a roll
  switch (move) {
    case Move::Roll:
      s.rolling = true;
      s.vy = s.y > kHighUp ? -250.f : -jumpSpeed_;
      s.rollEnd = s.t + kRollTime;
      break;
    case Move::Jump:
      if (s.grounded || (!s.jumping && s.vy > kJumpTolerance && s.vy <= 0 && s.y <= kHighUp)) {
        s.jumping = true;
        s.falling = false;
        s.vy = jumpSpeed_;
      }
      break;
    case Move::Left:
    case Move::Right: {
      const int to = std::clamp(s.laneTarget + (move == Move::Right ? 1 : -1), -1, 1);
      s.laneFrom = s.lanePosition();
      s.xFrom = s.steerX();
      s.xTo = kLaneSpacing * static_cast<float>(to);
      s.laneStart = s.t;
      s.laneDuration = std::fabs(static_cast<float>(to) - s.laneFrom) * view_.runner.laneChangeTime;
      s.laneTarget = to;
      break;
    }
    case Move::Tap:
      break;
  }
}

float AutopilotBody::floorAt(float x, float z, float feet) const {
  float best = 0.f;
  for (const Floor& f : view_.floors) {
    float y;
    // A surface far above the feet is not stepped onto: its front is in the way.
    if (f.heightAt(x, z, y) && y <= feet + kStepUp) best = std::max(best, y);
  }
  return best;
}

void AutopilotBody::step(BodyState& s) const {
  const float dt = static_cast<float>(kStep);
  s.t += kStep;
  if (s.rolling && s.t >= s.rollEnd) s.rolling = false;
  s.z += view_.runner.speed * dt;
  s.x = s.steerX();
  // Vertical, as the runner's step does it: a landing, gravity, the start of a fall.
  if (s.vy < 0 && s.grounded) {
    s.vy = 0;
    s.jumping = s.falling = false;
  }
  s.vy -= view_.runner.gravity * dt;
  if (!s.grounded && !s.falling && s.vy < -1.f && !s.rolling) s.falling = true;
  s.y += s.vy * dt;
  const float floor = floorAt(s.x, s.z, s.y);
  s.grounded = s.y <= floor + 0.02f;
  if (s.grounded) s.y = floor;
  // Enemies: knocked out by a kick, a roll or a jump in their lane within reach; leaving a
  // zone ends the kick.
  uint64_t zones = 0;
  for (size_t i = 0; i < view_.enemies.size() && i < 64; ++i) {
    const EnemySeen& e = view_.enemies[i];
    const uint64_t bit = uint64_t{1} << i;
    if (inside(e.zone, s.x, s.z)) zones |= bit;
    if (s.beaten & bit || e.lane != s.laneTarget) continue;
    const float dx = s.x - e.position.x, dy = s.y - e.position.y, dz = s.z - e.position.z;
    if (dx * dx + dy * dy + dz * dz < kReach * kReach && (s.karate || s.rolling || s.jumping)) {
      s.beaten |= bit;
      s.karate = true;
    }
  }
  if (s.inZone & ~zones) s.karate = false;
  s.inZone = zones;
}

int AutopilotBody::touching(const BodyState& s) const {
  const float r = view_.runner.radius;
  const float bottom = s.y + (s.rolling ? kRollBottom : 0.f);
  const float top = s.y + (s.rolling ? kRollTop : view_.runner.standingTop);
  const std::vector<Hazard>& hz = view_.hazards;
  for (size_t i = 0; i < hz.size(); ++i) {
    const Hazard& h = hz[i];
    if (h.z0 - kMarginMoving > s.z) break;  // sorted by z0: the rest lie further on
    const float mz = h.moving ? kMarginMoving : kMarginZ;
    if (h.z0 - mz > s.z || h.z1 + mz < s.z) continue;
    if (s.x + r <= h.x0 - kMarginX || s.x - r >= h.x1 + kMarginX) continue;
    if (top <= h.y0 - kMarginY || bottom >= h.y1 + kMarginY) continue;
    if (h.enemy >= 0 && h.enemy < 64 && (s.beaten >> h.enemy & 1)) continue;
    return static_cast<int>(i);
  }
  return -1;
}

double AutopilotBody::run(BodyState& s, const std::vector<Action>& actions, double until,
                          std::vector<BodyState>* trail, int* hazard) const {
  if (trail) trail->push_back(s);
  while (s.t < until) {
    while (s.applied < actions.size() && actions[s.applied].time <= s.t + 1e-9)
      act(s, actions[s.applied++].move);
    step(s);
    if (trail) trail->push_back(s);
    if (int h = touching(s); h >= 0) {
      if (hazard) *hazard = h;
      return s.t;
    }
  }
  return until + 1.0;
}
