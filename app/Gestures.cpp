/*
 * Turns one request for a swipe, tap or key into events spread over frames. The opening event goes
 * straight into the caller's list, and the rest wait in pending_ with a countdown that advance()
 * lowers by one a call. Several gestures can overlap, since each entry carries its own count.
 */
#include "app/Gestures.h"

#include <algorithm>
#include <cmath>
#include <utility>

void Gestures::setFrameLength(double seconds) {
  // At 30 frames a second this gives 2 movement frames, at 144 it rounds 9.6 to 10.
  swipeFrames_ = seconds > 0
                     ? std::max(1, static_cast<int>(std::lround(kSwipeFrames / 60.0 / seconds)))
                     : kSwipeFrames;
}

void Gestures::swipe(int dx, int dy, int width, int height, std::vector<eng::AppEvent>& out) {
  const float cx = width * 0.5f, cy = height * 0.5f;
  const float len = width * kSwipeLength;
  eng::AppEvent e;
  e.kind = eng::AppEventKind::PointerDown;
  e.x = cx;
  e.y = cy;
  out.push_back(e);
  for (int f = 1; f <= swipeFrames_; ++f) {
    eng::AppEvent m;
    m.kind = eng::AppEventKind::PointerMove;
    m.x = cx + dx * len * f / swipeFrames_;
    m.y = cy + dy * len * f / swipeFrames_;
    pending_.push_back({f, m});
  }
  // The release comes one frame after the last move, at the same point: in a window 1280 wide, a
  // swipe right goes from x 640 to 1024.
  eng::AppEvent up;
  up.kind = eng::AppEventKind::PointerUp;
  up.x = cx + dx * len;
  up.y = cy + dy * len;
  pending_.push_back({swipeFrames_ + 1, up});
}

void Gestures::tap(float x, float y, std::vector<eng::AppEvent>& out) {
  eng::AppEvent e;
  e.kind = eng::AppEventKind::PointerDown;
  e.x = x;
  e.y = y;
  out.push_back(e);
  e.kind = eng::AppEventKind::PointerUp;
  pending_.push_back({1, e});
}

void Gestures::key(const std::string& name, std::vector<eng::AppEvent>& out) {
  eng::AppEvent e;
  e.kind = eng::AppEventKind::KeyDown;
  e.key = name;
  out.push_back(e);
  e.kind = eng::AppEventKind::KeyUp;
  pending_.push_back({1, std::move(e)});
}

void Gestures::advance(std::vector<eng::AppEvent>& out) {
  // What is still waiting is packed to the front in the same pass, so the cost is linear in
  // what is under way however many gestures overlap.
  size_t kept = 0;
  for (size_t i = 0; i < pending_.size(); ++i) {
    // Lowered before the test, so a count of 1 leaves on the next call.
    if (--pending_[i].framesLeft <= 0) {
      out.push_back(std::move(pending_[i].event));
    } else {
      if (kept != i) pending_[kept] = std::move(pending_[i]);
      ++kept;
    }
  }
  pending_.resize(kept);
}
