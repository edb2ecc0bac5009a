// Cost of one fixed physics step during play: the runner's capsule mover moving
// forward through a stretch of track with 300 active box colliders around it and
// 2,000 parked (disabled) copies, followed by the trigger contact pass.
// Reports heap allocations per step, counted by a replaced global operator new
// and by Bullet's allocator hook (Bullet allocates through its own functions).
#include <LinearMath/btAlignedAllocator.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/core/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineTypes.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterMotor.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/CollisionWorld.h"
#include "platform/physics/PhysicsSystem.h"

namespace {

using eng::CharacterMotor;
using eng::CharacterMotorSettings;
using eng::CollisionWorld;
using eng::ShapeDesc;
using eng::ShapeGeometry;

constexpr float kDt = 0.02f;
constexpr float kSpeed = 65.f;
constexpr float kTrackLength = 240.f;

void addBox(CollisionWorld& world, glm::vec3 center, glm::vec3 size, bool trigger, bool enabled) {
  ShapeDesc d;
  d.geometry = ShapeGeometry::box({0, 0, 0}, size);
  d.pose.position = center;
  d.trigger = trigger;
  d.enabled = enabled;
  world.add(d);
}

// 300 active boxes: the ground, coins along the runner's lane, obstacles in the
// side lanes and scenery beyond them.
void buildTrack(CollisionWorld& world) {
  int active = 0;
  addBox(world, {0, -1, kTrackLength / 2}, {18, 2, kTrackLength + 40}, false, true);
  ++active;
  for (int i = 0; i < 120; ++i, ++active)  // coins every 2 units
    addBox(world, {0, 1, 4.f + 2.f * i}, {1, 1, 0.3f}, true, true);
  for (int i = 0; i < 90; ++i, ++active)  // obstacles in the side lanes
    addBox(world, {i % 2 ? 6.f : -6.f, 1.5f, 5.f + 2.6f * i}, {4, 3, 2}, false, true);
  for (; active < 300; ++active)  // scenery
    addBox(world, {active % 2 ? 14.f : -14.f, 3, 2.7f * (active - 211)}, {3, 6, 3}, false, true);
  for (int i = 0; i < 2000; ++i)  // parked pool copies
    addBox(world, {0, -50, float(i)}, {1, 1, 1}, i % 3 == 0, false);
}

void BM_FixedStepWithMover(benchmark::State& state) {
  btAlignedAllocSetCustom(eng::countedMalloc, eng::countedFree);
  const long long atStart = static_cast<long long>(eng::heapAllocations());
  CollisionWorld world;
  buildTrack(world);
  const long long setupAllocations = static_cast<long long>(eng::heapAllocations()) - atStart;
  CharacterMotorSettings s;
  s.height = 3.5f;
  s.radius = 0.6f;
  s.center = {0, 1.75f, 0.04f};
  CharacterMotor mover(world, s);
  mover.setPosition({0, 0.1f, 0});
  mover.move({0, -1, 0});
  const glm::vec3 step(0, -100 * kDt * kDt, kSpeed * kDt);
  auto fixedStep = [&] {
    if (mover.position().z > kTrackLength - 20) mover.setPosition({0, mover.position().y, 0});
    mover.move(step);
    world.updateContacts();
  };
  for (int i = 0; i < 1000; ++i) fixedStep();  // warm up: pools and arrays reach their size

  const long long before = static_cast<long long>(eng::heapAllocations());
  long long steps = 0;
  for (auto _ : state) {
    fixedStep();
    benchmark::DoNotOptimize(mover.position());
    ++steps;
  }
  const long long allocations = static_cast<long long>(eng::heapAllocations()) - before;
  state.counters["allocs_per_step"] = double(allocations) / double(steps);
  state.counters["setup_allocs"] = double(setupAllocations);
  state.counters["active_shapes"] = double(world.activeCount());
  state.counters["grounded"] = mover.isGrounded() ? 1 : 0;
}
BENCHMARK(BM_FixedStepWithMover);

// The same stretch of track as scene objects: one engine frame of exactly one
// fixed step, in which a component moves the runner's mover and the physics
// system syncs colliders and reports trigger contacts.
class Runner : public eng::Component {
 public:
  void fixedUpdate() override {
    if (transform().position().z > kTrackLength - 20) {
      glm::vec3 p = transform().position();
      transform().setPosition({p.x, p.y, 0});
    }
    mover->Move(glm::vec3(0, -100 * kDt * kDt, kSpeed * kDt));
  }
  eng::CharacterMover* mover = nullptr;
};

eng::GameObject* boxObject(eng::Engine& engine, eng::GameObject* parent, glm::vec3 center,
                           glm::vec3 size, bool trigger) {
  eng::GameObject* o = engine.createObject("box", parent);
  o->transform().setPosition(center);
  auto* c = o->addComponent<eng::BoxCollider>();
  c->setSize(size);
  c->setTrigger(trigger);
  return o;
}

void BM_EngineFrameWithMover(benchmark::State& state) {
  btAlignedAllocSetCustom(eng::countedMalloc, eng::countedFree);
  eng::registerEngineTypes();
  eng::Registry::instance().add<Runner>("BenchRunner");
  {
    eng::Engine engine;
    int active = 0;
    boxObject(engine, nullptr, {0, -1, kTrackLength / 2}, {18, 2, kTrackLength + 40}, false);
    ++active;
    for (int i = 0; i < 120; ++i, ++active)
      boxObject(engine, nullptr, {0, 1, 4.f + 2.f * i}, {1, 1, 0.3f}, true);
    for (int i = 0; i < 90; ++i, ++active)
      boxObject(engine, nullptr, {i % 2 ? 6.f : -6.f, 1.5f, 5.f + 2.6f * i}, {4, 3, 2}, false);
    for (; active < 300; ++active)
      boxObject(engine, nullptr, {active % 2 ? 14.f : -14.f, 3, 2.7f * (active - 211)}, {3, 6, 3},
                false);
    eng::GameObject* pool = engine.createObject("pool");
    for (int i = 0; i < 2000; ++i)
      boxObject(engine, pool, {0, -50, float(i)}, {1, 1, 1}, i % 3 == 0);
    pool->setActive(false);

    eng::GameObject* player = engine.createObject("Player");
    player->transform().setPosition({0, 0.1f, 0});
    auto* mover = player->addComponent<eng::CharacterMover>();
    mover->setHeight(3.5f);
    mover->setRadius(0.6f);
    mover->setCenter({0, 1.75f, 0.04f});
    player->addComponent<Runner>()->mover = mover;
    for (int i = 0; i < 1000; ++i) engine.frame(kDt);

    const long long before = static_cast<long long>(eng::heapAllocations());
    long long frames = 0;
    for (auto _ : state) {
      engine.frame(kDt);
      ++frames;
    }
    const long long allocations = static_cast<long long>(eng::heapAllocations()) - before;
    state.counters["allocs_per_step"] = double(allocations) / double(frames);
    const eng::PhysicsSystem* physics = eng::PhysicsSystem::find(engine);
    state.counters["active_colliders"] = double(physics ? physics->activeColliderCount() : 0);
    state.counters["grounded"] = mover->isGrounded() ? 1 : 0;
  }
}
BENCHMARK(BM_EngineFrameWithMover);

}  // namespace

BENCHMARK_MAIN();
