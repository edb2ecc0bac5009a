#pragma once
// The sky bonus stage's road, which goes on under the runner for as long as the bonus lasts at
// any speed: the cloud floor keeps its place under the runner (it looks the same all along),
// and each piece of scenery the runner has left behind goes round to the far end, as the
// track's pieces do. Each bonus starts with the stage as authored.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class SkyRoad : public eng::Component {
 public:
  eng::Ref<eng::GameObject> floor;                 // moved along under the runner
  std::vector<eng::Ref<eng::GameObject>> scenery;  // holders whose children go round
  float period = 640.f;  // the length of the scenery's pattern, which it repeats
  float behind = 40.f;   // how far behind the runner a piece of scenery goes round

  void awake() override;
  void onEnable() override;
  void fixedUpdate() override;

  static void describe(eng::TypeBuilder<SkyRoad>& b);

 private:
  struct Placed {
    eng::Ref<eng::GameObject> object;
    float z = 0.f;  // its authored local z
  };
  std::vector<Placed> authored_;
  float floorZ_ = 0.f;
};
