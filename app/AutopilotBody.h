#pragma once
// The autopilot's idea of how the runner answers a move: lanes 6 apart changed at one lane a
// laneChangeTime, a jump to jumpHeight under gravity (taken on the ground, or while falling
// slowly not far up), a roll that shrinks the runner to 1.4 units for 0.8 s and ends at the
// next move, any swipe's touch also a tap that starts a kick in an enemy's zone. It runs
// ahead from what the view saw, in physics steps, and says when the runner would first touch
// an obstacle: a prediction only, the game itself is never touched.
#include <cstdint>
#include <vector>

#include "app/AutopilotView.h"

enum class Move { Left, Right, Jump, Roll, Tap };

struct Action {
  Move move;
  double time;  // when the runner acts on it, in seconds from the view
};

struct BodyState {
  double t = 0;  // seconds from the view
  float x = 0, y = 0, z = 0, vy = 0;
  bool grounded = true, jumping = false, falling = false, rolling = false;
  double rollEnd = 0;
  int laneTarget = 0;
  float laneFrom = 0, xFrom = 0, xTo = 0;
  double laneStart = 0, laneDuration = 0;  // the lane tween
  bool karate = false;                     // a kick is under way
  uint64_t beaten = 0;                     // enemies (by index, the first 64) knocked out
  uint64_t inZone = 0;                     // enemy zones the runner stands in
  size_t applied = 0;                      // moves of the list run() follows carried out

  float lanePosition() const;
  // The x the runner is steered towards.
  float steerX() const;
};

class AutopilotBody {
 public:
  static constexpr double kStep = 0.02;  // the physics step

  explicit AutopilotBody(const AutopilotView& view);
  // The runner as the view saw it.
  BodyState start() const;
  // Carries out a move at the state's time (as the runner's input handling does).
  void act(BodyState& s, Move move) const;
  // One physics step: forward, towards the steered x, up or down, floors, enemies.
  void step(BodyState& s) const;
  // The obstacle the runner touches in state `s`, or -1.
  int touching(const BodyState& s) const;
  // Runs from `s` with `actions` (sorted by time; those before s.applied already carried out)
  // until `until`; returns the
  // time of the first touch (or a value past `until`), leaves the last state in `s` and, when
  // `trail` is given, every state on the way (one a step).
  double run(BodyState& s, const std::vector<Action>& actions, double until,
             std::vector<BodyState>* trail = nullptr, int* hazard = nullptr) const;

  const AutopilotView& view() const { return view_; }

 private:
  float floorAt(float x, float z, float feet) const;
  const AutopilotView& view_;
  float jumpSpeed_;
};
