// stampede in a browser (the WebAssembly build's page): the page (app/web/page.js) gives the
// flags from its URL query, and the browser calls one frame at a time, at its display's rate.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "base/GameGlobals.h"
#include "platform/core/AllocationCounter.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/FrameOverlay.h"

namespace {

std::unique_ptr<GameApp> game;
std::uint64_t savesCopied = 0;

// The page shows how the game ended and keeps the status for its test driver.
void ended(int status) {
  EM_ASM({ Module.stampedeEnded($0); }, status);
}

// Saved values are written to the memory file system; each save is copied to the browser's
// storage (the page queues the copies so that one never overtakes another).
void copySaves() {
  const std::uint64_t saves = eng::Prefs::saveCount();
  if (saves == savesCopied) return;
  savesCopied = saves;
  EM_ASM({ Module.stampedeSaved(); });
}

void frame() {
  bool running = false;
  try {
    running = game->step();
    // The page's own loading screen gives way to the game's after its first frame.
    static bool drawn = false;
    if (!drawn) {
      drawn = true;
      EM_ASM({
        if (Module.stampedeDrawing) Module.stampedeDrawing();
      });
    }
    // And the menu's first frame is marked on the page's clock: the load time as a player
    // meets it, which a trace (a console line a frame) would slow.
    static bool menu = false;
    const GameGlobals* globals = GameGlobals::Instance();
    if (!menu && globals && globals->currentGameState == "OnOpeningScene") {
      menu = true;
      EM_ASM({ performance.mark('menu'); });
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "stampede: internal error: %s\n", e.what());
    emscripten_cancel_main_loop();
    ended(3);
    return;
  }
  if (!running) {
    const int status = game->finish();
    emscripten_cancel_main_loop();
    copySaves();
    ended(status);
    return;
  }
  copySaves();
}

}  // namespace

// For the page's test driver: "x,y,width,height" of the shown button named or captioned
// `wanted`, in CSS pixels of the canvas; empty when it is not shown.
extern "C" EMSCRIPTEN_KEEPALIVE const char* stampede_button(const char* wanted) {
  static std::string text;
  text.clear();
  if (!game || !wanted) return text.c_str();
  if (const auto r = game->shownButton(wanted)) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.1f,%.1f,%.1f,%.1f", r->x, r->y, r->width, r->height);
    text = buf;
  }
  return text.c_str();
}

int main(int argc, char** argv) {
  std::string error;
  auto options = CommandLine::parse(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "stampede: %s\n%s", error.c_str(), CommandLine::usage());
    ended(2);
    return 2;
  }
  if (options->help) {
    std::fputs(CommandLine::usage(), stdout);
    ended(0);
    return 0;
  }
  // The frame overlay (F3) reports the heap allocations this program counts, as on the desktop.
  eng::FrameOverlay::setAllocationSource(&eng::heapAllocations);
  try {
    game = std::make_unique<GameApp>(*options);
    if (int status = game->start()) {
      copySaves();
      ended(status);
      return status;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "stampede: internal error: %s\n", e.what());
    ended(3);
    return 3;
  }
  // The browser's own frame callback (requestAnimationFrame) paces the frames; main returns and
  // the game lives on in `game`.
  emscripten_set_main_loop(frame, 0, false);
  return 0;
}
