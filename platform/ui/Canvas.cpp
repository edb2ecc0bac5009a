/*
 * Works out how much a canvas is scaled for a screen size and finds the outermost canvases of an
 * engine. Canvases enter a shared list when enabled and leave it when disabled, and topLevel()
 * filters that list by engine, active state and nesting.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/PerEngine.h"

namespace eng {

namespace {
// Every enabled canvas of every engine; weak handles, so an engine torn down without
// onDisable leaves entries that simply read null.
std::vector<Ref<Canvas>>& registry() {
  static std::vector<Ref<Canvas>> canvases;
  static const PerEngine kept{canvases};
  return canvases;
}

bool hasCanvasAbove(const GameObject* object) {
  // Starts at the parent, so a canvas does not count as being above itself.
  for (Transform* t = object->transform().parent(); t; t = t->parent())
    if (Canvas* c = t->gameObject()->getComponent<Canvas>(); c && c->enabled()) return true;
  return false;
}
}  // namespace

float Canvas::scaleFactor(glm::vec2 screenSize) const {
  // Both sizes are raised to at least 1, which avoids a division by zero.
  const glm::vec2 ref = glm::max(referenceResolution, glm::vec2(1.0f));
  const glm::vec2 screen = glm::max(screenSize, glm::vec2(1.0f));
  const float byWidth = screen.x / ref.x;
  const float byHeight = screen.y / ref.y;
  switch (match) {
    case Match::Width:
      return byWidth;
    case Match::Height:
      return byHeight;
    case Match::Expand:
      break;
  }
  // The smaller ratio keeps the whole reference area on screen: 1000x500 on a 2000x500 screen
  // gives 2 and 1, so 1 is used.
  return std::min(byWidth, byHeight);
}

void Canvas::topLevel(const Engine* engine, std::vector<Canvas*>& out) {
  auto& all = registry();
  // Dead handles go first, because the loop below uses each pointer without a null check.
  std::erase_if(all, [](const Ref<Canvas>& r) { return !r; });
  for (const Ref<Canvas>& r : all) {
    Canvas* c = r.get();
    if (c->gameObject()->engine() != engine || !c->isActiveAndEnabled()) continue;
    if (hasCanvasAbove(c->gameObject())) continue;
    // Appends without clearing `out`, in list order; sortingOrder is not applied here.
    out.push_back(c);
  }
}

void Canvas::onEnable() {
  auto& all = registry();
  if (std::find(all.begin(), all.end(), this) == all.end()) all.emplace_back(this);
}

void Canvas::onDisable() {
  std::erase_if(registry(), [this](const Ref<Canvas>& r) { return !r || r.get() == this; });
}

void Canvas::describe(TypeBuilder<Canvas>& b) {
  b.field<&Canvas::referenceResolution>("referenceResolution")
      .field<&Canvas::match>("match")
      .field<&Canvas::sortingOrder>("sortingOrder");
}

const std::vector<std::pair<Canvas::Match, const char*>>& EnumNames<Canvas::Match>::list() {
  static const std::vector<std::pair<Canvas::Match, const char*>> names = {
      {Canvas::Match::Expand, "Expand"},
      {Canvas::Match::Width, "Width"},
      {Canvas::Match::Height, "Height"}};
  return names;
}

}  // namespace eng
