// Objects, transforms, activation, handles, hook lists and template copies.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <glm/gtc/epsilon.hpp>
#include <string>

#include "platform/core/Engine.h"
#include "tests/platform/core/Recorder.h"
#include "tests/support/TestWorld.h"

using testing_support::TestWorld;

namespace {

// The world member is built before the constructor body runs, so registration and the journal
// clear come after the world exists. The journal is one list for the whole process; without the
// clear, a test would read hook lines left by the test before it.
struct ObjectTest : ::testing::Test {
  ObjectTest() {
    Recorder::registerOnce();
    Quiet::registerOnce();
    Journal::lines().clear();
  }
  TestWorld world{"objects"};
  eng::Engine& e() { return world.engine(); }
};

// Compares each axis on its own with an absolute tolerance of 1e-4, so it suits values of ordinary
// size and not exact checks.
bool near(const glm::vec3& a, const glm::vec3& b) {
  return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

TEST_F(ObjectTest, WorldAndLocalPosesFollowTheParentChain) {
  eng::GameObject* a = e().createObject("a");
  eng::GameObject* b = e().createObject("b", a);
  a->transform().setLocalPosition({10, 0, 0});
  a->transform().setLocalRotation(eng::yawDegrees(90));  // +z turns towards +x
  a->transform().setLocalScale({2, 2, 2});
  b->transform().setLocalPosition({0, 0, 1});
  // Scale, then rotation, then translation: b's local (0, 0, 1) is doubled to (0, 0, 2), the yaw
  // turns it to (2, 0, 0), and a's position brings it to (12, 0, 0).
  EXPECT_TRUE(near(b->transform().position(), {12, 0, 0}));
  b->transform().setPosition({10, 5, 0});
  // Setting a world position runs the chain backwards: (10, 5, 0) less a's (10, 0, 0) is (0, 5,
  // 0), the yaw leaves y alone, and dividing by the scale of 2 gives 2.5.
  EXPECT_TRUE(near(b->transform().localPosition(), {0, 2.5f, 0}));
  // Re-parenting keeps the world pose unless told otherwise.
  b->transform().setParent(nullptr, true);
  EXPECT_TRUE(near(b->transform().position(), {10, 5, 0}));
  // b never had a scale of its own set, so once the parent is gone its local scale must have taken
  // over the parent's 2.
  EXPECT_TRUE(near(b->transform().lossyScale(), {2, 2, 2}));
}

// Positions and rotations are kept apart from the world matrix; read alone they must be the
// matrix's own to the bit (signed zeros included), and a stamp recorded after reading one must
// still move when an ancestor does.
TEST_F(ObjectTest, WorldPositionAndRotationReadAloneMatchTheMatrixBitForBit) {
  eng::GameObject* chain[4];
  for (int i = 0; i < 4; ++i)
    chain[i] = e().createObject("n" + std::to_string(i), i ? chain[i - 1] : nullptr);
  // A fixed seed repeats the same sequence with the same C library, so a failing trial number can
  // be reproduced.
  std::srand(7);
  // One draw in eight gives 0, one gives -0, and the rest fall between -scale and +scale. The two
  // zeros compare equal as floats but differ in their bits, which is what memcmp looks at.
  auto value = [](float scale) {
    const int pick = std::rand() % 8;
    if (pick == 0) return 0.f;
    if (pick == 1) return -0.f;
    return scale * (static_cast<float>(std::rand()) / RAND_MAX * 2.f - 1.f);
  };
  for (int trial = 0; trial < 300; ++trial) {
    for (eng::GameObject* o : chain) {
      eng::Transform& t = o->transform();
      t.setLocalPosition({value(5000), value(1000), value(9000)});
      // The quaternions are deliberately left unnormalised, and scales may hold zeros, so the bit
      // match has to hold for degenerate poses too.
      t.setLocalRotation(glm::quat(value(1), value(1), value(1), value(1)));
      t.setLocalScale({value(3), value(3), value(3)});
    }
    for (int i = 0; i < 4; ++i) {
      const eng::Transform& t = chain[i]->transform();
      // Position and rotation are read before localToWorld() is asked for on this node, so they
      // can't simply come from a matrix this loop has just had rebuilt.
      const glm::vec3 alone = t.position();
      const glm::quat rotation = t.rotation();
      const glm::vec3 whole(t.localToWorld()[3]);
      ASSERT_EQ(std::memcmp(&alone, &whole, sizeof alone), 0) << "trial " << trial << " node " << i;
      // Floating-point quaternion products are not associative to the bit, so the expected value
      // must be multiplied in this order; grouping from the leaf upwards could differ in the last
      // digits.
      glm::quat chained = chain[0]->transform().localRotation();  // from the root down
      for (int k = 1; k <= i; ++k) chained = chained * chain[k]->transform().localRotation();
      ASSERT_EQ(std::memcmp(&rotation, &chained, sizeof rotation), 0) << "trial " << trial;
    }
  }
  eng::Transform& leaf = chain[3]->transform();
  leaf.setLocalRotation(eng::yawDegrees(30));  // stale again, then only its position read
  (void)leaf.position();
  // Only the position has been brought up to date here, not the whole matrix. The root's move must
  // still reach the leaf's stamp, or a reader that caches by stamp would keep an outdated pose.
  const uint32_t seen = leaf.changeStamp();
  chain[0]->transform().setLocalPosition({1, 2, 3});
  EXPECT_NE(leaf.changeStamp(), seen);
}

TEST_F(ObjectTest, FindByNameSeesActiveObjectsAndPathsSeeAll) {
  eng::GameObject* root = e().createObject("Root");
  eng::GameObject* mid = e().createObject("Mid", root);
  eng::GameObject* leaf = e().createObject("Leaf", mid);
  EXPECT_EQ(e().find("Leaf"), leaf);
  EXPECT_EQ(root->findChild("Mid/Leaf"), leaf);
  EXPECT_EQ(e().findPath("Root/Mid/Leaf"), leaf);
  // Only mid's own flag changes. The leaf keeps its flag set but counts as inactive through its
  // parent, which is why activeSelf and activeInHierarchy differ below.
  mid->setActive(false);
  EXPECT_EQ(e().find("Leaf"), nullptr) << "find by name skips inactive objects";
  EXPECT_EQ(root->findChild("Mid/Leaf"), leaf) << "paths reach inactive children";
  EXPECT_FALSE(leaf->activeInHierarchy());
  EXPECT_TRUE(leaf->activeSelf());
}

TEST_F(ObjectTest, DeactivatingAParentDisablesChildrenAndReactivatingEnablesThem) {
  eng::GameObject* root = e().createObject("p");
  eng::GameObject* child = e().createObject("c", root);
  auto* r = child->addComponent<Recorder>();
  r->label = "c";
  // The first frame gets the one-time hooks out of the way; clearing the journal afterwards leaves
  // just the lines caused by the two switches.
  world.step();
  Journal::lines().clear();
  root->setActive(false);
  world.step(1, 0.001);
  root->setActive(true);
  world.step(1, 0.001);  // a frame without a fixed step
  // Neither awake nor start appears again on reactivation, and the frame spent inactive adds no
  // line of its own.
  std::vector<std::string> expected = {"c.onDisable", "c.onEnable", "c.update", "c.lateUpdate"};
  EXPECT_EQ(Journal::lines(), expected);
}

TEST_F(ObjectTest, AwakeWaitsForTheFirstActivation) {
  eng::GameObject* o = e().createObject("o");
  o->setActive(false);
  o->addComponent<Recorder>();
  world.step();
  EXPECT_TRUE(Journal::lines().empty());
  o->setActive(true);
  // No frame is stepped between setActive(true) and this read, so awake has to run inside the call
  // itself.
  EXPECT_EQ(Journal::lines().front(), "r.awake");
}

TEST_F(ObjectTest, HandlesReadNullAfterDeferredDestruction) {
  eng::GameObject* o = e().createObject("o");
  auto* r = o->addComponent<Recorder>();
  // Both handles are taken before destroy(), one to the object and one to its component, since the
  // object's end must clear the two alike.
  eng::Ref<eng::GameObject> ho = o;
  eng::Ref<Recorder> hr = r;
  e().destroy(o);
  EXPECT_TRUE(ho) << "destruction waits for the end of the frame";
  world.step();
  EXPECT_FALSE(ho);
  EXPECT_FALSE(hr);
  EXPECT_NE(std::find(Journal::lines().begin(), Journal::lines().end(), "r.onDestroy"),
            Journal::lines().end());
  // A new object in the freed slot is not mistaken for the old one.
  eng::GameObject* n = e().createObject("n");
  (void)n;
  EXPECT_FALSE(ho);
}

// What reads a subtree's objects and components once and keeps them (the autopilot's view of a
// laid piece) relies on the structure stamp moving for every change of shape below, and only
// for those.
TEST_F(ObjectTest, TheStructureStampMovesWhenTheSubtreesShapeChanges) {
  eng::GameObject* root = e().createObject("root");
  eng::GameObject* part = e().createObject("part", root);
  eng::GameObject* leaf = e().createObject("leaf", part);
  eng::GameObject* elsewhere = e().createObject("elsewhere");
  eng::GameObject* held = e().createObject("held", elsewhere);
  world.step();
  // One edit to the tree; moves says whether the root's stamp has to differ afterwards.
  struct Change {
    const char* what;
    std::function<void()> make;
    bool moves;
  };
  // Filled by the "a component added" entry and used by the one after it. The entries run in order
  // on one tree and build on each other, so they can't be reordered freely.
  Recorder* added = nullptr;
  const Change changes[] = {
      {"a pose",
       [&] {
         leaf->transform().setLocalPosition({1, 2, 3});
       },
       false},
      {"an active flag", [&] { leaf->setActive(false); }, false},
      {"a tag", [&] { leaf->setTag("obstacle"); }, false},
      {"a component added", [&] { added = leaf->addComponent<Recorder>(); }, true},
      {"a component queued for destruction", [&] { e().destroy(added); }, true},
      {"that component destroyed", [&] { world.step(); }, true},
      {"an object made below", [&] { e().createObject("new", part); }, true},
      {"an object moved in", [&] { held->transform().setParent(&leaf->transform()); }, true},
      {"an object moved out", [&] { held->transform().setParent(&elsewhere->transform()); }, true},
      {"a copy made below",
       [&] { e().instantiate(*held, glm::vec3(0), glm::quat(1, 0, 0, 0), part); }, true},
      {"an object queued for destruction", [&] { e().destroy(leaf); }, true},
      {"that object destroyed", [&] { world.step(); }, true},
  };
  for (const Change& c : changes) {
    // Stamps are compared just for being different; the test asks nothing about how far or in
    // which direction they move.
    const uint32_t before = root->transform().structureStamp();
    const uint32_t other = elsewhere->transform().structureStamp();
    c.make();
    EXPECT_EQ(root->transform().structureStamp() != before, c.moves) << c.what;
    // The two "moved" entries take held out of elsewhere or put it back, so its stamp isn't
    // checked for them. The choice goes by the text of the entry, so rewording one can change what
    // is checked.
    if (std::string(c.what).find("moved") == std::string::npos) {
      EXPECT_EQ(elsewhere->transform().structureStamp(), other) << c.what;
    }
  }
}

TEST_F(ObjectTest, ParkedObjectsAreNotInAnyHookList) {
  eng::GameObject* pool = e().createObject("pool");
  for (int i = 0; i < 500; ++i) {
    eng::GameObject* o = e().createObject("copy", pool);
    o->addComponent<Recorder>();
    o->addComponent<Quiet>();
    // Each copy gets its components while active and is parked before the first frame, so being
    // active for a moment must not leave an entry in a hook list.
    o->setActive(false);
  }
  world.step();
  EXPECT_EQ(e().hookedCount(0), 0u);
  EXPECT_EQ(e().hookedCount(1), 0u);
  pool->transform().child(0)->gameObject()->setActive(true);
  world.step();
  EXPECT_EQ(e().hookedCount(0), 1u) << "only Recorder has an update; Quiet has no hooks at all";
}

TEST_F(ObjectTest, ChangesDuringAWalkTakeEffectAfterIt) {
  // A component that creates and destroys others from update().
  struct Spawner : eng::Component {
    int spawned = 0;
    // The test reads the old count and the label the new one, so three updates make s1, s2 and s3
    // and later updates make nothing.
    void update() override {
      if (spawned++ < 3) {
        eng::GameObject* o = gameObject()->engine()->createObject("spawned");
        o->addComponent<Recorder>()->label = "s" + std::to_string(spawned);
      }
    }
  };
  eng::Registry::instance().add<Spawner>("TestSpawner");
  e().createObject("spawner")->addComponent<Spawner>();
  world.step();
  // The first spawned recorder starts in the next frame, not in the walk that made it.
  EXPECT_EQ(std::count(Journal::lines().begin(), Journal::lines().end(), "s1.update"), 0);
  // The second frame makes s2 as well, but s1 must have updated exactly once by now.
  world.step();
  EXPECT_EQ(std::count(Journal::lines().begin(), Journal::lines().end(), "s1.update"), 1);
}

TEST_F(ObjectTest, InstantiateCopiesFieldsAndPointsInnerReferencesAtTheCopy) {
  eng::GameObject* outside = e().createObject("outside");
  eng::GameObject* tmpl = e().createTemplate("Thing");
  eng::GameObject* part = e().createTemplate("part", tmpl);
  auto* r = tmpl->addComponent<Recorder>();
  r->label = "t";
  r->counter = 7;
  // The references cover three cases: root to child here, child back to root's component through
  // peer, and child to an object outside the tree.
  r->other = part;
  auto* pr = part->addComponent<Recorder>();
  pr->label = "p";
  pr->peer = r;
  pr->other = outside;
  world.step();
  EXPECT_TRUE(Journal::lines().empty()) << "templates get no hooks";

  eng::GameObject* copy = e().instantiate(*tmpl, {1, 2, 3}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(copy->name(), "Thing(Clone)");
  EXPECT_TRUE(near(copy->transform().position(), {1, 2, 3}));
  // The copy's own Recorder; the checks below compare pointers, so a reference still aimed at the
  // template would fail them.
  auto* cr = copy->getComponent<Recorder>();
  eng::GameObject* cpart = copy->findChild("part");
  ASSERT_NE(cpart, nullptr);
  EXPECT_EQ(cr->counter, 7);
  EXPECT_EQ(cr->other.get(), cpart) << "a reference inside the tree points into the copy";
  auto* cpr = cpart->getComponent<Recorder>();
  EXPECT_EQ(cpr->peer.get(), cr);
  EXPECT_EQ(cpr->other.get(), outside) << "a reference outside the tree is kept";
  // Awake and onEnable ran during the copy.
  EXPECT_EQ(Journal::lines()[0], "t.awake");
}

}  // namespace
