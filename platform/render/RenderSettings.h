#pragma once
// The scene's light, sky and fog (one per scene). The sky fades from `skyColor` overhead to
// `fogColor` at the horizon, and the fog fades distant objects into the same haze, so that the
// far end of the track, where pieces are laid, dissolves into the sky.
#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

struct FrameDrawList;
class RenderRegistry;

class RenderSettings : public Component {
 public:
  ~RenderSettings() override;

  static constexpr Color kAmbient{0.45f, 0.47f, 0.55f, 1.0f};
  static constexpr Color kSky{0.55f, 0.78f, 0.96f, 1.0f};   // pale blue overhead
  static constexpr Color kHaze{0.98f, 0.85f, 0.68f, 1.0f};  // warm haze at the horizon
  static constexpr float kFogStart = 150.0f;
  static constexpr float kFogEnd = 290.0f;
  static constexpr glm::vec3 kLightDirection{0.3f, -1.0f, 0.5f};
  static constexpr Color kLight{1.0f, 0.96f, 0.88f, 1.0f};

  Color ambientColor = kAmbient;
  Color skyColor = kSky;
  Color fogColor = kHaze;                      // the horizon haze, and what the fog fades to
  float fogStart = kFogStart;                  // distance from the camera
  float fogEnd = kFogEnd;                      // fully hidden here; nothing beyond is drawn
  glm::vec3 lightDirection = kLightDirection;  // the way the light travels
  Color lightColor = kLight;

  // Writes ambient, sky, fog and light into `list` (a bad fog range or light is reported once
  // and replaced by something drawable).
  void apply(FrameDrawList& list);
  // The defaults above, for a scene without settings.
  static void applyDefaults(FrameDrawList& list);

  void onEnable() override;
  void onDisable() override;

  static void describe(TypeBuilder<RenderSettings>& b);

 private:
  RenderRegistry* registry_ = nullptr;
  bool reported_ = false;
};

}  // namespace eng
