// The scene and template reader: any bytes as a scene file and as a template file (of a
// content folder of the fuzz run's own), loaded into an engine with every engine type
// registered. Every fault must come back as a message, never a crash.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzTempDir.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineTypes.h"
#include "platform/log/Log.h"
#include "platform/scene_file/ContentPaths.h"
#include "platform/scene_file/SceneManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool setUp = [] {
    eng::Log::setQuiet(true);
    eng::registerEngineTypes();
    return true;
  }();
  (void)setUp;
  const std::filesystem::path& root = fuzz::tempDir("scene");
  fuzz::empty(root);
  fuzz::write(root / "scenes" / "fuzz.scene.json", data, size);
  fuzz::write(root / "templates" / "fuzz" / "input.json", data, size);
  eng::ContentPaths::setRoot(root);
  eng::Engine engine;
  eng::SceneManager scenes(engine);
  std::string error;
  scenes.loadScene("fuzz", &error);
  scenes.templates().tryGet("fuzz/input", &error);
  engine.frame(1.0 / 60);
  return 0;
}
