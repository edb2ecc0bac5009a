#include "runner/TouchController.h"

#include <cmath>

#include "platform/input/Input.h"

using Dir = TouchController::SwipeDirection;

void TouchController::start() {
  sSwipeDirection = Dir::Null;
  fInitialX = fInitialY = fFinalX = fFinalY = 0;
  iTouchStateFlag = 0;
  inputX = inputY = slope = fDistance = 0;
}

void TouchController::update() {
  if (iTouchStateFlag == 0) {
    if (!eng::Input::pointerPressedThisFrame()) return;
    glm::vec2 p = eng::Input::pointerPosition();
    fInitialX = p.x;
    fInitialY = p.y;
    sSwipeDirection = Dir::Null;
    iTouchStateFlag = 1;
  }
  if (iTouchStateFlag == 1) {
    glm::vec2 p = eng::Input::pointerPosition();
    fFinalX = p.x;
    fFinalY = p.y;
    sSwipeDirection = swipeDirection(eng::Input::screenWidth());
    if (sSwipeDirection != Dir::Null) {
      iTouchStateFlag = 2;
    } else if (eng::Input::pointerReleasedThisFrame()) {
      iTouchStateFlag = 0;
    }
  }
  if (iTouchStateFlag == 2) iTouchStateFlag = 0;  // the rest of this touch is ignored
}

TouchController::SwipeDirection TouchController::getSwipeDirection() {
  Dir d = sSwipeDirection;
  sSwipeDirection = Dir::Null;
  return d;
}

TouchController::SwipeDirection TouchController::swipeDirection(float screenWidth) {
  inputX = fFinalX - fInitialX;
  inputY = fFinalY - fInitialY;
  slope = inputY / inputX;
  fDistance = std::sqrt(inputX * inputX + inputY * inputY);
  return classify(inputX, inputY, screenWidth, fSensitivity);
}

TouchController::SwipeDirection TouchController::classify(float dx, float dy, float screenWidth,
                                                          float sensitivity) {
  float distance = std::sqrt(dx * dx + dy * dy);
  if (!(distance > screenWidth / sensitivity)) return Dir::Null;
  float s = dy / dx;  // infinite for a purely vertical swipe
  if ((dx >= 0 && dy > 0 && s > 1) || (dx <= 0 && dy > 0 && s < -1)) return Dir::Up;
  if (dx > 0 && ((dy >= 0 && s >= 0 && s < 1) || (dy <= 0 && s > -1 && s <= 0))) return Dir::Right;
  if (dx < 0 && ((dy >= 0 && s > -1 && s <= 0) || (dy <= 0 && s >= 0 && s < 1))) return Dir::Left;
  if ((dx >= 0 && dy < 0 && s < -1) || (dx <= 0 && dy < 0 && s > 1)) return Dir::Down;
  return Dir::Null;
}

void TouchController::describe(eng::TypeBuilder<TouchController>& b) {
  b.field<&TouchController::fSensitivity>("fSensitivity");
}

const std::vector<std::pair<Dir, const char*>>& eng::EnumNames<Dir>::list() {
  static const std::vector<std::pair<Dir, const char*>> l = {{Dir::Null, "Null"},
                                                             {Dir::Down, "Down"},
                                                             {Dir::Up, "Up"},
                                                             {Dir::Right, "Right"},
                                                             {Dir::Left, "Left"}};
  return l;
}
