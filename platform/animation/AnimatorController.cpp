/*
 * Reads animator controllers from JSON and registers the loaders that supply clips and controllers
 * by asset name. A controller's clips are fetched through AssetLoaders while it is being read, so
 * registerAnimationAssets has to run first. A controller that passes the checks shares ownership
 * of its clips, has at least one state and holds a valid default index.
 */
#include "platform/animation/AnimatorController.h"

#include "platform/animation/ClipJsonReader.h"
#include "platform/scene_file/AssetLoaders.h"
#include "platform/scene_file/ContentError.h"
#include "platform/scene_file/ContentPaths.h"
#include "platform/scene_file/SceneReader.h"

namespace eng {

namespace {

std::shared_ptr<const AnimatorController> readController(ClipJsonReader& r, const Json& j,
                                                         const std::string& name) {
  if (!j.is_object()) r.fail("an object with \"states\" and \"defaultState\"");
  r.checkKeys(j, {"defaultState", "states"});
  auto c = std::make_shared<AnimatorController>();
  c->name = name;
  if (!j.contains("states")) r.fail("a member \"states\"");
  const Json& states = j["states"];
  r.push("states");
  if (!states.is_array() || states.empty()) r.fail("a non-empty array of states");
  for (size_t i = 0; i < states.size(); ++i) {
    r.push(std::to_string(i));
    const Json& s = states[i];
    if (!s.is_object())
      r.fail("a state {\"name\": ..., \"clip\": ..., \"speed\": ..., \"loop\": ...}");
    r.checkKeys(s, {"name", "clip", "speed", "loop"});
    AnimatorState state;
    state.name = r.string(s, "name", "", true);
    // The state is added only at the end of the loop, so this compares it with earlier ones. Names
    // must be unique because findState returns the first match, and a second state of that name
    // could not be reached.
    if (c->findState(state.name) >= 0) {
      r.push("name");
      r.fail("a state name not already used in this controller");
    }
    // The clip defaults to the state's name, so a state "run" without a clip member uses the clip
    // "run".
    std::string clipName = r.string(s, "clip", state.name, false);
    std::string error;
    auto asset = AssetLoaders::load(AssetKind<AnimationClip>::name, clipName, error);
    if (!asset) {
      // The error points at the clip member only if it was written; otherwise it points at the
      // state itself.
      if (s.contains("clip")) r.push("clip");
      r.fail("an existing clip \"" + clipName + "\" (" + error + ")");
    }
    state.clip = std::static_pointer_cast<const AnimationClip>(asset);
    state.speed = r.number(s, "speed", 1.f, false);
    // The clip's own setting is the default, so the clip has to be loaded by now. Playback reads
    // the state's flag, which lets two states use one clip with different looping.
    state.loop = r.boolean(s, "loop", state.clip->loop);
    c->states.push_back(std::move(state));
    r.pop();
  }
  r.pop();
  // The first state is the default when none is named; the check for an empty array above is what
  // makes front valid.
  std::string def = r.string(j, "defaultState", c->states.front().name, false);
  c->defaultState = c->findState(def);
  if (c->defaultState < 0) {
    r.push("defaultState");
    r.fail("the name of one of the states");
  }
  return c;
}

}  // namespace

// Compares names in order and gives the index, or -1 if none matches. The animator keeps its
// per-state data under the same index.
int AnimatorController::findState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<const AnimatorController> AnimatorController::fromJson(const Json& j,
                                                                       const std::string& file,
                                                                       const std::string& name,
                                                                       std::string& error) {
  return readAnimationJson<AnimatorController>(
      j, file, error,
      [&](ClipJsonReader& r, const Json& json) { return readController(r, json, name); });
}

std::shared_ptr<const AnimatorController> AnimatorController::load(const std::string& name,
                                                                   std::string& error) {
  return loadAnimationFile<AnimatorController>(
      "animations/" + name + ".controller.json", error,
      [&](ClipJsonReader& r, const Json& json) { return readController(r, json, name); });
}

// The kind names used here have to match those passed to AssetLoaders::load, because callers cast
// the untyped result back to the type belonging to that kind.
void registerAnimationAssets() {
  AssetLoaders::add(AssetKind<AnimationClip>::name,
                    [](const std::string& name, std::string& error) -> std::shared_ptr<const void> {
                      return AnimationClip::load(name, error);
                    });
  AssetLoaders::add(AssetKind<AnimatorController>::name,
                    [](const std::string& name, std::string& error) -> std::shared_ptr<const void> {
                      return AnimatorController::load(name, error);
                    });
}

}  // namespace eng
