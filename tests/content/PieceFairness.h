#pragma once
// Judges a track piece by the rules that keep it passable: the obstacles its placeholders
// can draw (every member of a group, measured by their solid "obstacle" colliders) are
// grouped into rows along z; every combination of draws must leave a lane that is free,
// jumpable or rollable, reachable from the previous row in the distance between them.
#include <array>
#include <string>
#include <vector>

#include "tests/content/ContentLibrary.h"

namespace content_test {

// Numbers from the runner: lanes, its trigger radius, top-speed distances of its moves.
struct FairnessRules {
  static constexpr float kLanes[3] = {-6.f, 0.f, 6.f};
  static constexpr float kRunnerRadius = 0.79f;
  static constexpr float kJumpMaxHeight = 3.f, kJumpMaxDepth = 10.f;
  static constexpr float kRollMinGap = 2.f, kRollMaxDepth = 20.f;
  static constexpr float kRowSpacing = 45.f, kTwoLaneRowSpacing = 70.f;
  static constexpr float kLaneChange = 19.f;       // one lane change at 65 units/s
  static constexpr float kAfterJumpOrRoll = 60.f;  // a jump at 65 units/s lands after 58
  static constexpr float kCalmEnds = 20.f;
};

class PieceFairness {
 public:
  enum class Lane { Free, Jump, Roll, Mixed, Blocked };
  using LaneMap = std::array<Lane, 3>;
  struct Row {
    float nearZ = 0.f, farZ = 0.f;
    std::vector<std::string> placeholders;
    std::vector<LaneMap> options;  // one per distinct combination of draws
  };

  // `calmStart`: length at the piece's start that must hold no obstacle.
  PieceFairness(const ContentLibrary& library, eng::GameObject* piece, float calmStart);
  const std::vector<std::string>& problems() const { return problems_; }
  const std::vector<Row>& rows() const { return rows_; }

  // How one obstacle at lane offset x treats the runner's lane at laneX.
  static Lane laneState(const std::vector<eng::Bounds>& boxes, float x, float laneX);

 private:
  struct Item {
    std::string name;
    float nearZ, farZ;
    std::vector<LaneMap> options;
  };
  void collect(const ContentLibrary& library, eng::GameObject* piece, float calmStart);
  void buildRows();
  void judgeRows();
  void judgePickups(const ContentLibrary& library, eng::GameObject* piece);

  std::string label_;
  float zSize_ = 0.f;
  std::vector<Item> items_;
  std::vector<Row> rows_;
  std::vector<std::string> problems_;
  // Solid obstacle boxes placed on the piece, for the pickup overlap check.
  std::vector<std::pair<std::string, eng::Bounds>> placed_;
};

}  // namespace content_test
