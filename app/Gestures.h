#pragma once
// A finger and a keyboard made of window events: a swipe is a press, a few frames of movement
// and a release; a tap is a press and a release the next frame; a key is down for one frame.
// The replay and the autopilot both play through it, so both reach the game exactly as a
// player's hand does. The first event of a gesture goes out at once, the rest in later frames.
#include <vector>

#include "platform/app/AppEvent.h"

class Gestures {
 public:
  static constexpr int kSwipeFrames = 4;       // movement frames at 60 frames a second
  static constexpr float kSwipeLength = 0.3f;  // share of the window width

  // The length of the run's frames: a swipe moves for as long (4/60 s) at any frame rate, in
  // as many frames as that takes (at least one).
  void setFrameLength(double seconds);

  // A swipe from the middle of a `width` x `height` window in direction (dx, dy) (window
  // pixels, y down: (0, -1) is up).
  void swipe(int dx, int dy, int width, int height, std::vector<eng::AppEvent>& out);
  // A press and release at (x, y), window pixels from the top left.
  void tap(float x, float y, std::vector<eng::AppEvent>& out);
  // A key, by SDL name, pressed for one frame.
  void key(const std::string& name, std::vector<eng::AppEvent>& out);
  // The events of gestures under way that fall in this frame, in the order they were queued.
  // Call once a frame, before starting new gestures.
  void advance(std::vector<eng::AppEvent>& out);
  // True while a gesture still has events to come (the finger is down or a key held).
  bool busy() const { return !pending_.empty(); }
  int swipeFrames() const { return swipeFrames_; }

 private:
  int swipeFrames_ = kSwipeFrames;
  struct Pending {
    int framesLeft;
    eng::AppEvent event;
  };
  std::vector<Pending> pending_;
};
