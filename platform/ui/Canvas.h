#pragma once
// The root of an interface tree. Its children are laid out in a space of canvas units that
// covers the whole window. The canvas scales so that its reference resolution (1080 x 1920
// portrait by default) fits the window: with Expand (the default) it matches the window's
// width or its height, whichever keeps the whole reference area visible (width on a screen
// taller than the reference, height on a wider or landscape one); Width and Height force one.
// Canvases draw in ascending sortingOrder, later ones on top.
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

class Engine;

class Canvas : public Component {
 public:
  enum class Match { Expand, Width, Height };

  glm::vec2 referenceResolution{1080.0f, 1920.0f};
  Match match = Match::Expand;
  int sortingOrder = 0;

  // Window pixels per canvas unit on a window of `screenSize` pixels.
  float scaleFactor(glm::vec2 screenSize) const;
  // The canvas's size in canvas units on that window.
  glm::vec2 canvasSize(glm::vec2 screenSize) const { return screenSize / scaleFactor(screenSize); }
  // Active, enabled canvases of `engine` that have no canvas above them, in registration order.
  static void topLevel(const Engine* engine, std::vector<Canvas*>& out);

  void onEnable() override;
  void onDisable() override;

  static void describe(TypeBuilder<Canvas>& b);
};

template <>
struct EnumNames<Canvas::Match> {
  static const std::vector<std::pair<Canvas::Match, const char*>>& list();
};

}  // namespace eng
