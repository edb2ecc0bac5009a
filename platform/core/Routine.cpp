/*
 * Supplies the memory for coroutine frames and links routines to the scheduler that is running
 * them. Each wait's await_suspend records on that scheduler what to wait for, then control returns
 * to whoever resumed the routine. Nested routines hand control directly to each other, and the
 * scheduler is told which one is now the leaf.
 */
#include "platform/core/Routine.h"

#include <array>
#include <new>

#include "platform/core/Engine.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/log/Log.h"

namespace eng {

namespace {
constexpr size_t kClasses = 7;  // 64 .. 4096 bytes
struct Pool {
  std::array<void*, kClasses> heads{};
  size_t outstanding = 0;
};
Pool& pool() {
  static Pool p;
  return p;
}
// Gives the smallest class that fits: 100 bytes go to class 1 (128 bytes), while 5000 exceed the
// largest and give -1, which sends the request to the global heap.
int classOf(size_t size) {
  size_t cap = 64;
  for (size_t i = 0; i < kClasses; ++i, cap <<= 1)
    if (size <= cap) return static_cast<int>(i);
  return -1;
}
}  // namespace

void* FramePool::allocate(size_t size) {
  Pool& p = pool();
  ++p.outstanding;
  int c = classOf(size);
  if (c < 0) return ::operator new(size);
  if (void* head = p.heads[c]) {
    // A free block holds the pointer to the next free one in its own first bytes.
    p.heads[c] = *static_cast<void**>(head);
    return head;
  }
  return ::operator new (size_t{64} << c);
}

// The size must be the one given to allocate, since it alone decides which list, or the heap, the
// block returns to.
void FramePool::deallocate(void* ptr, size_t size) {
  Pool& p = pool();
  --p.outstanding;
  int c = classOf(size);
  if (c < 0) {
    ::operator delete(ptr);
    return;
  }
  *static_cast<void**>(ptr) = p.heads[c];
  p.heads[c] = ptr;
}

size_t FramePool::outstanding() { return pool().outstanding; }

void Routine::promise_type::unhandled_exception() {
  Log::error("A routine failed with an exception and was stopped");
  if (auto* s = RoutineScheduler::running()) s->markFailed();
}

// At its end a nested routine resumes the parent that awaited it. An outermost one has no
// continuation, so it is marked done and the no-op handle gives control back to the resumer.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto* s = RoutineScheduler::running();
  if (auto cont = h.promise().continuation) {
    if (s) s->setLeaf(cont);
    return cont;
  }
  if (s) s->markDone();
  return std::noop_coroutine();
}

// The child was created suspended; returning its handle starts it at once, without waiting for a
// frame.
std::coroutine_handle<> Routine::Awaiter::await_suspend(std::coroutine_handle<> parent) noexcept {
  child.promise().continuation = parent;
  if (auto* s = RoutineScheduler::running()) s->setLeaf(child);
  return child;
}

bool RoutineHandle::running() const {
  Engine* e = Engine::current();
  return e && slot_ && e->routines().running(slot_, generation_);
}

void RoutineHandle::stop() {
  if (Engine* e = Engine::current(); e && slot_) e->routines().stop(slot_, generation_);
}

void WaitForSeconds::await_suspend(std::coroutine_handle<>) const noexcept {
  if (auto* s = RoutineScheduler::running())
    s->setWait(RoutineScheduler::WaitKind::Seconds, Engine::current()->timeState().time + seconds);
}
bool WaitUntilTime::await_ready() const noexcept {
  // The same tolerance as a wait's: summed frame times round.
  const Engine* e = Engine::current();
  return !e || e->timeState().time + 1e-7 >= time;
}
void WaitUntilTime::await_suspend(std::coroutine_handle<>) const noexcept {
  if (auto* s = RoutineScheduler::running()) s->setWait(RoutineScheduler::WaitKind::Seconds, time);
}
void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<>) const noexcept {
  if (auto* s = RoutineScheduler::running())
    s->setWait(RoutineScheduler::WaitKind::Realtime,
               Engine::current()->timeState().unscaledTime + seconds);
}
void NextFrame::await_suspend(std::coroutine_handle<>) const noexcept {
  if (auto* s = RoutineScheduler::running()) s->setWait(RoutineScheduler::WaitKind::Frame);
}
void NextFixedStep::await_suspend(std::coroutine_handle<>) const noexcept {
  if (auto* s = RoutineScheduler::running()) s->setWait(RoutineScheduler::WaitKind::FixedStep);
}
// The context is the WaitUntil object itself, which lives in the suspended coroutine's frame, so
// it stays valid until the routine resumes or is destroyed.
void waitUntilSuspend(bool (*test)(void*), void* context) {
  if (auto* s = RoutineScheduler::running())
    s->setWait(RoutineScheduler::WaitKind::Until, 0, test, context);
}

}  // namespace eng
