#include "app/GameApp.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "app/Replay.h"
#include "app/ReplayActions.h"
#include "app/Trace.h"
#include "app/TraceColumns.h"
#include "platform/audio/AudioDeviceFactory.h"
#include "platform/audio/AudioSystem.h"
#include "game_flow/GameOptions.h"
#include "game_flow/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineServices.h"
#include "platform/core/EngineTypes.h"
#include "platform/input/InputSystem.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/random/Random.h"
#include "platform/scene_file/SceneManager.h"

#ifdef STAMPEDE_WITH_GRAPHICS
#include "platform/app/AppWindow.h"
#include "platform/app/FramePacer.h"
#include "platform/render/SceneRenderSystem.h"
#endif

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "stampede: %s\n", message.c_str());
  return 2;
}

}  // namespace

int runGame(const CommandLine& cl) {
  eng::Log::setMinimumEchoLevel(cl.verbose ? eng::LogLevel::Info : eng::LogLevel::Warn);
  GameOptions::get().autoStart = cl.autostart;
  GameOptions::get().devEditor = cl.devEditor;
  if (!eng::Prefs::open(cl.dataDir.empty() ? eng::Prefs::defaultDirectory() : std::filesystem::path(cl.dataDir)))
    return 1;  // another copy of the game holds the data directory; it said so
  eng::Random::seed(cl.seedGiven ? cl.seed : static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  eng::registerEngineTypes();
  game::registerGameTypes();

  std::optional<Replay> replay;
  if (!cl.replay.empty()) {
    std::string error;
    replay = Replay::load(cl.replay, error);
    if (!replay) return fail(error);
  }

  eng::Engine engine;
  eng::SceneManager scenes(engine);
  eng::EngineServices services(engine);
  // OpenAL with a window, silent headless, unless --audio says otherwise; a missing
  // device is reported once and the game goes on silently.
  const bool wantSound = cl.audio.empty() ? !cl.headless : cl.audio == "openal";
  if (wantSound) services.setAudioDevice(eng::AudioDeviceFactory::open(true));
  if (cl.mute) services.setMuted(true);

#ifdef STAMPEDE_WITH_GRAPHICS
  std::unique_ptr<eng::AppWindow> window;
  std::unique_ptr<eng::SceneRenderSystem> renderer;
  if (!cl.headless) {
    eng::AppWindowOptions wo;
    wo.width = cl.windowWidth;
    wo.height = cl.windowHeight;
    wo.fullscreen = cl.fullscreen;
    std::string reason;
    window = eng::AppWindow::create(wo, &reason);
    if (!window) return fail("cannot open the game window: " + reason + " (use --headless to run without one)");
    std::string error;
    renderer = eng::SceneRenderSystem::create(engine, &error);
    if (!renderer) return fail("cannot start the renderer: " + error);
    renderer->setUiSystem(&services.ui());
    renderer->setViewport(window->drawableWidth(), window->drawableHeight());
    engine.addSystem(renderer.get());
    services.input().setScreenSize(window->width(), window->height());
  }
#else
  if (!cl.headless) return fail("this build has no window; run with --headless");
#endif
  // Headless runs see the same screen as the default window, so replays act alike in both.
  if (cl.headless) services.input().setScreenSize(cl.windowWidth, cl.windowHeight);

  Trace trace;
  if (!cl.trace.empty()) {
    std::string error;
    if (!trace.open(cl.trace, error)) return fail(error);
    addGameTraceColumns(trace, engine);
  }

  std::string error;
  if (!scenes.loadScene("Loading", &error)) return fail(error);

  const double fixedDt = 1.0 / 60.0;
  std::vector<eng::AppEvent> events;
  std::vector<ReplayAction> actions;
  auto last = std::chrono::steady_clock::now();
  // Sound comes out in real time, so a headless run that plays through a real device keeps
  // pace with the clock; otherwise its sounds would pile up in the first moments.
  const bool paceToClock =
      cl.headless && std::string(services.audio().device().name()) == "openal";
  auto deadline = last;
  for (;;) {
    double dt = fixedDt;
    events.clear();
#ifdef STAMPEDE_WITH_GRAPHICS
    if (window) {
      auto now = std::chrono::steady_clock::now();
      dt = std::chrono::duration<double>(now - last).count();
      last = now;
      if (dt <= 0) dt = fixedDt;
      for (eng::AppEvent& e : window->pollEvents()) {
        if (e.kind == eng::AppEventKind::Quit) engine.quit();
        if (e.kind == eng::AppEventKind::Resize) renderer->setViewport(window->drawableWidth(), window->drawableHeight());
        events.push_back(e);
      }
      // A replay or a screenshot run steps in fixed frames, exactly as headless.
      if (replay || !cl.screenshot.empty() || cl.seconds >= 0) dt = fixedDt;
    }
#endif
    if (replay) {
      actions.clear();
      replay->due(engine.timeState().time + dt, services.input().screenWidth(),
                  services.input().screenHeight(), events, actions);
      for (const ReplayAction& a : actions) carryOut(a, engine, services.ui(), events);
    }
    for (const eng::AppEvent& e : events) services.input().push(e);
    engine.frame(dt);
    if (scenes.failed()) return fail(scenes.error());
    if (!trace.writeRow()) return fail(trace.error());
    if (paceToClock) {
      deadline += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(dt));
      std::this_thread::sleep_until(deadline);
    }
    const bool timeUp = cl.seconds >= 0 && engine.timeState().time + 1e-9 >= cl.seconds;
#ifdef STAMPEDE_WITH_GRAPHICS
    if (timeUp && renderer && !cl.screenshot.empty()) {
      std::string shotError;
      if (!renderer->screenshot(cl.screenshot, &shotError)) return fail(shotError);
      const auto& st = renderer->stats();
      std::printf("screenshot %s: %d draw calls, %lld triangles\n", cl.screenshot.c_str(), st.drawCalls,
                  static_cast<long long>(st.triangles));
    }
    if (window) window->swap();
#endif
    if (timeUp || engine.quitRequested()) break;
  }
  engine.notifyApplicationQuit();
  return 0;
}
