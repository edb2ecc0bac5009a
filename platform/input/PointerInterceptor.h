#pragma once
// Something drawn over the game (the interface) that may take a touch before gameplay sees it.
// Positions are window pixels with the origin at the top-left and y down, as the window reports.
#include <glm/glm.hpp>

namespace eng {

class PointerInterceptor {
 public:
  virtual ~PointerInterceptor() = default;
  // The primary pointer went down; true when this touch belongs to the interceptor.
  virtual bool pointerDown(glm::vec2 windowPosition) = 0;
  // A touch taken by pointerDown moved.
  virtual void pointerMove(glm::vec2 windowPosition) = 0;
  // A touch taken by pointerDown ended.
  virtual void pointerUp(glm::vec2 windowPosition) = 0;
  // The window is now width x height pixels.
  virtual void screenResized(int width, int height) = 0;
};

}  // namespace eng
