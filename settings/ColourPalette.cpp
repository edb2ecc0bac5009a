/*
 * Records once, on the first switch, which meshes and model parts under the roots wear a colour
 * named by a swap, each with its own colour and its replacement. Switching then writes one
 * recorded colour or the other, with no new search. Objects added under the roots after that first
 * switch are not picked up.
 */
#include "settings/ColourPalette.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"

namespace {

// Colours come from "#RRGGBB" text, so two that name the same value are within half a step.
bool same(const eng::Color& a, const eng::Color& b) {
  // #80 is 128/255 = 0.50196, so 0.503 still matches it, while #81 (0.50588) is a full step away
  // and does not. Alpha is not compared.
  constexpr float kHalfStep = 0.5f / 255.f;
  return std::fabs(a.r - b.r) <= kHalfStep && std::fabs(a.g - b.g) <= kHalfStep &&
         std::fabs(a.b - b.b) <= kHalfStep;
}

}  // namespace

void ColourPalette::collect() {
  collected_ = true;
  std::vector<eng::MeshRenderer*> found;
  for (const auto& r : roots)
    if (eng::GameObject* root = r.get()) root->getComponentsInChildren(found, true);
  for (eng::MeshRenderer* m : found)
    for (const ColourSwap& s : swaps)
      if (same(m->color, s.from)) {
        // The swap keeps the mesh's own opacity.
        eng::Color to = s.to;
        to.a = m->color.a;
        meshes_.push_back({m, m->color, to});
        // The first matching swap in the list wins. Nothing is recoloured while collecting, so red
        // to blue and blue to orange do not chain.
        break;
      }
  std::vector<eng::Model*> models;
  for (const auto& r : roots)
    if (eng::GameObject* root = r.get()) root->getComponentsInChildren(models, true);
  for (eng::Model* m : models) {
    SwappedModel swapped{m, {}, {}};
    for (size_t i = 0; i < m->parts.size(); ++i)
      for (const ColourSwap& s : swaps)
        if (same(m->parts[i].color, s.from)) {
          eng::Color to = s.to;
          to.a = m->parts[i].color.a;
          // Both lists take the same part index, so either can be handed to setPartColors whole.
          swapped.own.emplace_back(i, m->parts[i].color);
          swapped.replaced.emplace_back(i, to);
          break;
        }
    if (!swapped.own.empty()) models_.push_back(std::move(swapped));
  }
}

void ColourPalette::setAccessible(bool on) {
  // The first call gets through even when it asks for off, the state on_ starts in, so the own
  // colours are recorded before any swap is written.
  if (on == on_ && collected_) return;
  if (!collected_) collect();
  on_ = on;
  for (Swapped& s : meshes_)
    if (eng::MeshRenderer* m = s.mesh.get()) m->color = on ? s.replaced : s.own;
  // A model is baked again once for all of its parts.
  for (SwappedModel& s : models_)
    if (eng::Model* m = s.model.get()) m->setPartColors(on ? s.replaced : s.own);
}

int ColourPalette::swappedCount() const {
  if (!on_) return 0;
  int n = 0;
  for (const Swapped& s : meshes_)
    if (s.mesh.get()) ++n;
  // A model counts once for each matched part: one mesh and a model with three such parts give 4.
  for (const SwappedModel& s : models_)
    if (s.model.get()) n += static_cast<int>(s.own.size());
  return n;
}

void ColourPalette::describe(eng::TypeBuilder<ColourPalette>& b) {
  b.field<&ColourPalette::swaps>("swaps")
      .field<&ColourPalette::roots>("roots")
      .op<&ColourPalette::setAccessible>("setAccessible");
}
