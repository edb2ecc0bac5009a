#pragma once
// Turns gameplay touches into swipe directions: at most one per touch, read from every step of
// the touch in the order it happened (so a flick that begins and ends between two frames is
// read as well as a slow drag), for every finger (a swipe made while another finger rests on
// the screen counts). Directions wait in order to be read, one a frame.
#include <cstdint>
#include <deque>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class TouchController : public eng::Component {
 public:
  enum class SwipeDirection { Null = 0, Down = 1, Up = 2, Right = 3, Left = 4 };
  // Directions found and not yet read are kept up to this many (older ones go first).
  static constexpr size_t kWaitingLimit = 4;

  float fSensitivity = 25.f;
  // The oldest direction waiting to be read (Null when none).
  SwipeDirection sSwipeDirection = SwipeDirection::Null;
  // The touch last read: where it began and where it has got to.
  float fInitialX = 0, fInitialY = 0;
  float fFinalX = 0, fFinalY = 0;
  int iTouchStateFlag = 0;  // 1 while a touch is being read, else 0
  float inputX = 0, inputY = 0;
  float slope = 0;
  float fDistance = 0;

  void start() override;
  void update() override;
  // Reads this frame's touch steps; once a frame however often it is called (the runner calls
  // it before it reads a direction, so that a swipe is acted on in the frame it is found).
  void poll();
  // The oldest waiting direction, taken off the queue, so that each swipe is delivered once.
  SwipeDirection getSwipeDirection();
  // Forgets the waiting directions and the touches under way (a swipe made on the menu is not
  // carried into the run).
  void dropWaiting();
  // Classifies the current displacement (fInitial -> fFinal) against a screen width.
  SwipeDirection swipeDirection(float screenWidth);
  // The classification rule itself, for a displacement and a screen width.
  static SwipeDirection classify(float dx, float dy, float screenWidth, float sensitivity);

  static void describe(eng::TypeBuilder<TouchController>& b);

 private:
  struct Track {
    int64_t finger;
    glm::vec2 start;
    bool found;  // its swipe was read: the rest of the touch is ignored
  };
  std::vector<Track> tracks_;
  std::deque<SwipeDirection> waiting_;
  int polledFrame_ = -1;
};

template <>
struct eng::EnumNames<TouchController::SwipeDirection> {
  static const std::vector<std::pair<TouchController::SwipeDirection, const char*>>& list();
};
