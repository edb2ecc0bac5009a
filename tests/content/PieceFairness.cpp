/*
 * Turns one track piece into a list of problems, which stays empty when the piece passes. The
 * constructor does all the work, and each step needs what an earlier one stored: placeholders are
 * measured into items and placed boxes, items are merged into rows, then neighbouring rows are
 * compared and pickups are tested against the boxes. Random draws are not sampled; sets of lane
 * maps hold each distinct outcome, so a verdict covers the worst draw. Z grows in the running
 * direction, which makes nearZ the edge the runner meets first.
 */
#include "tests/content/PieceFairness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "platform/core/GameObject.h"
#include "track/Track.h"

namespace content_test {

namespace {
using Lane = PieceFairness::Lane;
using LaneMap = PieceFairness::LaneMap;
using R = FairnessRules;

// Rounds to one decimal for messages only. A gap of 44.96 prints as 45.0 and is still reported as
// below 45, because the comparisons use the unrounded value.
std::string fmt(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// Joins what two obstacles ask for in the same lane. Free gives way to the other and equal demands
// stay, but Jump with Roll becomes Blocked, since one move cannot do both. The order of merging
// does not change the result.
Lane mergeLane(Lane a, Lane b) {
  if (a == Lane::Free) return b;
  if (b == Lane::Free || a == b) return a;
  return Lane::Blocked;
}

// A placeholder with a group may turn into any member of it, so a left tunnel stands for all the
// tunnels. With shuffling disabled, or with no group, only templates of its own type count.
std::vector<std::string> candidatesOf(const ContentLibrary& lib, const TrackObject& ph) {
  if (ph.objectGroup != TrackObject::ObjectGroup::None && !ph.disableShuffle)
    return lib.members(ph.objectGroup);
  return lib.ofType(ph.objectType);
}

bool passable(Lane l) { return l != Lane::Blocked; }
}  // namespace

PieceFairness::PieceFairness(const ContentLibrary& library, eng::GameObject* piece,
                             float calmStart) {
  label_ = piece->name();
  // Has to come before collect, which measures the calm end from zSize_. Without a Track the size
  // stays 0, and any obstacle ending beyond z -20 is reported.
  if (Track* t = piece->getComponent<Track>()) zSize_ = t->zSize;
  collect(library, piece, calmStart);
  buildRows();
  judgeRows();
  judgePickups(library, piece);
}

PieceFairness::Lane PieceFairness::laneState(const std::vector<eng::Bounds>& boxes, float x,
                                             float laneX) {
  std::set<Lane> states;
  for (const eng::Bounds& b : boxes) {
    // Skips boxes beside the runner's width. In lane 6 the runner takes up 5.21 to 6.79, so a box
    // ending at x 5 is ignored, and so is one that just touches the edge.
    if (b.max.x + x <= laneX - R::kRunnerRadius || b.min.x + x >= laneX + R::kRunnerRadius)
      continue;
    float depth = b.max.z - b.min.z;
    // Roll is tried before Jump, so a thin bar from y 2.2 to 2.8, which meets both height limits,
    // counts as Roll.
    if (b.min.y >= R::kRollMinGap && depth <= R::kRollMaxDepth)
      states.insert(Lane::Roll);
    else if (b.max.y <= R::kJumpMaxHeight && depth <= R::kJumpMaxDepth)
      states.insert(Lane::Jump);
    else
      states.insert(Lane::Blocked);
  }
  if (states.empty()) return Lane::Free;
  return states.size() == 1 ? *states.begin()
                            : Lane::Blocked;  // a bar above a hurdle: no single move
}

void PieceFairness::collect(const ContentLibrary& library, eng::GameObject* piece,
                            float calmStart) {
  eng::GameObject* root = piece->findChild("trackObjects");
  // A piece without this child yields no items, and so no rows and no problems.
  if (!root) return;
  for (eng::Transform* child : root->transform().children()) {
    eng::GameObject* ph = child->gameObject();
    TrackObject* to = ph->getComponent<TrackObject>();
    if (!to) continue;
    glm::vec3 p = child->localPosition();
    // The extreme start values let the first box set both ends. The span then covers the boxes of
    // all candidates, not of one draw.
    Item item{ph->name(), 1e9f, -1e9f, {}};
    std::set<LaneMap> maps;
    for (const std::string& cand : candidatesOf(library, *to)) {
      const std::vector<eng::Bounds>& boxes = library.obstacleBoxes(cand);
      if (boxes.empty()) continue;
      for (const eng::Bounds& b : boxes) {
        item.nearZ = std::min(item.nearZ, b.min.z + p.z);
        item.farZ = std::max(item.farZ, b.max.z + p.z);
        // Boxes of each possible draw are kept, labelled with the candidate, so a pickup clash can
        // name the template that causes it.
        placed_.push_back({ph->name() + " (" + cand + ")", eng::Bounds{b.min + p, b.max + p}});
      }
      LaneMap m;
      // A hurdle in the left lane gives Jump, Free, Free. The set drops candidates that ask the
      // same of the runner, which keeps the combinations in buildRows few.
      for (int i = 0; i < 3; ++i) m[i] = laneState(boxes, p.x, R::kLanes[i]);
      maps.insert(m);
    }
    if (maps.empty()) continue;  // not an obstacle (pickups, coins, ramps)
    item.options.assign(maps.begin(), maps.end());
    // With a size of 200, an obstacle may end at 180 but not beyond. One that breaks this is still
    // added to the items and judged with its row.
    if (item.nearZ < calmStart || item.farZ > zSize_ - R::kCalmEnds)
      problems_.push_back(label_ + ": " + item.name + " spans z " + fmt(item.nearZ) + ".." +
                          fmt(item.farZ) + ", inside the calm start (" + fmt(calmStart) +
                          ") or the last " + fmt(R::kCalmEnds) + " units of " + fmt(zSize_));
    items_.push_back(std::move(item));
  }
}

void PieceFairness::buildRows() {
  // Sorted by near edge, each item needs comparing only with the last row, and a row's nearZ is
  // that of its first item.
  std::sort(items_.begin(), items_.end(),
            [](const Item& a, const Item& b) { return a.nearZ < b.nearZ; });
  // Runs parallel to rows_ and points into items_, so items_ must not grow or be reordered from
  // here on.
  std::vector<std::vector<const Item*>> groups;
  for (const Item& it : items_) {
    // Overlap chains: spans 50 to 60, 55 to 80 and 70 to 75 make one row from 50 to 80, though the
    // first and third do not meet. An item starting exactly at the row's far end opens a new row.
    if (!rows_.empty() && it.nearZ < rows_.back().farZ) {
      rows_.back().farZ = std::max(rows_.back().farZ, it.farZ);
      rows_.back().placeholders.push_back(it.name);
      groups.back().push_back(&it);
    } else {
      rows_.push_back(Row{it.nearZ, it.farZ, {it.name}, {}});
      groups.push_back({&it});
    }
  }
  // Every combination of the row's draws, reduced to the distinct lane maps it can produce.
  for (size_t r = 0; r < rows_.size(); ++r) {
    // All lanes free is the neutral start, as mergeLane returns the other side unchanged.
    std::set<LaneMap> combos{LaneMap{Lane::Free, Lane::Free, Lane::Free}};
    for (const Item* it : groups[r]) {
      std::set<LaneMap> next;
      for (const LaneMap& a : combos)
        for (const LaneMap& b : it->options) {
          LaneMap m;
          for (int i = 0; i < 3; ++i) m[i] = mergeLane(a[i], b[i]);
          next.insert(m);
        }
      combos.swap(next);
    }
    rows_[r].options.assign(combos.begin(), combos.end());
  }
}

void PieceFairness::judgeRows() {
  auto names = [](const Row& r) {
    std::string s;
    for (const std::string& n : r.placeholders) s += (s.empty() ? "" : ", ") + n;
    return "[" + s + "]";
  };
  const Row* prev = nullptr;
  for (const Row& row : rows_) {
    for (const LaneMap& m : row.options)
      if (!passable(m[0]) && !passable(m[1]) && !passable(m[2])) {
        problems_.push_back(label_ + ": row at z " + fmt(row.nearZ) + " " + names(row) +
                            " can block all three lanes");
        // One blocking draw is enough, so a row is reported once however many of its draws are
        // blocked.
        break;
      }
    if (prev) {
      // Worst case over the draws of both rows: the fewest lane changes from a way through one
      // to a way through the next.
      int changes = 0;
      // For two draws the runner takes the cheapest pair of lanes, and over the draws the dearest
      // result counts. Only the left lane open, then only the right, gives 2.
      for (const LaneMap& a : prev->options)
        for (const LaneMap& b : row.options) {
          int best = 3;  // stays 3 only when one of the two is already reported as blocked
          for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
              if (passable(a[i]) && passable(b[j])) best = std::min(best, std::abs(i - j));
          if (best < 3) changes = std::max(changes, best);
        }
      // Measured from near edge to near edge, unlike the lane change check below, which starts
      // where the first row ends.
      float gap = row.nearZ - prev->nearZ;
      std::string where = label_ + ": rows at z " + fmt(prev->nearZ) + " " + names(*prev) +
                          " and " + fmt(row.nearZ) + " " + names(row);
      if (gap < R::kRowSpacing) problems_.push_back(where + " are " + fmt(gap) + " apart");
      if (changes == 2 && gap < R::kTwoLaneRowSpacing)
        problems_.push_back(where + " need two lane changes within " + fmt(gap));
      // Two changes need 38 units of clear track and one needs 19. With none this cannot fire,
      // because buildRows starts a new row only at or after the end of the last.
      if (row.nearZ - prev->farZ < R::kLaneChange * changes)
        problems_.push_back(where + " leave " + fmt(row.nearZ - prev->farZ) +
                            " units after the first for " + std::to_string(changes) +
                            " lane changes");
      // True when some draw leaves no lane Free, so that staying on the ground is no way through.
      // Hurdles in all three lanes followed by a row 50 units later pass the 45 unit spacing but
      // fail here.
      bool mustMove = false;
      for (const LaneMap& m : prev->options)
        if (m[0] != Lane::Free && m[1] != Lane::Free && m[2] != Lane::Free) mustMove = true;
      if (mustMove && gap < R::kAfterJumpOrRoll)
        problems_.push_back(where + ": the first may need a jump or roll and the second comes " +
                            fmt(gap) + " later");
    }
    // Safe to keep as a pointer, since rows_ no longer changes at this stage.
    prev = &row;
  }
}

// Goes through the placeholders again, because collect keeps nothing of those without obstacle
// boxes. It reads placed_, so it has to run after collect.
void PieceFairness::judgePickups(const ContentLibrary& library, eng::GameObject* piece) {
  eng::GameObject* root = piece->findChild("trackObjects");
  if (!root) return;
  for (eng::Transform* child : root->transform().children()) {
    TrackObject* to = child->gameObject()->getComponent<TrackObject>();
    if (!to) continue;
    glm::vec3 p = child->localPosition();
    for (const std::string& cand : candidatesOf(library, *to)) {
      eng::Bounds pick;
      if (!library.pickupBounds(cand, pick)) continue;
      // Shifted by the placeholder's position just as the obstacle boxes were, so the two can be
      // compared directly.
      eng::Bounds placed{pick.min + p, pick.max + p};
      for (const auto& [name, box] : placed_)
        if (placed.intersects(box)) {
          problems_.push_back(label_ + ": pickup " + child->gameObject()->name() +
                              " overlaps obstacle " + name);
          // One report per pickup candidate is enough, even if it overlaps several boxes.
          break;
        }
    }
  }
}

}  // namespace content_test
