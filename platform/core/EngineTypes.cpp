#include "platform/core/EngineTypes.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

void registerEngineTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  [[maybe_unused]] Registry& r = Registry::instance();
  // One line per engine component type, grouped by folder.
  registerAudioAssets();
  r.add<AudioSource>("AudioSource");
}

}  // namespace eng
