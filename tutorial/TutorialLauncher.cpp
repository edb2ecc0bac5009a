#include "tutorial/TutorialLauncher.h"

#include "base/GameGlobals.h"
#include "base/GameStateNames.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene_file/SceneManager.h"
#include "tutorial/TutorialController.h"

void TutorialLauncher::awake() {
  if (!runPending_ || !GameGlobals::Instance()) return;  // the loading screen comes first
  runPending_ = false;
  startRoutine(startRun());
}

eng::Routine TutorialLauncher::startRun() {
  // The menu comes up first: the track lays the tutorial piece there, whose start-up locks the
  // score before the run's first step could count (or announce) anything.
  int frames = 0;
  co_await eng::WaitUntil{[&frames] {
    GameGlobals* g = GameGlobals::Instance();
    const bool menu = g && g->currentGameState == game_states::kOpeningScene;
    return (menu && TutorialController::Instance()) || (menu && ++frames > kMenuFrames);
  }};
  if (GameGlobals* g = GameGlobals::Instance()) {
    g->setGameAutoStart();
    g->checkAutoStart();
  }
}

void TutorialLauncher::playTutorial() {
  if (runPending_) return;  // already on its way
  eng::SceneManager* scenes = eng::SceneManager::instance();
  if (!scenes) {
    eng::Log::error("TutorialLauncher: no scene manager to load \"" + sceneName + "\"");
    return;
  }
  eng::Prefs::setInt("tutorial", 0);
  runPending_ = true;
  scenes->loadSceneAsync(sceneName);
}

void TutorialLauncher::describe(eng::TypeBuilder<TutorialLauncher>& b) {
  b.field<&TutorialLauncher::sceneName>("sceneName")
      .op<&TutorialLauncher::playTutorial>("playTutorial");
}
