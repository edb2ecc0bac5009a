#pragma once
// The menu's "HOW TO PLAY": marks the tutorial due and loads the game again, so that the
// track copies the tutorial piece at its creation, then starts a run as soon as the menu is up.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

class TutorialLauncher : public eng::Component {
 public:
  // The scene to load; it leads on to the game scene.
  std::string sceneName = "Loading";

  // A launcher of the newly loaded game scene starts the run the old one promised.
  void awake() override;

  // Stores "tutorial" = 0 and reloads the game; the run starts once it is back.
  void playTutorial();

  // A run waits for the next game scene (tests).
  static bool runPending() { return runPending_; }

  static void describe(eng::TypeBuilder<TutorialLauncher>& b);

 private:
  // Frames the menu may stand without a tutorial piece before the run starts anyway.
  static constexpr int kMenuFrames = 30;
  eng::Routine startRun();
  static inline bool runPending_ = false;
  static inline eng::PerEngine runPending_Kept_{runPending_};
};
