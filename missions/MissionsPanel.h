#pragma once
// The missions panel: one row per active goal (what to do, how far, the pay, whether it is
// done) and the number of goals reached so far. Each row object holds the children "Goal",
// "Progress", "Bar/Fill" (an image whose fill shows the progress), "Reward" and "Done".
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"

namespace eng {
class Text;
}

class MissionsPanel : public eng::Component {
 public:
  std::vector<eng::Ref<eng::GameObject>> rows;
  eng::Ref<eng::Text> completedLabel;

  void onEnable() override;
  void onDisable() override;

  // Shows the missions as they are now.
  void refresh();

  static void describe(eng::TypeBuilder<MissionsPanel>& b);

 private:
  eng::Event<>::Token token_ = 0;
};
