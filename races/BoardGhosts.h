#pragma once
// The best-runs board's ghosts: beside each place whose run is kept with its code (SavedRuns),
// RACE races that run again against its ghost, on its track. Sits on the board's panel beside
// BestRunsPanel and follows its rows.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"

class BoardGhosts : public eng::Component {
 public:
  void onEnable() override;
  void onDisable() override;
  // Shows RACE on the rows whose run has a ghost.
  void refresh();
  // Races the run on the board's place `row` (from 0), and closes the board.
  void raceRow(int row);

  static void describe(eng::TypeBuilder<BoardGhosts>& b);

 private:
  eng::Event<>::Token boardToken_ = 0;
  std::vector<std::pair<eng::Ref<eng::GameObject>, eng::Event<>::Token>> clicks_;
};
