#pragma once
// Timed routines as C++20 coroutines:
//   co_await WaitForSeconds{1.5f}; co_await NextFrame{}; co_await WaitUntil{pred};
//   co_await otherRoutine();
// A routine runs synchronously up to its first wait when started. Every wait
// yields at least once: it never resumes in the frame (or fixed step) it began.
// Coroutine frames come from a pool, so steady play allocates nothing.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/core/Coroutine.h"

namespace eng {

class Component;
class RoutineScheduler;

// Allocator for coroutine frames: size classes with free lists.
class FramePool {
 public:
  static void* allocate(size_t size);
  static void deallocate(void* p, size_t size);
  static size_t outstanding();
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    std::coroutine_handle<> continuation;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    static void* operator new(size_t size) { return FramePool::allocate(size); }
    static void operator delete(void* p, size_t size) { FramePool::deallocate(p, size); }
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

  // Awaiting a routine runs it as a nested step of the current one.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() && { return Awaiter{handle_}; }

 private:
  Handle handle_;
};

// Identifies a started routine; reads as not running once it ended or was stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  RoutineHandle(uint32_t slot, uint32_t generation) : slot_(slot), generation_(generation) {}
  bool running() const;
  // Stops the routine if it is still running (no-op otherwise).
  void stop();
  explicit operator bool() const { return running(); }

 private:
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) const noexcept;
  void await_resume() const noexcept {}
};

// Resumes in the first frame whose game time is at least `time`, or goes straight on when that
// time has come already: a routine that keeps to a schedule (due += period) catches up within a
// frame longer than its period, and keeps to game time at any frame rate, where a wait of the
// period each time would last a whole number of frames and fall behind.
struct WaitUntilTime {
  double time;
  bool await_ready() const noexcept;
  void await_suspend(std::coroutine_handle<>) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) const noexcept;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) const noexcept;
  void await_resume() const noexcept {}
};

struct NextFixedStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) const noexcept;
  void await_resume() const noexcept {}
};

void waitUntilSuspend(bool (*test)(void*), void* context);

template <class F>
struct WaitUntil {
  F predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) noexcept {
    waitUntilSuspend([](void* ctx) -> bool { return static_cast<WaitUntil*>(ctx)->predicate(); },
                     this);
  }
  void await_resume() const noexcept {}
};
template <class F>
WaitUntil(F) -> WaitUntil<F>;

}  // namespace eng
