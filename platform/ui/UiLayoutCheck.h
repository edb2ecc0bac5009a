#pragma once
// What the interface shows, as rectangles on the window, checked against each other: no two
// shown elements may overlap or come closer than a small gap, none may be cut by the window's
// edge, and no text may spill out of the image it lies on (a label out of its button; a caption
// wholly beside its switch is not on it). An element is what one object draws, its image and its
// text (a text by its ink, not by its rect). Parts placed on purpose are not counted against each
// other: an object on one of its ancestors (a label on its button), one lying wholly on an image
// drawn before it beside it or beside one of its ancestors (the parts of a gauge, a plate under
// labels), the parts of one button or slider (a slider's handle on its track), and the shapes of a
// picture (an object drawing nothing itself with only shapes below it: a hand) taken as one. A
// panel meant to cover what lies below it (a dialog, the pause screen) has a backdrop over the
// whole window: what lies under the last backdrop is covered and not checked. An element wholly off
// the window (parked for a slide-in) is not shown. Collected frame after frame, an element is
// judged where it comes to rest: one that has not kept its rect over the last kSettled collects
// (just shown, sliding in, popping up, pulsing, or turning back, which holds it for one frame)
// is on its way.
#include <map>
#include <string>
#include <vector>

#include "platform/render/FrameDrawList.h"

namespace eng {

class Font;
class GameObject;
class UiSystem;

class UiLayoutCheck {
 public:
  struct Element {
    const GameObject* object = nullptr;  // null for an element added by name
    std::string name;                    // the object's path under its canvas, or the name given
    PixelRect rect;
    int layer = 0;  // backdrops drawn before it; kOverAll: checked against every layer
    bool image = false;
    const GameObject* widget = nullptr;  // the button or slider it is part of
    int still = 0;        // collects in a row before this one that it kept its rect over
    bool moving = false;  // still fewer than kSettled collects, and collected before
  };
  static constexpr int kOverAll = -1;
  static constexpr int kSettled = 2;

  UiLayoutCheck(const Font& regular, const Font& bold);

  // Takes what `ui` shows now on its window (and forgets what was added before); what it took
  // the time before tells what moves.
  void collect(UiSystem& ui);
  // Adds something else on the screen: a model of the scene that the interface must leave in
  // view (layer 0, under every backdrop), or what is drawn over everything (kOverAll).
  void add(const std::string& name, const PixelRect& rect, int layer);
  const std::vector<Element>& elements() const { return elements_; }
  // Each pair closer than `gap` pixels ("A overlaps B") and each element cut by the edge.
  std::vector<std::string> problems(float gap = 2.0f) const;

  // The ink of a text item in window pixels (an empty rect for blanks).
  PixelRect inkOf(const UiText& text) const;

 private:
  struct Ink {
    float left, top, width, height;  // at 100 pixels per em, from the pen on the baseline
  };
  const Ink& glyphInk(const Font& font, uint32_t codepoint) const;
  bool placedOn(const Element& below, const Element& above) const;

  const Font& regular_;
  const Font& bold_;
  mutable std::map<std::pair<const Font*, uint32_t>, Ink> inks_;
  std::vector<Element> elements_;
  int collects_ = 0;
  glm::vec2 screen_{0.0f};
};

}  // namespace eng
