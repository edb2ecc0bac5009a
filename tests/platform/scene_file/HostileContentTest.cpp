// Scene and template files written to hurt: nesting past any stack, numbers out of range,
// template names that climb out of the content directory, control characters in names,
// arrays and object trees of millions. Each is refused with the file and where in it,
// leaves nothing behind, and loading stays linear in what the file holds.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <functional>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene_file/ContentPaths.h"
#include "platform/scene_file/SceneReader.h"
#include "tests/platform/core/Recorder.h"
#include "tests/support/TestDirs.h"
#include "tests/support/TestWorld.h"

using testing_support::TestWorld;

namespace {

// The full length is reserved first because callers ask for up to a million copies, which would
// otherwise regrow the string again and again. With n at zero the result is empty.
std::string repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// `n` copies of `item`, comma separated.
std::string list(const std::string& item, size_t n) {
  std::string out = repeat(item + ",", n);
  // Each copy brings its own comma, so the last one is dropped: three copies of 0 give "0,0,0,"
  // and then "0,0,0". The check matters for n at zero, since pop_back on an empty string is
  // undefined.
  if (!out.empty()) out.pop_back();
  return out;
}

// Points the process-wide content root at a fresh directory for one test and puts the old root
// back afterwards. The world is a member, so it is built before the constructor body switches the
// root; the tests load only after that.
struct HostileContentTest : ::testing::Test {
  HostileContentTest() {
    Recorder::registerOnce();
    dir = testing_support::freshDir("hostile-content");
    // An ofstream does not create missing directories, and write() does not check for failure, so
    // both directories must exist before a test writes its files.
    std::filesystem::create_directories(dir / "templates" / "props");
    std::filesystem::create_directories(dir / "scenes");
    // The old root has to be read before setRoot replaces it, or the destructor would have nothing
    // to restore for later tests in the same process.
    saved = eng::ContentPaths::root();
    eng::ContentPaths::setRoot(dir);
  }
  ~HostileContentTest() override { eng::ContentPaths::setRoot(saved); }
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // next load. An existing file is truncated, which lets each case replace the scene of the one
  // before.
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
  // The error of loading scenes/T.scene.json now, or over frames as the loading screen does.
  std::string loadError(bool overFrames) {
    std::string error;
    if (!overFrames) {
      EXPECT_FALSE(world.scenes().loadScene("T", &error));
      return error;
    }
    auto op = world.scenes().loadSceneAsync("T");
    // The cap of 200 frames turns a load that never ends into a failed expectation below instead
    // of a hanging test.
    for (int i = 0; i < 200 && !op->isDone && !op->failed; ++i) world.step();
    EXPECT_TRUE(op->failed);
    return op->error;
  }
  std::filesystem::path dir, saved;
  TestWorld world{"hostile-world"};
};

struct Hostile {
  const char* what;
  std::string scene;
  std::string says;  // the whole message starts with this
};

TEST_F(HostileContentTest, IsRefusedWithTheFileAndWhereItWasWritten) {
  // This file really exists, so "props/./crate" and "props//crate" would both lead to it on disk.
  // Their refusal therefore has to come from the check of the name, not from a missing file.
  write("templates/props/crate.json", R"({"name": "Crate"})");
  // The brackets balance, so depth is the only thing to complain about. The first one is at column
  // 37, inside an object, an array and an object. Column 98 holds the 62nd bracket, which opens
  // level 3 + 62 = 65, one past the limit of 64.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // Positions are given as line and column where the text itself is refused, and as a path of keys
  // and zero-based indexes where the parsed content is. The sizes sit just past their limits where
  // that is cheap: one collider too many is refused at index 2048, and 9 << 20 characters make
  // 9437184, above 8388608.
  const Hostile cases[] = {
      {"an array nested 100,000 deep", R"({"objects": [{"name": "A", "$note": )" + deep + "}]}",
       "scenes/T.scene.json: line 1, column 98: values nested deeper than 64 levels"},
      {"a number past the double range",
       "{\"objects\": [\n  {\"name\": \"A\", \"position\": [1e999, 0, 0]}]}",
       "scenes/T.scene.json: line 2, column 30: number overflow parsing '1e999'"},
      {"a number past what a float holds", R"({"objects": [{"name": "A", "scale": 1e39}]})",
       "scenes/T.scene.json: line 1, column 37: the number 1e39 is out of range (at most 3.4e+38 "
       "in size)"},
      {"an empty template name", R"({"objects": [{"name": "A"}, {"template": ""}]})",
       "scenes/T.scene.json: at /objects/1/template: expected the name of a template file under "
       "templates/ (the name is empty: \"\")"},
      {"a template name climbing out", R"({"objects": [{"name": "A"}, {"template": "../../.."}]})",
       "scenes/T.scene.json: at /objects/1/template: expected the name of a template file under "
       "templates/ (the name has a \"..\" part: \"../../..\")"},
      {"a template name of slashes", R"({"objects": [{"name": "A"}, {"template": "////"}]})",
       "scenes/T.scene.json: at /objects/1/template: expected the name of a template file under "
       "templates/ (the name starts with a slash: \"////\")"},
      {"a template name inside a child path",
       R"({"objects": [{"name": "A", "children": [{"template": "props/./crate"}]}]})",
       "scenes/T.scene.json: at /objects/0/children/0/template: expected the name of a template "
       "file under templates/ (the name has a \".\" part"},
      {"a bad template name in a field",
       R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "other": {"template": "props//crate"}}]}]})",
       "scenes/T.scene.json: at /objects/0/components/0/other/template: expected the name of a "
       "template file under templates/ (the name has an empty part between slashes"},
      {"a NUL in a type name",
       R"({"objects": [{"name": "A", "components": [{"type": "Reco\u0000rder"}]}]})",
       "scenes/T.scene.json: at /objects/0/components/0/type: expected a registered component type "
       "(\"Reco\\u0000rder\" is unknown)"},
      {"a NUL and a line break in a key",
       "{\"objects\": [{\"name\": \"A\", \"comp\\u0000\\nonents\": []}]}",
       "scenes/T.scene.json: at /objects/0/comp\\u0000\\u000aonents: expected one of name"},
      {"an array of a million elements",
       "{\"objects\": [{\"name\": \"A\", \"$note\": [" + list("0", 1000000) + "]}]}",
       "scenes/T.scene.json: line 1, column 37: an array of more than 100000 elements"},
      {"more different template names than a file may use",
       [] {
         std::string names;
         // Names run from n0 to n4999, all different, with a comma before each but the first.
         // Indexes 0 to 4095 use up the 4096 allowed, so the error is expected at index 4096, even
         // though the names sit under a $note key.
         for (int i = 0; i < 5000; ++i)
           names += (i ? "," : "") + std::string(R"({"template": "n)") + std::to_string(i) + "\"}";
         return R"({"objects": [{"name": "A", "$note": [)" + names + "]}]}";
       }(),
       "scenes/T.scene.json: at /objects/0/$note/4096/template: expected at most 4096 different "
       "template "
       "names in one file"},
      {"more colliders than a file may build",
       R"({"objects": [{"name": "A", "components": [)" +
           list(R"({"type": "BoxCollider"})", eng::SceneReader::kMaxColliders + 1) + "]}]}",
       "scenes/T.scene.json: at /objects/0/components/2048: expected at most 2048 colliders "
       "built from one file, template copies included"},
      {"as many through template copies",
       [this] {
         // One fence holds 100 colliders. Twenty copies make 2000, and the 21st would make 2100,
         // past 2048. Object 0 is A, so that copy is at /objects/21. The template is written while
         // the table is being built, before any scene is loaded.
         write("templates/props/fence.json", R"({"name": "Fence", "components": [)" +
                                                 list(R"({"type": "BoxCollider"})", 100) + "]}");
         return R"({"objects": [{"name": "A"}, )" + list(R"({"template": "props/fence"})", 21) +
                "]}";
       }(),
       "scenes/T.scene.json: at /objects/21/template: expected at most 2048 colliders built from "
       "one file, template copies included"},
      {"a file larger than content may be",
       "{\"objects\": [{\"name\": \"A\", \"$note\": \"" + std::string(9 << 20, 'x') + "\"}]}",
       "scenes/T.scene.json: is larger than the limit of 8388608 bytes"},
  };
  // Both ways of loading must give the same message for the same file, so the whole table runs
  // twice, in one world.
  for (bool overFrames : {false, true}) {
    for (const Hostile& c : cases) {
      SCOPED_TRACE(std::string(c.what) +
                   (overFrames ? ", loaded over frames" : ", loaded at once"));
      write("scenes/T.scene.json", c.scene);
      const std::string error = loadError(overFrames);
      // Searching backwards from position 0 can match only at the very start, so this is a prefix
      // test; the message may go on after the expected part.
      EXPECT_EQ(error.rfind(c.says, 0), 0u) << error;
      EXPECT_LT(error.size(), 1000u) << "a bounded message";
      // Each scene names its first object A, so objects built before the bad part was met, and not
      // removed again, would show up here.
      EXPECT_EQ(world.find("A"), nullptr) << "a refused scene leaves nothing behind";
    }
  }
}

TEST_F(HostileContentTest, ATemplateNameFromCodeIsCheckedToo) {
  // No scene file is involved here, so the message starts with templates/ instead of a scene's
  // name and path. The list covers an empty name, climbing at the start and in the middle, leading
  // slashes and a backslash.
  for (const char* name : {"", "../../..", "////", "props/../../x", "a\\b"}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_EQ(world.scenes().templates().tryGet(name, &error), nullptr);
    EXPECT_EQ(error.rfind("templates/: no template can be named ", 0), 0u) << error;
  }
}

TEST_F(HostileContentTest, TemplatesInsideTemplatesPastTheLimitAreRefused) {
  // A chain of 40 templates, each holding an instance of the next.
  for (int i = 0; i < 40; ++i)
    write("templates/props/t" + std::to_string(i) + ".json",
          R"({"name": "T", "children": [{"template": "props/t)" + std::to_string(i + 1) + "\"}]}");
  // The chain ends in a real file, so it is finite and complete, and only its depth can be the
  // reason for refusal. With t0 as the first level, t32 is the 33rd, one more than the 32 allowed.
  write("templates/props/t40.json", R"({"name": "End"})");
  write("scenes/T.scene.json", R"({"objects": [{"name": "A"}, {"template": "props/t0"}]})");
  std::string error;
  EXPECT_FALSE(world.scenes().loadScene("T", &error));
  EXPECT_EQ(
      error.rfind("templates/props/t32.json: is reached through more than 32 templates inside "
                  "one another",
                  0),
      0u)
      << error;
  EXPECT_EQ(world.find("A"), nullptr);
}

TEST_F(HostileContentTest, ObjectTreesPastTheLimitAreRefused) {
  // A template of 1,000 objects copied 101 times is more than one file may build.
  write("templates/props/many.json",
        "{\"name\": \"Many\", \"children\": [" + list("{}", 999) + "]}");
  // Each copy builds the root and its 999 children. A and 99 copies make 99001 objects; the 100th
  // copy brings 100001, one past the limit. A is index 0, so that copy is at /objects/100, before
  // the last copy is reached.
  write("scenes/T.scene.json",
        "{\"objects\": [{\"name\": \"A\"}, " + list(R"({"template": "props/many"})", 101) + "]}");
  std::string error;
  EXPECT_FALSE(world.scenes().loadScene("T", &error));
  EXPECT_NE(
      error.find("scenes/T.scene.json: at /objects/100/template: expected at most 100000 objects "
                 "built from one file"),
      std::string::npos)
      << error;
  EXPECT_EQ(world.find("A"), nullptr);
}

TEST_F(HostileContentTest, ManyReferencesToTopLevelObjectsResolveInLinearTime) {
  // Each absolute path once looked through every top-level object by name.
  std::string objects;
  for (int i = 0; i < 50000; ++i)
    objects += R"({"name": "T)" + std::to_string(i) +
               R"(", "components": [{"type": "Recorder", "other": {"ref": "/Last/Child"}}]},)";
  // Two top-level objects share the name Last and only the second has a child, so resolving the
  // path must not stop at the first match. Both come after all the references, so a scan for each
  // one would compare about 50000 times 50001 names.
  write("scenes/T.scene.json",
        R"({"objects": [)" + objects +
            R"({"name": "Last"}, {"name": "Last", "children": [{"name": "Child"}]}]})");
  const std::clock_t start = std::clock();  // processor time: other processes do not count
  std::string error;
  // Stops the test on failure, because the lines below use the found object without checking it
  // for null.
  ASSERT_TRUE(world.scenes().loadScene("T", &error)) << error;
  const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
  Journal::lines().clear();
  EXPECT_EQ(world.find("T49999")->getComponent<Recorder>()->other.get(), world.find("Last/Child"))
      << "the first top-level object of that name holding the path";
  EXPECT_LT(seconds, 15.0);
}

TEST_F(HostileContentTest, AsManyCollidersAsAFileMayBuildLoadWithinASecond) {
  // All in one place, where the collision world's cost grows with the square of their number
  // (past the limit, 10,000 took 5 s); and apart in no spatial order, with the body last, the
  // worst case for a lookup that once walked the components of the object for each collider.
  for (const bool apart : {false, true}) {
    SCOPED_TRACE(apart ? "apart" : "in one place");
    const size_t n = eng::SceneReader::kMaxColliders;
    std::string colliders;
    // Evaluated left to right as ((i * 7919) % n) * 3. As 7919 is odd and n is 2048, they share no
    // factor and every index gets its own slot: 1 goes to 1775 * 3 = 5325 and 2 to 1502 * 3 =
    // 4506. A limit divisible by 7919 would put colliders on top of each other.
    for (size_t i = 0; i < n; ++i)
      colliders += (i ? "," : "") + std::string(R"({"type": "BoxCollider", "center": [)") +
                   std::to_string(apart ? i * 7919 % n * 3 : 0) + ", 0, 0]}";
    // Exactly the limit must load; the refusal table covers one more than that.
    write("scenes/T.scene.json", R"({"objects": [{"name": "A", "components": [)" + colliders +
                                     R"(, {"type": "Rigidbody"}]}]})");
    const std::clock_t start = std::clock();  // processor time: other processes do not count
    std::string error;
    ASSERT_TRUE(world.scenes().loadScene("T", &error)) << error;
    // The first frame is part of the measured time, so the cost of stepping the new colliders
    // counts as well as that of reading them.
    world.step();
    const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
    std::vector<eng::BoxCollider*> found;
    world.find("A")->getComponents(found);
    EXPECT_EQ(found.size(), n);
    // Both rounds use one world, so n and not 2n in the second round also shows that the first
    // scene's colliders are gone.
    EXPECT_EQ(eng::PhysicsSystem::of(world.engine()).activeColliderCount(), n);
    std::printf("%zu colliders %s: %.2f s\n", n, apart ? "apart" : "in one place", seconds);
    // Here 0.1 s in one place (0.6 s under node), a few hundredths apart; twice the second for
    // slower machines.
    EXPECT_LT(seconds, 2.0);
  }
}

}  // namespace
