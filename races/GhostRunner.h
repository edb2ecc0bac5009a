#pragma once
// The ghost: a see-through runner that runs a proven run's path beside the player, step for step
// in play from the run's start (a pause on either side stops neither's clock but its own), and
// stops where that run ended. It collides with nothing and nothing finds it: a copy of that
// run's character with its body and triggers taken off, named apart from the runner. The HUD
// says how far ahead of it ("+12 m") or behind ("−5 m") the player is.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"
#include "races/RunProof.h"

namespace eng {
class Animator;
class Text;
}  // namespace eng

class GhostRunner : public eng::Component {
 public:
  static GhostRunner* Instance() { return instance.get(); }

  eng::Ref<eng::GameObject> gapPanel;  // on the HUD, shown while a ghost runs
  eng::Ref<eng::Text> gapLabel;
  float alpha = 0.4f;                        // the ghost's opacity
  eng::Color color{0.62f, 0.84f, 1.f, 1.f};  // and its tint
  eng::Color aheadColor{0.45f, 0.95f, 0.45f, 1.f};
  eng::Color behindColor{1.f, 0.5f, 0.42f, 1.f};

  void awake() override;
  void start() override;
  void onDestroy() override;
  void update() override;

  // A ghost runs `path` (the poses after each physics step in play) in `character`'s model.
  void show(std::vector<GhostPose> path, int character);
  void hide();
  bool shown() const { return shown_; }
  // The ghost's z as the game's logic has it now (the pose of the steps in play so far);
  // nothing while no ghost runs.
  std::optional<float> z() const;
  // The player's lead over the ghost in units (negative: behind).
  std::optional<float> lead() const;
  // "+12 m" or "−5 m" (a true minus sign).
  static std::string gapText(float lead);

  static void describe(eng::TypeBuilder<GhostRunner>& b);

 private:
  static inline eng::Ref<GhostRunner> instance;
  static inline eng::PerEngine instanceKept_{instance};
  eng::Routine follow();
  void place(bool jump);
  void buildModel(int character);
  std::vector<GhostPose> path_;
  size_t steps_ = 0;  // steps in play since the run began
  bool shown_ = false;
  int modelCharacter_ = -1;
  eng::Ref<eng::GameObject> model_;
  eng::Ref<eng::Animator> animator_;
  int shownState_ = -1;
};
