#pragma once
// Finds the autopilot's next moves: a search over a few timed moves (lane changes, jumps,
// rolls, taps) run ahead on the body's prediction, fewest moves first, until one touches
// nothing up to the horizon. The moves it tries answer the obstacle that would be touched:
// a jump a little before a low one, a roll before one to pass under, a tap in an enemy's
// zone, lane changes from the earliest moment on.
#include <vector>

#include "app/AutopilotBody.h"

struct Plan {
  std::vector<Action> actions;  // the moves already on their way first
  bool clear = false;           // touches nothing up to the horizon
  double clearUntil = 0;        // how long it keeps clear (past the horizon when clear)
};

class AutopilotPlanner {
 public:
  double horizon = 2.0;  // seconds looked ahead
  double gap = 0.1;      // between two moves: a swipe takes six frames of the finger
  int maxMoves = 3;      // new moves in one plan
  int budget = 1500;     // predictions one search may run

  // A way on from the view: `fixed` are moves already decided (kept as they are); new ones come
  // no earlier than `earliest`. The first plan with the fewest new moves that keeps clear, else
  // the one that keeps clear longest.
  Plan plan(const AutopilotBody& body, const std::vector<Action>& fixed, double earliest) const;
  // True when `actions` keep clear up to the horizon.
  bool holds(const AutopilotBody& body, const std::vector<Action>& actions) const;
};
