// The animation files' reader: any bytes as a clip and as an animator controller, parsed
// within the content limits; a clip that reads is also sampled across its length.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzTempDir.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimatorController.h"
#include "platform/log/Log.h"
#include "platform/scene_file/BoundedJson.h"
#include "platform/scene_file/ContentPaths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool setUp = [] {
    eng::Log::setQuiet(true);
    // Clips a controller names are looked for in a folder of the run's own, which is empty.
    eng::ContentPaths::setRoot(fuzz::tempDir("animation"));
    return true;
  }();
  (void)setUp;
  eng::Json j;
  std::string error;
  if (!eng::BoundedJson::parse(std::string_view(reinterpret_cast<const char*>(data), size),
                               eng::BoundedJson::kContent, j, error))
    return 0;
  if (auto clip = eng::AnimationClip::fromJson(j, "animations/fuzz.clip.json", "fuzz", error))
    for (const eng::BoneCurve& bone : clip->bones)
      for (int i = -1; i <= 8; ++i) {
        const float t = clip->length * static_cast<float>(i) / 7.f;
        if (!bone.rotation.empty()) eng::AnimationClip::sampleRotation(bone.rotation, t);
        if (!bone.position.empty()) eng::AnimationClip::samplePosition(bone.position, t);
      }
  eng::AnimatorController::fromJson(j, "animations/fuzz.controller.json", "fuzz", error);
  return 0;
}
