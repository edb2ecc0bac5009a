/*
 * Builds an engine with its scene manager and services around process-wide state: saved values,
 * the random source, shader globals and the log's quiet flag. The constructor resets that state so
 * one test does not inherit another's. Tests then load a scene, push input events and advance
 * frames, which is when the engine acts on them.
 */
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include "game_flow/GameTypes.h"
#include "platform/core/EngineServices.h"
#include "platform/core/EngineTypes.h"
#include "platform/core/ShaderGlobals.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/Prefs.h"
#include "platform/random/Random.h"
#include "platform/scene_file/ContentPaths.h"
#include "platform/scene_file/SceneReader.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/TestDirs.h"

namespace testing_support {

TestWorld::TestWorld(const std::string& name, uint32_t seed) {
  eng::Log::setQuiet(true);
  eng::registerEngineTypes();
  game::registerGameTypes();
  dataDir_ = freshDir(name);
  eng::Prefs::open(dataDir_);
  eng::Random::seed(seed);
  eng::ShaderGlobals::clear();
  engine_ = std::make_unique<eng::Engine>();
  scenes_ = std::make_unique<eng::SceneManager>(*engine_);
  services_ = std::make_unique<eng::EngineServices>(*engine_);
}

// The scene manager and services were built on a reference to the engine, so they go first. Saved
// values stay open until all three are gone.
TestWorld::~TestWorld() {
  scenes_.reset();
  services_.reset();
  engine_.reset();
  eng::Prefs::close();
  eng::Log::setQuiet(false);
}

bool TestWorld::loadSceneText(const std::string& json) {
  std::string error;
  // The false turns parse exceptions off, so bad text comes back as a discarded value.
  eng::Json j = eng::Json::parse(json, nullptr, false);
  if (j.is_discarded()) {
    ADD_FAILURE() << "fixture JSON does not parse";
    return false;
  }
  bool ok = scenes_->loadSceneFromJson(j, "fixture", &error);
  if (!ok) ADD_FAILURE() << error;
  return ok;
}

bool TestWorld::loadScene(const std::string& name) {
  std::string error;
  bool ok = scenes_->loadScene(name, &error);
  // ADD_FAILURE records the failure without stopping the test, so callers must check the result.
  if (!ok) ADD_FAILURE() << error;
  return ok;
}

void TestWorld::step(int frames, double dt) {
  for (int i = 0; i < frames; ++i) engine_->frame(dt);
}

void TestWorld::run(double seconds, double dt) {
  // The small slack absorbs rounding in the summed frame times: run(0.3) at 1/60 takes 18 frames,
  // where an exact comparison could add a 19th.
  double end = engine_->timeState().time + seconds - 1e-9;
  while (engine_->timeState().time < end) engine_->frame(dt);
}

void TestWorld::setScreenSize(int width, int height) { input().setScreenSize(width, height); }

namespace {
eng::AppEvent pointerEvent(eng::AppEventKind kind, float x, float y) {
  eng::AppEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  return e;
}
eng::AppEvent keyEvent(eng::AppEventKind kind, const std::string& name) {
  eng::AppEvent e;
  e.kind = kind;
  e.key = name;
  return e;
}
}  // namespace

void TestWorld::pressPointer(float x, float y) {
  input().push(pointerEvent(eng::AppEventKind::PointerDown, x, y));
}

void TestWorld::movePointer(float x, float y) {
  input().push(pointerEvent(eng::AppEventKind::PointerMove, x, y));
}

void TestWorld::releasePointer(float x, float y) {
  input().push(pointerEvent(eng::AppEventKind::PointerUp, x, y));
}

void TestWorld::pressKey(const std::string& sdlName) {
  input().push(keyEvent(eng::AppEventKind::KeyDown, sdlName));
}

void TestWorld::releaseKey(const std::string& sdlName) {
  input().push(keyEvent(eng::AppEventKind::KeyUp, sdlName));
}

}  // namespace testing_support
