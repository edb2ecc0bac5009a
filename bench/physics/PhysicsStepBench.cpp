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

#include "platform/physics/CharacterMotor.h"
#include "platform/physics/CollisionWorld.h"

namespace {
std::atomic<long long> gAllocations{0};

void* countedBulletAlloc(size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void bulletFree(void* p) { std::free(p); }
}  // namespace

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  const std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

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
  btAlignedAllocSetCustom(countedBulletAlloc, bulletFree);
  const long long atStart = gAllocations.load();
  CollisionWorld world;
  buildTrack(world);
  const long long setupAllocations = gAllocations.load() - atStart;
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

  const long long before = gAllocations.load();
  long long steps = 0;
  for (auto _ : state) {
    fixedStep();
    benchmark::DoNotOptimize(mover.position());
    ++steps;
  }
  const long long allocations = gAllocations.load() - before;
  state.counters["allocs_per_step"] = double(allocations) / double(steps);
  state.counters["setup_allocs"] = double(setupAllocations);
  state.counters["active_shapes"] = double(world.activeCount());
  state.counters["grounded"] = mover.isGrounded() ? 1 : 0;
}
BENCHMARK(BM_FixedStepWithMover);

}  // namespace

BENCHMARK_MAIN();
