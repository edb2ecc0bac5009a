#include "app/AutopilotPlanner.h"

#include <algorithm>
#include <cmath>

namespace {

// Ideal moments before the touch: a jump clears a low obstacle a fifth of a second after it
// leaves the ground; a roll is low at once.
constexpr double kJumpLead = 0.22, kRollLead = 0.12;
// Obstacles this high up can be rolled under, this low jumped.
constexpr float kRollUnder = 1.6f, kJumpOver = 3.3f;

struct Candidate {
  Move move;
  double time;
};

struct Search {
  const AutopilotPlanner& planner;
  const AutopilotBody& body;
  const std::vector<Action>& fixed;
  BodyState root;
  int runs = 0;
  std::vector<Action> chosen;
  Plan best;
  std::vector<Action> fragile;  // a way through that a step's difference in timing would spoil
  bool haveFragile = false;

  // The new moves still keep clear a physics step earlier and a step later: the game's frames
  // and steps never fall exactly where the prediction puts them.
  bool robust() {
    for (double shift : {-AutopilotBody::kStep, AutopilotBody::kStep}) {
      std::vector<Action> all = fixed;
      for (const Action& a : chosen) all.push_back({a.move, a.time + shift});
      std::stable_sort(all.begin(), all.end(),
                       [](const Action& a, const Action& b) { return a.time < b.time; });
      BodyState s = root;
      ++runs;
      if (body.run(s, all, planner.horizon) <= planner.horizon) return false;
    }
    return true;
  }

  // Moment grid between lo and hi, `count` of them ordered by closeness to `ideal`.
  static void near(Move m, double lo, double hi, double step, double ideal, size_t count,
                   std::vector<Candidate>& out) {
    std::vector<Candidate> grid;
    for (double t = lo; t <= hi + 1e-9; t += step) grid.push_back({m, t});
    std::stable_sort(grid.begin(), grid.end(), [ideal](const Candidate& a, const Candidate& b) {
      return std::fabs(a.time - ideal) < std::fabs(b.time - ideal);
    });
    if (grid.size() > count) grid.resize(count);
    out.insert(out.end(), grid.begin(), grid.end());
  }

  void candidates(const BodyState& from, const std::vector<BodyState>& trail, double touch,
                  int hazard, double earliest, std::vector<Candidate>& out) const {
    const double lo = std::max(earliest, from.t), hi = touch - AutopilotBody::kStep;
    if (hi < lo) return;
    const Hazard& h = body.view().hazards[hazard];
    const bool enemy = h.enemy >= 0;
    auto lanes = [&] {
      // The lane towards the middle first: it keeps both ways open afterwards.
      const Move first = from.laneTarget > 0 ? Move::Left : Move::Right;
      const Move second = first == Move::Left ? Move::Right : Move::Left;
      for (Move m : {first, second}) {
        if ((m == Move::Left && from.laneTarget <= -1) ||
            (m == Move::Right && from.laneTarget >= 1))
          continue;
        near(m, lo, hi, 0.08, lo, 4, out);
      }
    };
    auto jump = [&] { near(Move::Jump, lo, hi, 0.04, touch - kJumpLead, 5, out); };
    auto roll = [&] { near(Move::Roll, lo, hi, 0.04, touch - kRollLead, 4, out); };
    if (enemy) {
      // A roll or a jump kicks whatever stands in the lane; a tap needs the runner well in
      // the enemy's zone first.
      roll();
      jump();
      for (const BodyState& s : trail)
        if (s.t >= lo + 0.1 && s.t <= hi && s.inZone) {
          out.push_back({Move::Tap, s.t});
          break;
        }
      lanes();
    } else if (h.y0 >= kRollUnder) {
      roll();
      lanes();
      jump();
    } else if (h.y1 <= kJumpOver) {
      jump();
      lanes();
      roll();
    } else {
      lanes();
      jump();
      roll();
    }
  }

  bool dfs(const BodyState& from, double earliest, int movesLeft) {
    std::vector<BodyState> trail;
    BodyState s = from;
    int hazard = -1;
    ++runs;
    const double touch = body.run(s, fixed, planner.horizon, &trail, &hazard);
    if (touch > planner.horizon) {
      if (chosen.empty() || robust()) {
        best.actions = chosen;
        best.clear = true;
        best.clearUntil = touch;
        return true;
      }
      if (!haveFragile) {
        fragile = chosen;
        haveFragile = true;
      }
      return false;
    }
    if (!best.clear && touch > best.clearUntil) {
      best.actions = chosen;
      best.clearUntil = touch;
    }
    if (movesLeft == 0 || runs >= planner.budget) return false;
    std::vector<Candidate> cands;
    candidates(from, trail, touch, hazard, earliest, cands);
    for (const Candidate& c : cands) {
      if (runs >= planner.budget) return false;
      // The state at that moment on the way, then the move.
      size_t k = 0;
      while (k + 1 < trail.size() && trail[k].t < c.time - 1e-9) ++k;
      BodyState b = trail[k];
      body.act(b, c.move);
      chosen.push_back({c.move, b.t});
      if (dfs(b, b.t + planner.gap, movesLeft - 1)) return true;
      chosen.pop_back();
    }
    return false;
  }
};

}  // namespace

Plan AutopilotPlanner::plan(const AutopilotBody& body, const std::vector<Action>& fixed,
                            double earliest) const {
  double from = earliest;
  if (!fixed.empty()) from = std::max(from, fixed.back().time + gap);
  const BodyState start = body.start();
  Search search{*this, body, fixed, start, 0, {}, {}, {}, false};
  for (int moves = 0; moves <= maxMoves && search.runs < budget; ++moves) {
    search.chosen.clear();
    if (search.dfs(start, from, moves)) break;
  }
  Plan p = search.best;
  if (!p.clear && search.haveFragile) {
    // Better a narrow way than none.
    p.actions = search.fragile;
    p.clear = true;
    p.clearUntil = horizon + 1.0;
  }
  p.actions.insert(p.actions.begin(), fixed.begin(), fixed.end());
  return p;
}

bool AutopilotPlanner::holds(const AutopilotBody& body, const std::vector<Action>& actions) const {
  BodyState s = body.start();
  return body.run(s, actions, horizon) > horizon;
}
