#pragma once
// The frame overlay that F3 shows in the window: frames a second, frame time and the game's own
// share of a frame (the step less the GL driver's calls and the swap; averaged over the last half
// second, so that they can be read), with the draw calls, triangles and heap allocations of the
// last frame, on two lines in the bottom-left corner over everything else.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/render/FrameDrawList.h"

namespace eng {

class FrameOverlay {
 public:
  // Reads the process's heap allocations so far; the program that counts them sets it
  // (without it the line reads "not counted").
  using AllocationCount = size_t (*)();
  static void setAllocationSource(AllocationCount count);

  bool shown() const { return shown_; }
  // Shows or hides it (F3).
  void toggle() { shown_ = !shown_; }
  void setShown(bool shown) { shown_ = shown; }

  // Notes a frame drawn now with what the renderer counted for it.
  void frameDrawn(int drawCalls, int64_t triangles);
  // Notes what the last whole step took of the game's own work, in seconds.
  void gameTimed(double seconds);
  // Adds the overlay after the interface items of `list` (a framebuffer of `width` x `height`).
  void append(FrameDrawList& list, int width, int height);
  // The lines last appended, '\n' between them (for tests and logs).
  const std::string& text() const { return text_; }

 private:
  using Clock = std::chrono::steady_clock;
  bool shown_ = false;
  // The last whole frame.
  int drawCalls_ = 0;
  int64_t triangles_ = 0;
  long long allocations_ = -1;  // -1: not counted yet
  size_t allocationsAt_ = 0;    // the count when the last frame was drawn
  size_t ownAllocations_ = 0;   // what appending the overlay itself took, left out
  bool counting_ = false;
  // The half second being averaged, and the figures of the last one.
  Clock::time_point windowStart_{};
  int windowFrames_ = 0;
  double fps_ = 0;
  double frameMs_ = 0;
  double gameSum_ = 0;  // the steps timed in the window
  int gameSteps_ = 0;
  double gameMs_ = -1;  // -1: not timed yet
  std::string text_;
};

}  // namespace eng
