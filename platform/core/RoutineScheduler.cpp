/*
 * Runs coroutines that suspend on a wait and are resumed by a later fixed step or frame. start()
 * gives a routine a slot in records_ and runs it at once up to its first suspension. While it
 * runs, g_running and current_ let setWait(), setLeaf(), markDone() and markFailed() reach its
 * record. afterFixedStep() and framePhase() then walk active_ and resume what is due. Freed slots
 * are recycled, and a generation number tells an old handle from the slot's present user.
 */
#include "platform/core/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"

namespace eng {

namespace {
RoutineScheduler* g_running = nullptr;
constexpr double kTimeEpsilon = 1e-7;  // absorbs rounding of summed frame times
}  // namespace

RoutineScheduler* RoutineScheduler::running() { return g_running; }

RoutineScheduler::~RoutineScheduler() { stopAll(); }

RoutineHandle RoutineScheduler::start(Component* owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return {};
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(records_.size());
    records_.emplace_back();
  }
  Record& r = records_[slot];
  // Record{} would set the generation back to 1, so the count is carried over; otherwise a handle
  // from an earlier use of the slot could match again.
  uint32_t gen = r.generation;
  r = Record{};
  r.generation = gen;
  r.inUse = true;
  r.top = h;
  r.leaf = h;
  r.ownerPtr = owner;
  r.owner = owner;
  r.hasOwner = owner != nullptr;
  active_.push_back(slot);
  // Made before resume(): the routine may finish in its first run, and the raised generation then
  // makes this handle read as not running.
  RoutineHandle handle(slot, gen);
  resume(slot);
  return handle;
}

void RoutineScheduler::resume(uint32_t slot) {
  // Saved and put back because a running routine may start another, which nests one resume()
  // inside the other.
  RoutineScheduler* prevSched = g_running;
  uint32_t prevCurrent = current_;
  g_running = this;
  current_ = slot;
  records_[slot].executing = true;
  // A routine that suspends without naming a wait keeps None, which neither phase resumes.
  records_[slot].kind = WaitKind::None;
  std::coroutine_handle<> leaf = records_[slot].leaf;
  leaf.resume();
  Record& r = records_[slot];  // the table may have grown meanwhile
  r.executing = false;
  current_ = prevCurrent;
  g_running = prevSched;
  if (r.done || r.stopRequested) release(slot);
}

void RoutineScheduler::release(uint32_t slot) {
  Record& r = records_[slot];
  if (!r.inUse) return;
  std::coroutine_handle<> top = r.top;
  // The record is emptied before destroy(), as destructors in the coroutine frame may call back
  // into the scheduler.
  r.inUse = false;
  r.top = {};
  r.leaf = {};
  r.generation++;
  free_.push_back(slot);
  needsCompact_ = true;
  if (top) top.destroy();  // destroys nested routines with it
}

void RoutineScheduler::stop(uint32_t slot, uint32_t generation) {
  if (!running(slot, generation)) return;
  Record& r = records_[slot];
  if (r.executing) {
    r.stopRequested = true;  // it is on the stack; finished off when it next suspends
    return;
  }
  release(slot);
}

bool RoutineScheduler::running(uint32_t slot, uint32_t generation) const {
  return slot < records_.size() && records_[slot].inUse &&
         records_[slot].generation == generation && !records_[slot].stopRequested;
}

void RoutineScheduler::stopAllOf(const Component* owner) {
  for (size_t i = 0; i < active_.size(); ++i) {
    uint32_t slot = active_[i];
    Record& r = records_[slot];
    if (r.inUse && r.hasOwner && r.ownerPtr == owner) stop(slot, r.generation);
  }
}

void RoutineScheduler::stopAll() {
  for (size_t i = 0; i < active_.size(); ++i) {
    uint32_t slot = active_[i];
    if (records_[slot].inUse) stop(slot, records_[slot].generation);
  }
  compact();
}

void RoutineScheduler::setWait(WaitKind kind, double due, bool (*test)(void*), void* context) {
  Record& r = records_[current_];
  const TimeState& t = engine_.timeState();
  r.kind = kind;
  r.due = due;
  r.test = test;
  r.context = context;
  r.waitFrame = t.frameCount;
  r.waitFixedStep = t.fixedStepCount;
}

void RoutineScheduler::setLeaf(std::coroutine_handle<> leaf) { records_[current_].leaf = leaf; }
void RoutineScheduler::markFailed() { records_[current_].stopRequested = true; }
void RoutineScheduler::markDone() { records_[current_].done = true; }

void RoutineScheduler::afterFixedStep() {
  const TimeState& t = engine_.timeState();
  size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    uint32_t slot = active_[i];
    Record& r = records_[slot];
    // A wait noted at step count 7 is passed over while the count is 7 and resumed at 8.
    if (!r.inUse || r.kind != WaitKind::FixedStep || r.waitFixedStep >= t.fixedStepCount) continue;
    if (r.hasOwner && !r.owner) {
      release(slot);
      continue;
    }
    resume(slot);
  }
  compact();
}

void RoutineScheduler::framePhase() {
  const TimeState& t = engine_.timeState();
  // Entries appended during the pass lie beyond n and are left for a later one.
  size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    uint32_t slot = active_[i];
    Record& r = records_[slot];
    if (!r.inUse || r.waitFrame >= t.frameCount) continue;
    // hasOwner tells a routine started without an owner from one whose owner reference has gone
    // empty; the latter is dropped whatever its wait.
    if (r.hasOwner && !r.owner) {
      release(slot);
      continue;
    }
    bool ready = false;
    switch (r.kind) {
      case WaitKind::Frame:
        ready = true;
        break;
      case WaitKind::Seconds:
        // With due at 1.0, a time of 0.99999995 already counts as reached.
        ready = t.time + kTimeEpsilon >= r.due;
        break;
      case WaitKind::Realtime:
        ready = t.unscaledTime + kTimeEpsilon >= r.due;
        break;
      case WaitKind::Until:
        ready = r.test && r.test(r.context);
        break;
      default:
        break;
    }
    if (ready) resume(slot);
  }
  compact();
}

void RoutineScheduler::compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  std::erase_if(active_, [&](uint32_t s) { return !records_[s].inUse; });
}

}  // namespace eng
