#pragma once
// Turns the primary pointer's movement into at most one swipe direction per touch.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class TouchController : public eng::Component {
 public:
  enum class SwipeDirection { Null = 0, Down = 1, Up = 2, Right = 3, Left = 4 };

  float fSensitivity = 25.f;
  SwipeDirection sSwipeDirection = SwipeDirection::Null;
  float fInitialX = 0, fInitialY = 0;
  float fFinalX = 0, fFinalY = 0;
  int iTouchStateFlag = 0;
  float inputX = 0, inputY = 0;
  float slope = 0;
  float fDistance = 0;

  void start() override;
  void update() override;
  // The waiting direction, cleared so that each swipe is delivered once.
  SwipeDirection getSwipeDirection();
  // Classifies the current displacement (fInitial -> fFinal) against a screen width.
  SwipeDirection swipeDirection(float screenWidth);
  // The classification rule itself, for a displacement and a screen width.
  static SwipeDirection classify(float dx, float dy, float screenWidth, float sensitivity);

  static void describe(eng::TypeBuilder<TouchController>& b);
};

template <>
struct eng::EnumNames<TouchController::SwipeDirection> {
  static const std::vector<std::pair<TouchController::SwipeDirection, const char*>>& list();
};
