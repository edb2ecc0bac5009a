/*
 * Lists the component in its engine's registry while it is enabled, and copies its colours, fog
 * and light into a frame's draw list. Values that cannot be drawn are replaced on the way into the
 * list, while the fields themselves keep what was set. The registry found in onEnable is
 * remembered for onDisable and the destructor.
 */
#include "platform/render/RenderSettings.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/render/FrameDrawList.h"
#include "platform/render/RenderRegistry.h"

namespace eng {
namespace {

glm::vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

}  // namespace

void RenderSettings::describe(TypeBuilder<RenderSettings>& b) {
  b.field<&RenderSettings::ambientColor>("ambientColor")
      .field<&RenderSettings::skyColor>("skyColor")
      .field<&RenderSettings::fogColor>("fogColor")
      .field<&RenderSettings::fogStart>("fogStart")
      .field<&RenderSettings::fogEnd>("fogEnd")
      .field<&RenderSettings::lightDirection>("lightDirection")
      .field<&RenderSettings::lightColor>("lightColor");
}

RenderSettings::~RenderSettings() {
  // The registry holds plain pointers, so one left behind would dangle. After onDisable this
  // second removal finds nothing, and a component never enabled has no registry.
  if (registry_) registry_->remove(this);
}

void RenderSettings::onEnable() {
  registry_ = &RenderRegistry::of(*gameObject()->engine());
  registry_->add(this);
}

void RenderSettings::onDisable() {
  if (registry_) registry_->remove(this);
}

void RenderSettings::apply(FrameDrawList& list) {
  list.ambient = rgb(ambientColor);
  list.skyColor = rgb(skyColor);
  list.fog.color = rgb(fogColor);
  list.light.color = rgb(lightColor);
  float start = fogStart, end = fogEnd;
  glm::vec3 direction = lightDirection;
  // NaN makes both range comparisons false, so the isfinite tests are what catch it.
  const bool badFog = !std::isfinite(start) || !std::isfinite(end) || start < 0 || end <= start;
  // Written as a negated "greater than" so that a NaN length counts as bad too.
  const bool badLight = !(glm::length(direction) > 1e-6f);
  if (badFog) {
    // Both ends change together: a start of 300 kept with the default end of 290 would still be an
    // inverted range.
    start = kFogStart;
    end = kFogEnd;
  }
  if (badLight) direction = kLightDirection;
  // One flag serves both problems, so whichever comes first silences later warnings of either
  // kind; the replacement still happens on every call.
  if ((badFog || badLight) && !reported_) {
    reported_ = true;
    const std::string where = "RenderSettings on '" + gameObject()->name() + "': ";
    if (badFog)
      Log::warn(where + "fogEnd must be greater than fogStart (and both >= 0); using " +
                std::to_string(start) + " to " + std::to_string(end));
    if (badLight) Log::warn(where + "lightDirection is zero; using the default");
  }
  list.fog.start = start;
  list.fog.end = end;
  // The direction is passed on at whatever length it has; the renderer normalises it when setting
  // its uniforms.
  list.light.direction = direction;
}

void RenderSettings::applyDefaults(FrameDrawList& list) {
  list.ambient = rgb(kAmbient);
  list.skyColor = rgb(kSky);
  list.fog.color = rgb(kHaze);
  list.fog.start = kFogStart;
  list.fog.end = kFogEnd;
  list.light.direction = kLightDirection;
  list.light.color = rgb(kLight);
}

}  // namespace eng
