#include "app/GameApp.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RunVersion.h"
#include "app/Autopilot.h"
#include "app/HeapUsage.h"
#include "app/Replay.h"
#include "app/ReplayActions.h"
#include "app/RunProver.h"
#include "app/SeamChecker.h"
#include "app/Trace.h"
#include "app/TraceColumns.h"
#include "base/GameGlobals.h"
#include "game_flow/GameOptions.h"
#include "game_flow/GameTypes.h"
#include "platform/ads/Advertising.h"
#include "platform/app/AppEvent.h"
#include "platform/app/FrameClock.h"
#include "platform/app/FramePacer.h"
#include "platform/audio/AudioDeviceFactory.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineServices.h"
#include "platform/core/EngineTypes.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/random/Random.h"
#include "platform/scene_file/SceneManager.h"
#include "races/RaceDirector.h"
#include "races/RunCode.h"
#include "races/RunShare.h"
#include "races/UtcDay.h"
#include "settings/GameSettings.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#ifdef STAMPEDE_WITH_GRAPHICS
#include "platform/app/AppWindow.h"
#include "platform/app/Gamepads.h"
#include "platform/render/SceneRenderSystem.h"
#endif

namespace {

// Loading work a frame may do: 12 ms of the clock in a window, where the player watches the
// bar; a run that steps fixed frames counts objects made instead (about as long in a release
// build), so that it loads in the same frames every time.
constexpr double kLoadSeconds = 0.012;
constexpr int kLoadObjects = 5000;

// Set by SIGINT or SIGTERM in a headless run: the game ends at the end of the frame, saved,
// as when a window is closed.
volatile std::sig_atomic_t stopAsked = 0;
extern "C" void askToStop(int) { stopAsked = 1; }

int fail(const std::string& message) {
  std::fprintf(stderr, "stampede: %s\n", message.c_str());
  return 2;
}

void number(std::string& out, double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  out += buf;
}

#ifdef STAMPEDE_WITH_GRAPHICS
// The replay's gamepad lines move SDL's virtual pad, which the game hears as any pad.
class VirtualPad : public PadDriver {
 public:
  explicit VirtualPad(eng::Gamepads& pads) : pads_(pads) {}
  bool connect() override { return pads_.attachVirtual(); }
  bool disconnect() override { return pads_.detachVirtual(); }
  bool button(const std::string& name, bool down) override {
    return pads_.setVirtualButton(name, down);
  }
  bool axis(const std::string& name, float value) override {
    return pads_.setVirtualAxis(name, value);
  }

 private:
  eng::Gamepads& pads_;
};
#endif

}  // namespace

struct GameApp::Parts {
  explicit Parts(const CommandLine& options) : cl(options), scenes(engine), services(engine) {}

  const CommandLine cl;
  eng::Engine engine;
  eng::SceneManager scenes;
  eng::EngineServices services;
#ifdef STAMPEDE_WITH_GRAPHICS
  std::unique_ptr<eng::AppWindow> window;
  std::unique_ptr<eng::SceneRenderSystem> renderer;
  std::unique_ptr<eng::Gamepads> gamepads;
  std::unique_ptr<VirtualPad> virtualPad;
#endif
  std::optional<Replay> replay;
  std::optional<Autopilot> autopilot;
  std::optional<SeamChecker> checker;
  Trace trace;
  eng::FramePacer pacer{0.0};
  eng::FrameClock clock;
  // Runs that must repeat exactly (headless, replays, timed runs, screenshots) step a fixed
  // length of game time a frame (1 / --frame-rate) rather than the time the frame took.
  bool fixedSteps = true;
  bool paced = false;  // waitForNextFrame holds frames to a rate
  int pacedRate = 0;   // the rate the pacer and the frame clock were set for
  std::vector<eng::AppEvent> events;
  std::vector<ReplayAction> actions;
  int runsEnded = 0;  // runs that reached the game-over state in this launch
  // When this frame's step began, and what its swap took: the game's own share of a frame is the
  // step less the GL driver's calls (the renderer times them) and the swap.
  std::chrono::steady_clock::time_point stepStart{};
  double swapSeconds = 0;
  double traceSeconds = 0;    // writing this frame's trace row, which is not the game's work
  double rowGameSeconds = 0;  // the game's share so far when the row was begun
  std::string lastState;
  bool prefsOpen = false;
  unsigned seed = 1;  // of the game's random source and the autopilot's
  int status = 0;
  bool over = false;
  bool finished = false;

  bool hasWindow() const {
#ifdef STAMPEDE_WITH_GRAPHICS
    return window != nullptr;
#else
    return false;
#endif
  }
  int openWindow();
  void openGamepads();
  PadDriver* padDriver() const;
  void addAppTraceColumns();
  // The GL calls of the frame drawn in this step, in seconds (0 without a window).
  double glSeconds() const;
  // The step so far less its GL calls, its swap and its trace row, in seconds.
  double gameSeconds() const;
  void followFrameRate();
  void takeWindowEvents();
  void handleAppKeys();
  bool endOfFrame(bool timeUp);
  int prepareRace();
};

int GameApp::Parts::prepareRace() {
  // The code is judged before the game starts: a refused one changes nothing saved.
  std::string error;
  std::optional<RunRecord> run = RunCode::read(cl.race, error);
  if (!run) return fail("--race: " + error);
  if (std::string v = RunCode::versionProblem(*run); !v.empty()) return fail("--race: " + v);
  RunProofResult proof = RunProof::prove(*run);
  if (!proof.ok) return fail("--race: the run could not be proven: " + proof.error);

  std::printf("race: proven by replaying it: score %d, %d m, %d coins\n", proof.score,
              proof.distance, proof.coins);
  std::fflush(stdout);
  RaceDirector::raceFirst(*run, std::move(proof));
  return 0;
}

int GameApp::Parts::openWindow() {
#ifdef STAMPEDE_WITH_GRAPHICS
  eng::AppWindowOptions wo;
  wo.width = cl.windowWidth;
  wo.height = cl.windowHeight;
  wo.fullscreen = cl.fullscreen;
  std::string reason;
  window = eng::AppWindow::create(wo, &reason);
  if (!window)
    return fail("cannot open the game window: " + reason + " (use --headless to run without one)");
  std::string error;
  renderer = eng::SceneRenderSystem::create(engine, &error);
  if (!renderer) return fail("cannot start the renderer: " + error);
  renderer->setUiSystem(&services.ui());
  renderer->setViewport(window->drawableWidth(), window->drawableHeight());
  engine.addSystem(renderer.get());
  services.input().setScreenSize(window->width(), window->height());
#ifdef __EMSCRIPTEN__
  // In the browser a run is shared as a link to this page that races it (?race=CODE).
  RunShare::setSink([](const std::string& code) -> std::string {
    EM_ASM(
        {
          var link = location.origin + location.pathname + '?race=' + UTF8ToString($0);
          console.log('stampede: share ' + link);
          if (navigator.clipboard) navigator.clipboard.writeText(link).catch(function(){});
          history.replaceState(null, '', link);
        },
        code.c_str());
    return "LINK COPIED (AND IN THE ADDRESS BAR)";
  });
#else
  eng::AppWindow* w = window.get();
  RunShare::setSink([w](const std::string& code) -> std::string {
    std::printf("share: %s\n", code.c_str());
    std::fflush(stdout);
    return w->setClipboardText(code) ? "RUN CODE COPIED" : "THE CODE IS IN THE GAME'S OUTPUT";
  });
#endif
  return 0;
#else
  return fail("this build has no window; run with --headless");
#endif
}

void GameApp::Parts::openGamepads() {
#ifdef STAMPEDE_WITH_GRAPHICS
  std::string reason;
  gamepads = eng::Gamepads::open(&reason);
  if (!gamepads) {
    eng::Log::info("No gamepad support: " + reason);
    return;
  }
  virtualPad = std::make_unique<VirtualPad>(*gamepads);
  if (window) window->setGamepads(gamepads.get());
#endif
}

PadDriver* GameApp::Parts::padDriver() const {
#ifdef STAMPEDE_WITH_GRAPHICS
  return virtualPad.get();
#else
  return nullptr;
#endif
}

void GameApp::Parts::addAppTraceColumns() {
  eng::InputSystem* input = &services.input();
  // The screen size the interface, the input and the replay lay themselves out for.
  trace.addColumn("screenWidth",
                  [input](std::string& o) { o += std::to_string(input->screenWidth()); });
  trace.addColumn("screenHeight",
                  [input](std::string& o) { o += std::to_string(input->screenHeight()); });
  // Runs ended so far, and the bytes the program holds: a soak reads memory per run from them.
  trace.addColumn("runs", [this](std::string& o) { o += std::to_string(runsEnded); });
  // Reading what the allocator holds walks its lists: it is read afresh at most once every
  // kHeapSampleFrames frames, and on the row after a run ends, which is where a soak reads it.
  trace.addColumn("heapBytes",
                  [this, bytes = size_t{0}, frameAt = -1LL, runsAt = -1](std::string& o) mutable {
                    constexpr long long kHeapSampleFrames = 60;
                    const long long frame = engine.timeState().frameCount;
                    if (frameAt < 0 || frame - frameAt >= kHeapSampleFrames || frame < frameAt ||
                        runsAt != runsEnded) {
                      bytes = heapBytesInUse();
                      frameAt = frame;
                      runsAt = runsEnded;
                    }
                    o += std::to_string(bytes);
                  });
  addMessageTraceColumn(trace);
  addSecondChanceTraceColumn(trace);
  addDrawnTraceColumn(trace);
  addInputTraceColumns(trace);
  if (cl.wallClock) {
    trace.addColumn("wallTime",
                    [](std::string& o) { number(o, eng::Time::realtimeSinceStartup()); });
    // The process's CPU seconds so far over all its threads (a software GL driver draws on
    // many): what a stretch of frames cost, read from the trace of one run.
    trace.addColumn("cpuTime", [](std::string& o) {
      timespec t{};
      clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
      number(o, static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9);
    });
    // Heap allocations of the program's own code so far (operator new; the GL driver's and the
    // libraries' own malloc calls are not counted): a steady frame adds none.
    if (const HeapAllocationCount count = heapAllocationSource())
      trace.addColumn("allocations", [count](std::string& o) { o += std::to_string(count()); });
    // What this frame's step took of the game's own work up to the row (all of it but the row
    // itself and the swap, which come after), and of the GL calls.
    trace.addColumn("gameMs", [this](std::string& o) { number(o, 1000.0 * rowGameSeconds); });
    trace.addColumn("glMs", [this](std::string& o) { number(o, 1000.0 * glSeconds()); });
    // The frame overlay's lines while it is shown (F3), ' / ' between them.
    trace.addColumn("overlay", [this](std::string& o) {
#ifdef STAMPEDE_WITH_GRAPHICS
      if (!renderer || !renderer->overlay().shown()) return;
      for (char ch : renderer->overlay().text()) o += ch == '\n' ? " / " : std::string(1, ch);
#else
      (void)this;
      (void)o;
#endif
    });
  }
}

double GameApp::Parts::glSeconds() const {
#ifdef STAMPEDE_WITH_GRAPHICS
  if (renderer) return renderer->stats().glSeconds;
#endif
  return 0.0;
}

double GameApp::Parts::gameSeconds() const {
  const double step =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - stepStart).count();
  return std::max(0.0, step - glSeconds() - swapSeconds - traceSeconds);
}

void GameApp::Parts::followFrameRate() {
  // Frames stepped a fixed length keep game time to the clock at that length's rate. A player's
  // window shows a frame at each refresh of its display: what moves is drawn at every frame's
  // time and the game keeps to game time, so 90, 120 or 144 frames a second look as smooth and
  // play as 60 do. Asked for a rate (--frame-rate), or on a display that does not say its own,
  // the window holds frames to that rate (the game's own by default).
  int rate = fixedSteps || cl.frameRateGiven ? cl.frameRate : engine.timeState().targetFrameRate;
#ifdef STAMPEDE_WITH_GRAPHICS
  const int hz = window ? window->refreshRate() : 0;
  if (window && !fixedSteps && !cl.frameRateGiven) rate = eng::FramePacer::rateForDisplay(hz, rate);
#endif
  if (rate == pacedRate) return;
  pacedRate = rate;
  pacer.setRate(paced ? rate : 0);
  clock.setRate(rate);
#ifdef STAMPEDE_WITH_GRAPHICS
  if (!window) return;
  // Vsync only where the display runs at the rate: a faster display would bring frames sooner
  // than the frame clock counts them.
  const bool vsync = rate > 0 && std::abs(hz - rate) <= 1 && window->setVsync(true);
  if (!vsync) window->setVsync(false);
  pacer.setDisplayPaced(vsync);
  eng::Log::info("Frames held to " + std::to_string(rate) + " a second by " +
                 (vsync ? std::string("the display's vsync")
                        : "a timer (the display reports " + std::to_string(hz) + " Hz" +
                              (std::abs(hz - rate) <= 1 ? ", vsync refused)" : ")")));
#endif
}

void GameApp::Parts::takeWindowEvents() {
#ifdef STAMPEDE_WITH_GRAPHICS
  if (!window) {
    // Without a window the pads are the only thing SDL reports.
    if (gamepads) gamepads->poll(events);
    return;
  }
  for (eng::AppEvent& e : window->pollEvents()) {
    if (e.kind == eng::AppEventKind::Quit) engine.quit();
    if (e.kind == eng::AppEventKind::Resize)
      renderer->setViewport(window->drawableWidth(), window->drawableHeight());
    events.push_back(std::move(e));
  }
#endif
}

void GameApp::Parts::handleAppKeys() {
  // F11 (fullscreen) and F3 (the frame overlay) belong to the application, from the keyboard
  // or a replay; the game never sees them.
  std::erase_if(events, [this](const eng::AppEvent& e) {
    if ((e.key != "F11" && e.key != "F3") ||
        (e.kind != eng::AppEventKind::KeyDown && e.kind != eng::AppEventKind::KeyUp))
      return false;
#ifdef STAMPEDE_WITH_GRAPHICS
    if (e.kind == eng::AppEventKind::KeyDown && !e.repeat) {
      if (window && e.key == "F11") window->setFullscreen(!window->fullscreen());
      if (renderer && e.key == "F3") {
        // F3 is the settings' "show frame overlay" switch, when the scene has the settings.
        if (GameSettings* settings = GameSettings::Instance())
          settings->setFrameOverlay(!settings->isFrameOverlayShown());
        else
          renderer->overlay().toggle();
      }
    }
#endif
    return true;
  });
#ifdef STAMPEDE_WITH_GRAPHICS
  if (GameSettings* settings = GameSettings::Instance(); settings && renderer)
    renderer->overlay().setShown(settings->isFrameOverlayShown());
#endif
}

bool GameApp::Parts::endOfFrame(bool timeUp) {
#ifdef STAMPEDE_WITH_GRAPHICS
  if (timeUp && renderer && !cl.screenshot.empty()) {
    std::string shotError;
    if (!renderer->screenshot(cl.screenshot, &shotError)) {
      status = fail(shotError);
      return false;
    }
    const auto& st = renderer->stats();
    std::printf("screenshot %s: %d draw calls, %lld triangles\n", cl.screenshot.c_str(),
                st.drawCalls, static_cast<long long>(st.triangles));
  }
  if (window) {
    const auto swapStart = std::chrono::steady_clock::now();
    window->swap();
    swapSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - swapStart).count();
  }
#endif
  return true;
}

GameApp::GameApp(const CommandLine& cl) {
  eng::Log::setMinimumEchoLevel(cl.verbose ? eng::LogLevel::Info : eng::LogLevel::Warn);
  GameOptions::get().autoStart = cl.autostart;
  GameOptions::get().devEditor = cl.devEditor;
  const bool prefsOpen = eng::Prefs::open(cl.dataDir.empty() ? eng::Prefs::defaultDirectory()
                                                             : std::filesystem::path(cl.dataDir));
  const unsigned seed =
      cl.seedGiven
          ? cl.seed
          : static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
  eng::Random::seed(seed);
  // The house adverts draw from a source of their own: a seeded run repeats with them or without.
  eng::Advertising::setSeed(seed);
  if (!cl.advertUnit.empty()) eng::Advertising::setUnitId(cl.advertUnit);
  eng::registerEngineTypes();
  game::registerGameTypes();
  RunProof::setProver(proveRun);
  UtcDay::setToday(cl.date >= 0 ? std::optional<int>(cl.date) : std::nullopt);
  p_ = std::make_unique<Parts>(cl);
  p_->prefsOpen = prefsOpen;
  p_->seed = seed;
}

GameApp::~GameApp() {
  RunShare::setSink({});  // it may hold the window, which goes with the parts
}

int GameApp::start() {
  Parts& p = *p_;
  const CommandLine& cl = p.cl;
  if (!p.prefsOpen)
    return p.status = 1;  // another copy of the game holds the data directory; it said so
  if (!cl.replay.empty()) {
    std::string error;
    p.replay = Replay::load(cl.replay, error);
    if (!p.replay) return p.status = fail(error);
    p.replay->setFrameLength(1.0 / cl.frameRate);
  }
  if (!cl.race.empty()) {
    if (int status = p.prepareRace()) return p.status = status;
  }
  if (cl.autopilot) p.autopilot.emplace(p.seed, cl.roam);
  if (cl.check) {
    std::string error;
    p.checker.emplace(p.engine, p.services.ui());
    if (!p.checker->open(error)) return p.status = fail(error);
  }
  // OpenAL with a window, silent headless, unless --audio says otherwise; a missing
  // device is reported once and the game goes on silently.
  const bool wantSound = cl.audio.empty() ? !cl.headless : cl.audio == "openal";
  if (wantSound) p.services.setAudioDevice(eng::AudioDeviceFactory::open(true));
  if (cl.mute) p.services.setMuted(true);

  if (!cl.headless) {
    if (int status = p.openWindow()) return p.status = status;
  } else {
    // No window to close: an interrupt or a termination ends the game as closing one does.
    std::signal(SIGINT, askToStop);
    std::signal(SIGTERM, askToStop);
    // Headless runs see the same screen as the default window, so replays act alike in both.
    p.services.input().setScreenSize(cl.windowWidth, cl.windowHeight);
  }
  // Players plug pads into a windowed game; a headless run listens for pads only when its
  // replay plays one (SDL's device support stays out of every other test run).
  if (p.hasWindow() || (p.replay && p.replay->usesPad())) p.openGamepads();
  // A replay, a timed run or a screenshot steps fixed frames, exactly as headless, so that it
  // repeats frame for frame; a player's window steps the time each frame took.
  p.fixedSteps = cl.headless || p.replay || !cl.screenshot.empty() || cl.seconds >= 0;
  // Sound comes out in real time, so a headless run that plays through a real device keeps
  // pace with the clock; otherwise its sounds would pile up in the first moments.
  p.paced = p.hasWindow() || std::string(p.services.audio().device().name()) == "openal";
  p.pacer.setKeepToClock(!p.hasWindow());
  p.followFrameRate();

  eng::SceneLoadBudget budget;
  if (p.fixedSteps) {
    budget.objects = kLoadObjects;
  } else {
    budget.seconds = kLoadSeconds;
  }
  p.scenes.setLoadBudget(budget);

  if (!cl.trace.empty()) {
    std::string error;
    if (!p.trace.open(cl.trace, error)) return p.status = fail(error);
    addGameTraceColumns(p.trace, p.engine);
    p.addAppTraceColumns();
    p.trace.setEvery(cl.traceEvery);
  }

  std::string error;
  if (!p.scenes.loadScene("Loading", &error)) return p.status = fail(error);
  return 0;
}

bool GameApp::step() {
  Parts& p = *p_;
  if (p.over) return false;
  p.stepStart = std::chrono::steady_clock::now();
  p.swapSeconds = 0;
  p.traceSeconds = 0;
  p.followFrameRate();
  const double dt = p.fixedSteps ? 1.0 / p.cl.frameRate : p.clock.tick();
  p.events.clear();
  p.takeWindowEvents();
  eng::InputSystem& input = p.services.input();
  if (p.replay) {
    p.actions.clear();
    p.replay->due(p.engine.timeState().time + dt, input.screenWidth(), input.screenHeight(),
                  p.events, p.actions);
    for (const ReplayAction& a : p.actions)
      carryOut(a, p.engine, p.services.ui(), p.events, p.padDriver());
  }
  // The autopilot plays through the same events, after what the window and the replay gave.
  if (p.autopilot)
    p.autopilot->frame(p.engine, p.services.ui(), input.screenWidth(), input.screenHeight(),
                       p.events);

  p.handleAppKeys();
  for (const eng::AppEvent& e : p.events) input.push(e);
  p.engine.frame(dt);
  if (RaceDirector* d = RaceDirector::Instance())
    if (std::optional<std::string> code = d->takeNewCode()) {
      std::printf("run code: %s\n", code->c_str());
      std::fflush(stdout);
    }
  if (GameGlobals* g = GameGlobals::Instance()) {
    if (g->currentGameState != p.lastState && g->currentGameState == "onGameOver") ++p.runsEnded;
    p.lastState = g->currentGameState;
  }
  if (stopAsked) p.engine.quit();
  if (p.scenes.failed()) {
    p.status = fail(p.scenes.error());
    p.over = true;
    return false;
  }
  p.rowGameSeconds = p.gameSeconds();
  const auto rowStart = std::chrono::steady_clock::now();
  const bool written = p.trace.writeRow();
  p.traceSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - rowStart).count();
  if (!written) {
    p.status = fail(p.trace.error());
    p.over = true;
    return false;
  }
  if (p.checker) {
    std::string report;
    if (!p.checker->frame(report)) {
      std::fprintf(stderr, "stampede: check failed\n%s", report.c_str());
      p.status = 3;
      p.over = true;
      return false;
    }
  }
  const bool timeUp = p.cl.seconds >= 0 && p.engine.timeState().time + 1e-9 >= p.cl.seconds;
  if (!p.endOfFrame(timeUp) || timeUp || p.engine.quitRequested()) p.over = true;
#ifdef STAMPEDE_WITH_GRAPHICS
  if (p.renderer) p.renderer->overlay().gameTimed(p.gameSeconds());
#endif
  return !p.over;
}

void GameApp::waitForNextFrame() {
  Parts& p = *p_;
  if (!p.paced) return;
  const bool wasDisplayPaced = p.pacer.displayPaced();
  p.pacer.wait();
#ifdef STAMPEDE_WITH_GRAPHICS
  // A display that lets frames through under vsync is left to the timer alone: vsync and a
  // timer together can halve the rate when the timer wakes just after a refresh.
  if (wasDisplayPaced && !p.pacer.displayPaced() && p.window) p.window->setVsync(false);
#endif
}

int GameApp::finish() {
  Parts& p = *p_;
  // A run stopped by a failure ends there, as it would have without the hooks.
  if (!p.finished && p.status == 0) {
    p.finished = true;
    p.engine.notifyApplicationQuit();
  }
  return p.status;
}

std::optional<eng::PixelRect> GameApp::shownButton(std::string_view wanted) const {
  return shownButtonRect(p_->engine, p_->services.ui(), wanted);
}

int runGame(const CommandLine& options) {
  GameApp app(options);
  if (int status = app.start()) return status;
  while (app.step()) app.waitForNextFrame();
  return app.finish();
}
