#pragma once
// The best-runs board: one row per place, best first, with the children "Rank", "Score",
// "Distance" and "Date"; places not yet taken are hidden, and `emptyLabel` shows while the
// board is empty.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"

class BestRunsPanel : public eng::Component {
 public:
  std::vector<eng::Ref<eng::GameObject>> rows;
  eng::Ref<eng::GameObject> emptyLabel;

  void onEnable() override;
  void onDisable() override;

  // Shows the board as it is now.
  void refresh();

  static void describe(eng::TypeBuilder<BestRunsPanel>& b);

 private:
  eng::Event<>::Token token_ = 0;
};
