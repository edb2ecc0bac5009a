#pragma once
// The game application: the engine, its systems and the scenes, run one whole frame per
// step(). The desktop's loop (runGame) holds the steps to the frame rate; a platform that
// calls the game once per frame of its own (a browser's frame callback) calls the same step()
// and leaves the pacing to that callback:
//   each frame: if (!app.step()) { status = app.finish(); stop calling; }
#include <memory>
#include <optional>
#include <string_view>

#include "app/CommandLine.h"
#include "platform/render/FrameDrawList.h"

class GameApp {
 public:
  explicit GameApp(const CommandLine& options);
  ~GameApp();
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;

  // Opens what the options ask for (window, sound, replay, trace) and loads the loading scene.
  // 0 when the game is ready to step; otherwise the exit status, the reason printed (1 when
  // another copy of the game holds the data directory, 2 for bad content or input).
  int start();
  // One whole frame: window events, replay, the engine's frame, the trace row, the screenshot
  // and the swap. False once the game is over: time up, quit asked for, or a failure.
  bool step();
  // Returns when the next frame is due (vsync or a timer; headless runs that play sound keep
  // to the clock, other headless runs do not wait).
  void waitForNextFrame();
  // Runs the quit hooks once after a clean run; returns the process exit status (0 after a
  // clean run, 2 when a scene, the trace or a screenshot failed).
  int finish();
  // Where the shown button named or captioned `wanted` is, in pointer pixels; nullopt when it
  // is not shown (a page's test driver aims its touches with it).
  std::optional<eng::PixelRect> shownButton(std::string_view wanted) const;

 private:
  struct Parts;
  std::unique_ptr<Parts> p_;
};

// Runs the game headless or in a window until the time is up or the game quits; returns the
// process exit status: 0 after a clean run, 1 when another copy of the game holds the data
// directory, 2 for bad content or input.
int runGame(const CommandLine& options);
