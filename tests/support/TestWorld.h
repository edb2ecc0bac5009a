#pragma once
// A small world for tests: an engine with every type registered, a scene manager,
// saved values in a fresh temporary directory, a seeded random source and a
// captured log. Load a fixture scene (JSON text or a file) and step frames.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineServices.h"
#include "platform/log/Log.h"
#include "platform/scene_file/SceneManager.h"
#include "platform/tween/TweenSystem.h"

namespace eng {
class InputSystem;
class EngineServices;
class UiSystem;
}  // namespace eng

namespace testing_support {

class TestWorld {
 public:
  explicit TestWorld(const std::string& name = "world", uint32_t seed = 1);
  ~TestWorld();

  eng::Engine& engine() { return *engine_; }
  eng::SceneManager& scenes() { return *scenes_; }
  eng::LogCapture& log() { return log_; }
  // Sound runs on a headless device that advances with game time.
  eng::AudioSystem& audio() { return services_->audio(); }
  eng::HeadlessAudioDevice& audioDevice() {
    return static_cast<eng::HeadlessAudioDevice&>(services_->audio().device());
  }
  const std::filesystem::path& dataDir() const { return dataDir_; }

  // Loads a scene from JSON text; fails the test with the reader's message on bad content.
  bool loadSceneText(const std::string& json);
  // Loads content/scenes/<name>.scene.json (the real content) or tests/fixtures/<name>.scene.json.
  bool loadScene(const std::string& name);
  // Steps n frames of dt seconds (1/60 by default).
  void step(int frames = 1, double dt = 1.0 / 60.0);
  // Steps until `seconds` of game time have passed.
  void run(double seconds, double dt = 1.0 / 60.0);
  eng::GameObject* find(const std::string& path) { return engine_->findPath(path); }

  // Input and interface, as the application wires them: events go to the input system and take
  // effect at the next frame's latch. Pointer positions are window pixels from the top-left with
  // y down, as the window reports them (gameplay reads them back through eng::Input with y up).
  eng::InputSystem& input() { return services_->input(); }
  eng::UiSystem& ui() { return services_->ui(); }
  eng::EngineServices& services() { return *services_; }
  // Sets the window size in pixels (1080 x 1920 until set).
  void setScreenSize(int width, int height);
  void pressPointer(float x, float y);
  void movePointer(float x, float y);
  void releasePointer(float x, float y);
  // Keys by SDL name ("W", "Up", "Escape", "Left Ctrl").
  void pressKey(const std::string& sdlName);
  void releaseKey(const std::string& sdlName);

 private:
  std::filesystem::path dataDir_;
  eng::LogCapture log_;
  std::unique_ptr<eng::Engine> engine_;
  std::unique_ptr<eng::SceneManager> scenes_;
  std::unique_ptr<eng::EngineServices> services_;
};

}  // namespace testing_support
