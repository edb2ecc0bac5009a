#include "app/RunProver.h"

#include <cstdio>

#include "base/GameGlobals.h"
#include "base/GameState.h"
#include "base/GameStateNames.h"
#include "base/RunInput.h"
#include "game_flow/GameOptions.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineServices.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene_file/SceneManager.h"
#include "platform/ui/Button.h"
#include "races/RaceDirector.h"

namespace {

// The most frames a replay may take past its recording to reach its end (a second chance
// turned down, the game over's own frames): a minute at 60 frames a second.
constexpr int kGrace = 3600;
// The most frames the scene may take to load and show its menu.
constexpr int kLoadFrames = 6000;

// Presses the recorded buttons in the frames they were pressed in, where input is latched (as
// a pointer's press is), and starts a run begun by a button the same way.
class ReplayPresses : public eng::EngineSystem {
 public:
  explicit ReplayPresses(eng::Engine& engine) : engine_(engine) {}
  bool startAsked = false;
  void latchInput() override {
    if (startAsked) {
      startAsked = false;
      if (RaceDirector* d = RaceDirector::Instance())
        if (GameState* s = d->startRun.get()) s->ExecuteAll();
      return;
    }
    if (!RunInput::replaying()) return;
    RunInput::forEachDue(RunInput::bit(RunInput::Kind::Press), [this](const RunInput::Event& e) {
      eng::GameObject* o = engine_.findPath(e.text);
      eng::Button* b = o ? o->getComponent<eng::Button>() : nullptr;
      if (b && b->isActiveAndEnabled()) b->click();
    });
  }

 private:
  eng::Engine& engine_;
};

}  // namespace

RunProofResult proveRun(const RunRecord& run) {
  eng::Engine* shown = eng::Engine::current();
  RunProofResult result;
  {
    eng::Engine engine;  // made current: the shown game's statics are put away with it
    eng::SceneManager scenes(engine);
    eng::EngineServices services(engine);
    services.input().setScreenSize(540, 960);
    ReplayPresses presses(engine);
    engine.addSystem(&presses);
    // The values that steer a run, as the run had them, in this engine's own store: it is
    // closed here, so nothing the replay writes reaches the disk.
    eng::Prefs::setInt("firstStart", 1);
    eng::Prefs::setInt("tutorial", 1);
    eng::Prefs::setInt("audio", 0);
    eng::Prefs::setInt("selected_character", run.character);
    eng::Prefs::setInt("skoupa", run.magnetAtStart ? 1 : 0);
    // Enough coins for every second chance the run bought.
    eng::Prefs::setInt("totalCoins", 1 << 30);
    GameOptions::get() = GameOptions{};
    GameOptions::get().autoStart = run.start == RunRecord::Start::Autostart;
    RaceDirector::replayFirst(run);

    std::string error;
    if (!scenes.loadScene("Loading", &error)) {
      result.error = "the game's scene did not load for the replay: " + error;
    } else {
      const double period = run.frames.empty() ? 1.0 / 60 : run.frames.back();
      // Up to the run's first frame: the scene loads and, for a run begun by a button, shows
      // its menu, where the button is pressed.
      bool begun = false;
      for (int i = 0; i < kLoadFrames && !begun && !scenes.failed(); ++i) {
        if (run.start == RunRecord::Start::Pressed && !presses.startAsked) {
          const GameGlobals* g = GameGlobals::Instance();
          if (g && g->currentGameState == game_states::kOpeningScene && RaceDirector::Instance())
            presses.startAsked = true;
        }
        engine.frame(1.0 / 60);
        begun = RaceDirector::Instance() && RaceDirector::Instance()->replaying();
      }
      if (scenes.failed()) {
        result.error = "the game's scene did not load for the replay: " + scenes.error();
      } else if (!begun) {
        result.error = "the replayed run did not begin";
      } else {
        RaceDirector* d = RaceDirector::Instance();
        for (size_t f = 1; f < run.frames.size() && d && !d->replayEnded(); ++f) {
          engine.frame(run.frames[f]);
          d = RaceDirector::Instance();
        }
        // Its recording played out: a second chance still on offer is turned down, as the
        // player's leaving it did.
        for (int i = 0; i < kGrace && d && !d->replayEnded(); ++i) {
          d->finishReplay();
          engine.frame(period);
          d = RaceDirector::Instance();
        }
        if (d && d->replayEnded())
          result = d->replayResult();
        else
          result.error = "the replayed run did not end";
      }
    }
    engine.removeSystem(&presses);
  }
  // The shown game's statics come back with it.
  if (shown) shown->makeCurrent();
  return result;
}
