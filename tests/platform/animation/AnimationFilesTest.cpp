// Clip and controller files: errors located by file and JSON pointer, and the real
// content (every clip parses, names only bones of the rig contract, and plays cleanly).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/scene_file/AssetLoaders.h"
#include "platform/scene_file/ContentPaths.h"
#include "tests/platform/animation/FourLeggedRig.h"
#include "tests/platform/animation/HumanoidRig.h"
#include "tests/support/TestDirs.h"
#include "tests/support/TestWorld.h"

namespace {

using testing_support::TestWorld;

// One faulty clip and the message it must give. `expected` leaves out the file name, which the
// test puts in front.
struct BadClip {
  const char* json;
  const char* expected;  // the start of the error
};

TEST(AnimationFiles, BadClipsAreReportedWithFileAndPointer) {
  // The pointers count from 0 and a key is a pair of time and value, so /bones/0/rotation/0/1 is
  // the value of the first bone's first rotation key, and a further /1 is its second number. 1e39
  // is a valid double but lies above the largest float, about 3.4e38, so it gets through the JSON
  // parser and the clip reader has to refuse it.
  const BadClip cases[] = {
      {R"({"length": 0, "bones": []})", "at /length: expected a length in seconds greater than 0"},
      {R"({"lenght": 1, "bones": []})", "at /lenght: expected one of the keys"},
      {R"({"length": 1})", "at /: expected a member \"bones\""},
      {R"({"length": 1, "bones": [{"path": "A", "rotation": [[0, [0, 0]]]}]})",
       "at /bones/0/rotation/0/1: expected an array of 3 numbers"},
      {R"({"length": 1, "bones": [{"path": "A", "position": [[0, [0, 0, 0]], [0, [1, 0, 0]]]}]})",
       "at /bones/0/position/1/0: expected a time later than the previous key's"},
      {R"({"length": 1, "bones": [{"path": "A", "rotation": [[2, [0, 0, 0]]]}]})",
       "at /bones/0/rotation/0/0: expected a time from 0 to the clip's length"},
      {R"({"length": 1, "bones": [{"path": "A", "rotation": [[0, [0, "x", 0]]]}]})",
       "at /bones/0/rotation/0/1/1: expected a number"},
      {R"({"length": 1, "bones": [{"path": "A"}, {"path": "A"}]})",
       "at /bones/1/path: expected a bone path not already listed"},
      {R"({"length": 1, "bones": [{"path": ""}]})",
       "at /bones/0/path: expected a non-empty string"},
      {R"({"name": "other", "length": 1, "bones": []})",
       "at /name: expected the file's own name \"bad\""},
      {R"({"length": 1e39, "bones": []})",
       "at /length: expected a number within the range of a float"},
      {R"({"length": 1, "bones": [{"path": "A", "position": [[0, [0, -1e300, 0]]]}]})",
       "at /bones/0/position/0/1/1: expected a number within the range of a float"},
  };
  for (const BadClip& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    // "bad" is the name the clip is expected to have, which is why the case that calls itself
    // "other" fails. The text is parsed in memory, so no file of that path is needed.
    auto clip = eng::AnimationClip::fromJson(eng::Json::parse(c.json), "animations/bad.clip.json",
                                             "bad", error);
    EXPECT_FALSE(clip);
    // rfind with position 0 returns 0 only when the error starts with the text, so the message may
    // say more after it.
    EXPECT_EQ(error.rfind(std::string("animations/bad.clip.json: ") + c.expected, 0), 0u) << error;
  }
}

// Points the content root at a fresh directory, so that a test can load files it has just written.
// The root and the loaders' cache are shared by the whole process: the old root is put back
// afterwards, and the cache is cleared on both changes so that clips from one root do not turn up
// under the other.
class AnimationFileDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testing_support::freshDir("animation-files");
    std::filesystem::create_directories(dir / "animations");
    // Must be read before setRoot replaces it, or TearDown would restore the temporary directory.
    saved = eng::ContentPaths::root();
    eng::ContentPaths::setRoot(dir);
    eng::AssetLoaders::clearCache();
  }
  void TearDown() override {
    eng::ContentPaths::setRoot(saved);
    eng::AssetLoaders::clearCache();
  }
  void write(const std::string& file, const std::string& text) {
    // The stream is a temporary, closed and flushed at the end of this statement, so a load on the
    // next line reads the complete file.
    std::ofstream(dir / "animations" / file) << text;
  }
  TestWorld world{"animation-files-world"};
  std::filesystem::path dir, saved;
};

TEST_F(AnimationFileDirTest, MalformedAndMissingFilesAreReported) {
  // The stray comma is on the third line of the text, so the error must count lines from 1.
  write("broken.clip.json", "{\n  \"length\": 1,\n  \"bones\": [,]\n}\n");
  std::string error;
  EXPECT_FALSE(eng::AnimationClip::load("broken", error));
  EXPECT_EQ(error.rfind("animations/broken.clip.json: line 3, column", 0), 0u) << error;
  EXPECT_FALSE(eng::AnimationClip::load("absent", error));
  EXPECT_EQ(error.rfind("animations/absent.clip.json: cannot be read", 0), 0u) << error;

  // Hostile files are refused where the fault is, never by a crash or a silent infinity.
  const std::pair<std::string, std::string> hostile[] = {
      {"{\"length\": 1, \"bones\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
       "animations/deep.clip.json: line 1, column 87: values nested deeper than 64 levels"},
      {"{\"length\": 1e999, \"bones\": []}",
       "animations/deep.clip.json: line 1, column 12: number overflow"},
  };
  // The outer object is level 1 and the first bracket stands at column 24, so the 64th bracket, at
  // column 24 + 63 = 87, opens level 65 and is refused. 1e999 is too large even for a double, so
  // here the parser itself reports it, at column 12 where the number starts.
  for (const auto& [text, says] : hostile) {
    write("deep.clip.json", text);
    // Both texts use the same file name, so a result kept from the first must not answer for the
    // second.
    eng::AssetLoaders::clearCache();
    EXPECT_FALSE(eng::AnimationClip::load("deep", error));
    EXPECT_EQ(error.rfind(says, 0), 0u) << error;
  }
}

TEST_F(AnimationFileDirTest, ControllerErrorsNameTheStateAndTheClipsOwnError) {
  write("wave.clip.json", R"({"length": 0.5, "loop": true, "bones": []})");
  // "wave" names no clip and takes the one with its own name, which exists. The fault is therefore
  // in the second state, index 1, and the clip's own error follows in brackets.
  write("bad1.controller.json",
        R"({"states": [{"name": "wave"}, {"name": "hop", "clip": "nosuch"}]})");
  write("bad2.controller.json", R"({"defaultState": "run", "states": [{"name": "wave"}]})");
  write(
      "good.controller.json",
      R"({"states": [{"name": "wave", "speed": 2}, {"name": "still", "clip": "wave", "loop": false}]})");
  std::string error;
  EXPECT_FALSE(eng::AnimatorController::load("bad1", error));
  EXPECT_EQ(error.rfind("animations/bad1.controller.json: at /states/1/clip: expected an existing "
                        "clip \"nosuch\" "
                        "(animations/nosuch.clip.json: cannot be read",
                        0),
            0u)
      << error;
  EXPECT_FALSE(eng::AnimatorController::load("bad2", error));
  EXPECT_EQ(error.rfind("animations/bad2.controller.json: at /defaultState: expected the name of "
                        "one of the states",
                        0),
            0u)
      << error;
  auto good = eng::AnimatorController::load("good", error);
  ASSERT_TRUE(good) << error;
  // The file gives no defaultState, so the first state is taken.
  EXPECT_EQ(good->states[good->defaultState].name, "wave");
  EXPECT_FLOAT_EQ(good->states[0].speed, 2.f);
  EXPECT_TRUE(good->states[0].loop);                      // from the clip
  EXPECT_FALSE(good->states[1].loop);                     // the state's own flag
  EXPECT_EQ(good->states[1].clip, good->states[0].clip);  // one clip, loaded once

  // A scene naming a controller that cannot load says which field and why.
  error.clear();
  // The same broken controller, now reached through a scene: the error must point to the field in
  // the scene's JSON and name the kind of asset expected there.
  bool ok = world.scenes().loadSceneFromJson(
      eng::Json::parse(R"({"scene": "S", "objects": [{"name": "M", "components": [
          {"type": "Animator", "controller": "bad2"}]}]})"),
      "fixture", &error);
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find("/objects/0/components/0/controller"), std::string::npos) << error;
  EXPECT_NE(error.find("an existing AnimatorController"), std::string::npos) << error;
}

// Each controller and the rig its models have: the moving-obstacle figures are four-legged.
struct RigOf {
  // The flag chooses both the list of bone paths and the model that gets built, so the two always
  // belong to the same rig.
  const char* controller;
  bool fourLegged;
};
const RigOf kControllers[] = {
    {"player", false}, {"villain", false}, {"enemy", false}, {"obstacle", true}};

const std::vector<std::string>& bonesOf(const RigOf& r) {
  return r.fourLegged ? animation_test::fourLeggedBonePaths() : animation_test::rigBonePaths();
}

// Curves find their bones by path, so a misspelt path would leave a bone still. Comparing whole
// paths with the rig's list names the state and the path at fault.
TEST(AnimationContent, EveryControllerLoadsAndNamesOnlyRigBones) {
  TestWorld world("animation-content");
  for (const RigOf& r : kControllers) {
    SCOPED_TRACE(r.controller);
    const auto& rig = bonesOf(r);
    std::string error;
    auto c = eng::AnimatorController::load(r.controller, error);
    ASSERT_TRUE(c) << error;
    for (const eng::AnimatorState& s : c->states)
      for (const eng::BoneCurve& b : s.clip->bones)
        EXPECT_NE(std::find(rig.begin(), rig.end(), b.path), rig.end()) << s.name << ": " << b.path;
  }
}

// Sampling keeps what slerp works out from each pair of keys; it must give slerp's own
// result to the last bit, for every curve of every clip, between keys and on them.
TEST(AnimationContent, KeptSpansSampleExactlyAsSlerp) {
  TestWorld world("animation-spans");
  int curves = 0;
  for (const auto& f :
       std::filesystem::directory_iterator(eng::ContentPaths::root() / "animations")) {
    const std::string file = f.path().filename().string();
    const std::string suffix = ".clip.json";
    // The length test comes first because the sizes are unsigned: for a shorter name the
    // subtraction would wrap round to a huge offset. It also passes over a file named just
    // ".clip.json", which would leave an empty clip name.
    if (file.size() <= suffix.size() ||
        file.compare(file.size() - suffix.size(), suffix.size(), suffix))
      continue;
    std::string error;
    auto clip = eng::AnimationClip::load(file.substr(0, file.size() - suffix.size()), error);
    ASSERT_TRUE(clip) << file << ": " << error;
    for (const eng::BoneCurve& b : clip->bones) {
      // A single key has no neighbour to interpolate towards, so it has no span to compare.
      if (b.rotation.size() < 2) continue;
      ++curves;
      // A span lies between two neighbouring keys: five keys make four spans.
      ASSERT_EQ(b.rotationSpans.size() + 1, b.rotation.size()) << file << " " << b.path;
      // 241 samples from the start to the end of the clip; for a clip of 0.6 s they lie 0.0025 s
      // apart.
      for (int i = 0; i <= 240; ++i) {
        const float t = clip->length * static_cast<float>(i) / 240.f;
        // The overload that takes the whole bone can use the kept spans. The one that takes just
        // the keys has nothing kept and works out the slerp afresh, so it serves as the reference.
        const glm::quat kept = eng::AnimationClip::sampleRotation(b, t);
        const glm::quat plain = eng::AnimationClip::sampleRotation(b.rotation, t);
        // Comparing bytes is stricter than comparing floats: it also tells 0 from -0, and there is
        // no tolerance to hide a rounding difference.
        ASSERT_EQ(std::memcmp(&kept, &plain, sizeof kept), 0)
            << file << " " << b.path << " t=" << t;
      }
    }
  }
  // Keeps the test from passing with little or nothing compared, for instance when the directory
  // holds no clips.
  EXPECT_GT(curves, 50);
}

TEST(AnimationContent, TheGamesStatesExistWithTheirClipsNamedAfterThem) {
  TestWorld world("animation-states");
  struct Need {
    const char* controller;
    std::vector<const char*> states;
  };
  // State names must match exactly, including case: the obstacle's "Run" is not the others' "run".
  const Need needs[] = {
      {"player",
       {"run", "jump", "roll", "lookAround", "hiphop", "kickFlying", "kickHurricane", "shopIdle",
        "shopSelected"}},
      {"villain", {"run", "jump", "roll"}},
      {"enemy",
       {"characterObstacleIdle", "characterObstacleReady", "close1", "close2", "hit",
        "hitBalance"}},
      {"obstacle", {"Run", "Idle_Look", "epicdance"}},
  };
  for (const Need& n : needs) {
    std::string error;
    auto c = eng::AnimatorController::load(n.controller, error);
    ASSERT_TRUE(c) << error;
    for (const char* s : n.states) {
      int i = c->findState(s);
      // findState gives a negative number for an unknown name, so this has to stop the test before
      // the number is used as an index.
      ASSERT_GE(i, 0) << n.controller << " lacks " << s;
      // The enemy and the obstacle are left out: their states may play clips with other names.
      if (std::string(n.controller) == "player" || std::string(n.controller) == "villain") {
        EXPECT_EQ(c->states[i].clip->name, s);
      }  // clip lengths are looked up by state name
    }
  }
  std::string error;
  auto player = eng::AnimatorController::load("player", error);
  // Indexes without a check of its own. That holds because the loop above has already ended the
  // test if "run" or "roll" is absent from the player.
  auto length = [&](const char* s) { return player->states[player->findState(s)].clip->length; };
  EXPECT_FLOAT_EQ(length("run"), 0.6f);
  EXPECT_FLOAT_EQ(length("roll"), 0.8f);
  EXPECT_TRUE(player->states[player->findState("run")].loop);
  EXPECT_FALSE(player->states[player->findState("roll")].loop);
}

TEST(AnimationContent, EveryStatePlaysOnTheRigAndMovesIt) {
  TestWorld world("animation-play");
  for (const RigOf& r : kControllers) {
    const char* name = r.controller;
    eng::GameObject* model =
        r.fourLegged ? animation_test::buildFourLegged(world.engine(), std::string("Model_") + name)
                     : animation_test::buildHumanoid(world.engine(), std::string("Model_") + name);
    auto* animator = model->addComponent<eng::Animator>();
    animator->loadController(name);
    ASSERT_FALSE(animator->clips().empty()) << name;
    // clips() and the controller's states are read with the same index, so entry i of one must
    // belong to entry i of the other.
    for (size_t i = 0; i < animator->clips().size(); ++i) {
      const std::string state = animator->controller->states[i].name;
      SCOPED_TRACE(std::string(name) + "/" + state);
      // Puts the bones back before `rest` is recorded. Otherwise the pose left by the previous
      // state would be the baseline, and a state resembling it could seem not to move.
      animator->rebind();
      std::vector<glm::quat> rest;
      for (const std::string& p : bonesOf(r))
        rest.push_back(model->findChild(p)->transform().localRotation());
      animator->Play(state);
      // Well inside the clip: at either end a pose may match the rest pose, and a state that does
      // not loop could be over.
      world.run(animator->clips()[i].length * 0.4);
      float moved = 0.f;
      const auto& paths = bonesOf(r);
      for (size_t b = 0; b < paths.size(); ++b) {
        glm::quat q = model->findChild(paths[b])->transform().localRotation();
        // q and -q are the same rotation, hence the absolute value. The result is 1 minus the
        // cosine of half the angle turned, so the limit of 1e-4 below corresponds to about 1.6
        // degrees. The largest turn counts, so one moving bone is enough.
        moved = std::max(moved, 1.f - std::abs(glm::dot(q, rest[b])));
      }
      EXPECT_GT(moved, 1e-4f) << "no bone turned";
      EXPECT_EQ(animator->currentState(), state);
    }
  }
  // Checked once after the loops, so a single log line mentioning the Animator from any of the
  // models fails the test.
  EXPECT_FALSE(world.log().contains("Animator"));
}

TEST(AnimationContent, AnAnimatorReadFromASceneUsesItsController) {
  TestWorld world("animation-scene");
  ASSERT_TRUE(world.loadSceneText(R"({"scene": "S", "objects": [{"name": "Villain", "components": [
      {"type": "Animator", "controller": "villain", "speed": 1.5, "applyRootMotion": false}]}]})"));
  auto* a = world.find("Villain")->getComponent<eng::Animator>();
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->hasState("roll"));
  // Nothing has called Play yet, so this is the controller's default state, entered by loading the
  // scene.
  EXPECT_EQ(a->currentState(), "run");
  EXPECT_FLOAT_EQ(a->speed, 1.5f);
  // Calls Play by its name with a string argument, without going through the component's type; the
  // result tells whether the call found its target.
  ASSERT_TRUE(eng::callOperation(world.find("Villain"), "Play", eng::Arg::ofString("jump")));
  EXPECT_EQ(a->currentState(), "jump");
}

}  // namespace
