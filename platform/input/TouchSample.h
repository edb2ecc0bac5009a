#pragma once
// One step of a gameplay touch, in the order it happened within a frame: what a swipe is read
// from, so that a flick that begins and ends between two frames, and a finger other than the
// pointer's, are read as well as a slow drag.
#include <cstdint>
#include <glm/glm.hpp>

namespace eng {

struct TouchSample {
  enum class Phase { Down, Move, Up };
  Phase phase = Phase::Down;
  int64_t finger = -1;       // the touch (-1: the mouse)
  glm::vec2 position{0.0f};  // screen pixels, origin bottom-left, y up
};

}  // namespace eng
