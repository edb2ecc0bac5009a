#pragma once
// Walks the active canvases of one engine: lays out their trees, answers hit tests for the input
// system (it is the input's pointer interceptor, so presses that land on a button click it and
// never reach gameplay) and lists what the renderer draws. Canvases go in ascending
// sortingOrder (ties: the one enabled first goes first); inside a canvas objects go in hierarchy
// order, parents before children, an object's Image before its Text. Later items are on top.
// Window positions are pixels from the top-left with y down.
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/input/PointerInterceptor.h"
#include "platform/render/FrameDrawList.h"
#include "platform/ui/LayoutRect.h"

namespace eng {

class Button;
class Canvas;
class Slider;
class Engine;
class GameObject;

class UiSystem : public PointerInterceptor {
 public:
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;

  // The interface of the engine running now (the one made last), or null.
  static UiSystem* current();
  // Whether a press at the centre of `object` would reach it: the object's own Button or
  // Slider is the one hit there (nothing drawn above covers it).
  bool reachable(const GameObject& object);

  // What a window position lands on: the topmost hit target (an Image or Text with
  // raycastTarget, or a Button's or Slider's own rect) and the innermost enabled Button or
  // Slider on it or above it, if any.
  struct Hit {
    GameObject* target = nullptr;
    Button* button = nullptr;
    Slider* slider = nullptr;
  };
  Hit hitTest(glm::vec2 windowPosition);

  // Appends this frame's interface draw items (rects in window pixels, font sizes in pixels).
  // With `overlayAt`, it receives the number of items before the first enabled over-interface
  // camera met among the interface objects (left alone when there is none).
  // Span lists in `spareSpans` (last frame's, see FrameDrawList) are reused for the texts.
  void buildDrawItems(std::vector<UiItem>& out, size_t* overlayAt = nullptr,
                      std::vector<std::vector<TextSpan>>* spareSpans = nullptr);

  // Calls visit(object, item) for each image and text buildDrawItems would draw, in draw order
  // (focus rings left out): what the interface shows, object by object.
  void forEachDrawn(const std::function<void(const GameObject&, const UiItem&)>& visit);

  // The button held down by the current touch, if any.
  Button* pressedButton() const;
  glm::vec2 screenSize() const { return screen_; }

  bool pointerDown(glm::vec2 windowPosition) override;
  void pointerMove(glm::vec2 windowPosition) override;
  void pointerUp(glm::vec2 windowPosition) override;
  void screenResized(int width, int height) override;

 private:
  // The innermost enabled Button or Slider an object is part of.
  struct Enclosing {
    Button* button = nullptr;
    Slider* slider = nullptr;
  };
  // Calls visit(object, layout, pixelsPerUnit, enclosing) for every active object of every
  // active canvas, in draw order.
  template <class Visit>
  void walk(Visit&& visit);
  template <class Visit>
  void walkTree(GameObject& object, const LayoutRect& rect, float pixelsPerUnit,
                Enclosing enclosing, Visit& visit);
  // The items an object draws: its image (false when it draws none) and its text.
  static bool imageItem(const GameObject& o, const PixelRect& px, float unitScaleX, UiRect& out);
  static bool textItem(const GameObject& o, const PixelRect& px, float unitScale, UiText& out,
                       std::vector<std::vector<TextSpan>>* spareSpans);
  // Sets a held slider's value from a window position.
  void drag(Slider& slider, glm::vec2 windowPosition);

  Engine& engine_;
  glm::vec2 screen_{1080.0f, 1920.0f};
  std::vector<Canvas*> canvases_;
  Ref<Button> pressed_;
  Ref<Slider> dragged_;
};

}  // namespace eng
