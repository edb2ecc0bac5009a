// Scene and template files: building objects, references, instances, and the
// errors for bad content (file, JSON pointer and what was expected).
#include <gtest/gtest.h>

#include <fstream>

#include "platform/scene_file/ContentPaths.h"
#include "tests/platform/core/Recorder.h"
#include "tests/support/TestDirs.h"
#include "tests/support/TestWorld.h"

using testing_support::TestWorld;

namespace {

// Gives each test a content folder of its own and points the process-wide content root at it. The
// old root is kept and put back in the destructor, or later tests would read their content from
// this folder.
struct SceneFileTest : ::testing::Test {
  SceneFileTest() {
    Recorder::registerOnce();
    Journal::lines().clear();
    dir = testing_support::freshDir("content");
    std::filesystem::create_directories(dir / "templates" / "props");
    std::filesystem::create_directories(dir / "scenes");
    saved = eng::ContentPaths::root();
    eng::ContentPaths::setRoot(dir);
  }
  ~SceneFileTest() override { eng::ContentPaths::setRoot(saved); }
  // The temporary stream is closed at the end of the statement, so the text is on disk before a
  // loader opens it. The folder must already exist, because opening a stream doesn't create one.
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
  // Writes the text as scene T, expects the load to be refused and hands back the message. It uses
  // EXPECT because gtest's ASSERT macros can't be used in a function that returns a value.
  std::string loadError(const std::string& sceneText) {
    write("scenes/T.scene.json", sceneText);
    std::string error;
    EXPECT_FALSE(world.scenes().loadScene("T", &error));
    return error;
  }
  std::filesystem::path dir, saved;
  TestWorld world{"scenefile"};
};

TEST_F(SceneFileTest, BuildsObjectsComponentsAndReferences) {
  // A path in a template starts at the template's own root, so "/lid" means the crate's child
  // wherever the crate is placed.
  write("templates/props/crate.json",
        R"({"name": "Crate", "components": [{"type": "Recorder", "label": "crate",
      "other": {"ref": "/lid"}}], "children": [{"name": "lid", "position": [0, 1, 0]}]})");
  // A names /B/C and /B before B has been read, so references can be resolved only after the
  // objects exist. The override key is the component type, a dot and the field.
  write("scenes/T.scene.json", R"({"scene": "T", "objects": [
      {"name": "A", "position": [1, 2, 3], "rotation": [0, 90, 0], "components": [
         {"type": "Recorder", "label": "a", "counter": 4, "other": {"ref": "/B/C"}, "peer": {"ref": "/B"}}]},
      {"name": "B", "components": [{"type": "Recorder", "label": "b"}], "children": [{"name": "C", "tag": "ground"}]},
      {"template": "props/crate", "name": "MyCrate", "position": [5, 0, 0], "overrides": {"Recorder.counter": 9}}
  ]})");
  std::string error;
  ASSERT_TRUE(world.scenes().loadScene("T", &error)) << error;
  eng::GameObject* a = world.find("A");
  ASSERT_NE(a, nullptr);
  auto* ra = a->getComponent<Recorder>();
  EXPECT_EQ(ra->counter, 4);
  EXPECT_EQ(ra->other.get(), world.find("B/C"));
  // The file names just the object /B; since the field is a Ref to a Recorder, it resolves to that
  // object's Recorder component.
  EXPECT_EQ(ra->peer.get(), world.find("B")->getComponent<Recorder>());
  EXPECT_EQ(world.find("B/C")->tag(), "ground");
  eng::GameObject* crate = world.find("MyCrate");
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->getComponent<Recorder>()->counter, 9);
  // The reference leads to this instance's lid although the crate was renamed MyCrate in the
  // scene.
  EXPECT_EQ(crate->getComponent<Recorder>()->other.get(), crate->findChild("lid"));
  EXPECT_FLOAT_EQ(crate->transform().position().x, 5.f);
}

// One refused scene. The file, pointer and expected texts are fragments that must each occur
// somewhere in the message, so its wording around them may change.
struct BadCase {
  const char* what;
  const char* scene;
  const char* file;
  const char* pointer;
  const char* expected;
};

TEST_F(SceneFileTest, BadContentIsLocatedByFilePointerAndExpectation) {
  // A template with text where an integer belongs. Its error must name the template file and a
  // pointer inside it, not the place in the scene that uses it.
  write("templates/props/broken.json",
        R"({"name": "X", "components": [{"type": "Recorder", "counter": "many"}]})");
  // Pointers count from zero through the JSON: /objects/0/components/0/counter is the counter of
  // the first component of the first object. The value 1.5 there is refused, not rounded to an
  // integer.
  const BadCase cases[] = {
      {"malformed JSON", R"({"scene": "T", "objects": [ {"name": "A",, } ]})",
       "scenes/T.scene.json", "line 1", "malformed JSON"},
      {"unknown component", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "scenes/T.scene.json", "/objects/0/components/0/type", "registered component type"},
      {"unknown field",
       R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "colour": 1}]}]})",
       "scenes/T.scene.json", "/objects/0/components/0/colour", "a field of Recorder"},
      {"wrong type",
       R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "counter": 1.5}]}]})",
       "scenes/T.scene.json", "/objects/0/components/0/counter", "an integer"},
      {"bad reference",
       R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "other": {"ref": "/Nope"}}]}]})",
       "scenes/T.scene.json", "/objects/0/components/0/other", "existing object"},
      {"reference to the wrong kind",
       R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "peer": {"ref": "/B"}}]}, {"name": "B"}]})",
       "scenes/T.scene.json", "/objects/0/components/0/peer", "Recorder component"},
      {"missing template", R"({"objects": [{"template": "props/none"}]})",
       "templates/props/none.json", "", "cannot be read"},
      {"bad template content", R"({"objects": [{"template": "props/broken"}]})",
       "templates/props/broken.json", "/components/0/counter", "an integer"},
      {"unknown node key", R"({"objects": [{"name": "A", "compnents": []}]})",
       "scenes/T.scene.json", "/objects/0/compnents", "one of name"},
      {"a condition that is not a name",
       R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "events": [{"target": "/A", "call": "ping", "if": 1}]}]}]})",
       "scenes/T.scene.json", "/objects/0/components/0/events/0/if", "a query of the target"},
      {"a condition with a path and no query",
       R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "events": [{"target": "/A", "call": "ping", "if": "/A:"}]}]}]})",
       "scenes/T.scene.json", "/objects/0/components/0/events/0/if", "a query of the target"},
      {"a condition on a missing object",
       R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "events": [{"target": "/A", "call": "ping", "if": "/Nope:isPositive"}]}]}]})",
       "scenes/T.scene.json", "/objects/0/components/0/events/0/if", "existing object"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one world and overwrite the same scene file, so anything a refused scene
    // left behind would also show up in the cases after it.
    std::string error = loadError(c.scene);
    EXPECT_NE(error.find(c.file), std::string::npos) << error;
    EXPECT_NE(error.find(c.pointer), std::string::npos) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_EQ(world.find("A"), nullptr) << "a refused scene leaves nothing behind";
  }
}

TEST_F(SceneFileTest, EventEntriesRunOnlyWhenTheirConditionHolds) {
  // Traced with Yes at 1 and No at 0: the first entry pings yes, the second is skipped, and the
  // third pings no and raises it to 1. The fourth asks Yes and pings no again, the fifth is
  // skipped because No is now positive, and the sixth names a query that doesn't exist. A
  // condition without a path is asked of the entry's target.
  write("scenes/T.scene.json", R"({"objects": [
      {"name": "A", "components": [{"type": "Recorder", "label": "a", "events": [
         {"target": "/Yes", "call": "ping", "if": "isPositive"},
         {"target": "/No", "call": "ping", "if": "isPositive"},
         {"target": "/No", "call": "ping", "if": "!isPositive"},
         {"target": "/No", "call": "ping", "if": "/Yes:isPositive"},
         {"target": "/Yes", "call": "ping", "if": "!/No:isPositive"},
         {"target": "/Yes", "call": "ping", "if": "noSuchQuery"}]}]},
      {"name": "Yes", "components": [{"type": "Recorder", "label": "yes", "counter": 1}]},
      {"name": "No", "components": [{"type": "Recorder", "label": "no", "counter": 0}]}]})");
  std::string error;
  ASSERT_TRUE(world.scenes().loadScene("T", &error)) << error;
  // Loading the scene already ran hooks that wrote lines; they have to go before the event fires.
  Journal::lines().clear();
  world.find("A")->getComponent<Recorder>()->fire();
  // Asked when each entry comes up: the first ping of "no" makes its own query true for the
  // entries after it.
  const std::vector<std::string> expected = {"yes.ping", "no.ping", "no.ping"};
  EXPECT_EQ(Journal::lines(), expected);
  // An unknown query name lets the scene load and shows up only when the entry is reached, unlike
  // a condition whose object is missing, which refuses the scene.
  EXPECT_TRUE(world.log().contains("no condition 'noSuchQuery' on object 'Yes'"))
      << "logged and skipped";
}

TEST_F(SceneFileTest, AsyncLoadReportsProgressAcrossFramesThenActivates) {
  write("templates/props/crate.json",
        R"({"name": "Crate", "components": [{"type": "Recorder", "label": "crate"}]})");
  write("scenes/T.scene.json",
        R"({"scene": "T", "objects": [{"name": "A"}, {"template": "props/crate"},
      {"name": "B", "components": [{"type": "Recorder", "label": "b"}]}]})");
  eng::SceneLoadBudget oneStepAFrame;
  // The smallest budget spreads the work as thinly as it goes, so progress can be watched over
  // several frames.
  oneStepAFrame.objects = 1;
  world.scenes().setLoadBudget(oneStepAFrame);
  auto op = world.scenes().loadSceneAsync("T");
  std::vector<float> seen;
  // The limit of 20 frames makes a load that never finishes fail the test instead of hanging it.
  for (int i = 0; i < 20 && !op->isDone; ++i) {
    world.step();
    seen.push_back(op->progress);
  }
  ASSERT_TRUE(op->isDone);
  EXPECT_GE(seen.size(), 4u) << "the work is spread over frames";
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // The next to last reading is from the frame before the scene came in; progress may not pass 0.9
  // until activation.
  EXPECT_LE(seen[seen.size() - 2], 0.9f);
  EXPECT_FLOAT_EQ(op->progress, 1.f);
  EXPECT_NE(world.find("B"), nullptr);
  EXPECT_EQ(world.scenes().activeSceneName(), "T");
}

// A scene of twelve steps of work: reading the file, four templates, six top-level objects
// and resolving the references; then bringing it in.
struct AsyncBudgetCase {
  const char* what;
  // Time allowed per frame; the cases that limit by object count set it to 0.
  double seconds;
  // Steps allowed per frame; the cases that limit by time set it to 0.
  int objects;
  double clockStep;  // seconds the fake clock moves at each reading; 0 reads the steady clock
  int frames;        // frames until the scene is in
};

TEST_F(SceneFileTest,
       AsyncLoadDoesAsMuchAFrameAsTheBudgetAllowsAndBringsTheSceneInOnAFrameOfItsOwn) {
  std::string objects;
  // Each pass adds an entry ending in a comma, which stays valid JSON because A and B follow. Four
  // template entries and these two make the six top-level objects.
  for (int i = 0; i < 4; ++i) {
    write("templates/props/t" + std::to_string(i) + ".json",
          R"({"name": "T)" + std::to_string(i) + R"(", "components": [{"type": "Recorder"}]})");
    objects += R"({"template": "props/t)" + std::to_string(i) + R"("}, )";
  }
  write("scenes/T.scene.json",
        R"({"scene": "T", "objects": [)" + objects +
            R"({"name": "A", "components": [{"type": "Recorder", "peer": {"ref": "/B"}}]},
      {"name": "B", "components": [{"type": "Recorder"}]}]})");
  // Twelve steps at one a frame take 12 frames, plus one to bring the scene in: 13. At 4 ms a
  // step, 10 ms is passed on the third step (12 ms), so the work takes 4 frames and the whole load
  // 5. A step of 11 ms is over the budget by itself, yet one is still done each frame, which gives
  // 13 again.
  const AsyncBudgetCase cases[] = {
      {"one object a frame is one step a frame", 0, 1, 0, 13},
      {"10 ms a frame, steps of 4 ms: three steps a frame", 0.010, 0, 0.004, 5},
      {"10 ms a frame, steps of 11 ms: one step a frame", 0.010, 0, 0.011, 13},
      {"a budget larger than the work: all of it, then the scene", 10.0, 0, 0, 2},
      {"more objects than the scene has: all of it, then the scene", 0, 1000, 0, 2},
  };
  for (const AsyncBudgetCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh old scene for each case; it replaces the T loaded by the case before and provides
    // the object that must last until the switch.
    world.loadSceneText(R"({"objects": [{"name": "Before"}]})");
    eng::SceneLoadBudget budget;
    budget.seconds = c.seconds;
    budget.objects = c.objects;
    double fake = 0;
    // The clock moves only when it is read, so the number of steps per frame doesn't depend on the
    // speed of the machine.
    if (c.clockStep > 0) budget.clock = [&fake, &c] { return fake += c.clockStep; };
    world.scenes().setLoadBudget(budget);
    auto op = world.scenes().loadSceneAsync("T");
    std::vector<float> seen;
    // The cap lies well above the 13 frames of the slowest case and ends the loop if the load
    // stalls.
    while (!op->isDone && seen.size() < 30) {
      world.step();
      seen.push_back(op->progress);
      if (!op->isDone) {
        EXPECT_NE(world.find("Before"), nullptr)
            << "the old scene stays until the new one comes in";
      }
    }
    ASSERT_TRUE(op->isDone);
    EXPECT_EQ(static_cast<int>(seen.size()), c.frames);
    ASSERT_GE(seen.size(), 2u) << "the scene came in with the work";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_FLOAT_EQ(seen[seen.size() - 2], 0.9f) << "all the work is done the frame before";
    EXPECT_EQ(world.find("Before"), nullptr);
    ASSERT_NE(world.find("A"), nullptr);
    // A refers forward to B, so this also shows that the reference step was finished before the
    // scene came in.
    EXPECT_EQ(world.find("A")->getComponent<Recorder>()->peer.get(),
              world.find("B")->getComponent<Recorder>());
  }
}

TEST_F(SceneFileTest, AsyncLoadHeldBeforeActivationWaitsAtNineTenths) {
  write("scenes/T.scene.json", R"({"scene": "T", "objects": [{"name": "A"}, {"name": "B"}]})");
  eng::SceneLoadBudget budget;
  budget.seconds = 10.0;
  world.scenes().setLoadBudget(budget);
  auto op = world.scenes().loadSceneAsync("T");
  op->allowSceneActivation = false;
  // The 10 second budget covers this small scene's work at once, so the remaining frames pass with
  // the load held by the flag alone.
  world.step(5);
  EXPECT_FALSE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_EQ(world.find("A"), nullptr);
  op->allowSceneActivation = true;
  // One frame is enough after the release, because nothing but activation is left.
  world.step();
  EXPECT_TRUE(op->isDone);
  EXPECT_NE(world.find("A"), nullptr);
}

}  // namespace
