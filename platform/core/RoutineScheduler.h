#pragma once
// Keeps the started routines and resumes each one in the phase its wait names.
#include <cstdint>
#include <vector>

#include "platform/core/Coroutine.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace eng {

class Engine;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(Engine& engine) : engine_(engine) {}
  ~RoutineScheduler();

  RoutineHandle start(Component* owner, Routine routine);
  void stop(uint32_t slot, uint32_t generation);
  bool running(uint32_t slot, uint32_t generation) const;
  void stopAllOf(const Component* owner);
  void stopAll();

  // Phase entry points called by the engine's frame.
  void afterFixedStep();
  void framePhase();
  size_t activeCount() const { return active_.size(); }

  // Used by the awaitables while a routine suspends.
  enum class WaitKind : uint8_t { None, Frame, FixedStep, Seconds, Realtime, Until };
  void setWait(WaitKind kind, double due = 0, bool (*test)(void*) = nullptr,
               void* context = nullptr);
  void setLeaf(std::coroutine_handle<> leaf);
  void markFailed();
  void markDone();
  static RoutineScheduler* running();

 private:
  struct Record {
    std::coroutine_handle<> top;
    std::coroutine_handle<> leaf;
    const Component* ownerPtr = nullptr;
    Ref<Component> owner;
    bool hasOwner = false;
    WaitKind kind = WaitKind::None;
    double due = 0;
    int waitFrame = 0;
    int waitFixedStep = 0;
    bool (*test)(void*) = nullptr;
    void* context = nullptr;
    uint32_t generation = 1;
    bool inUse = false;
    bool executing = false;
    bool stopRequested = false;
    bool done = false;
  };
  void resume(uint32_t slot);
  void release(uint32_t slot);
  void compact();

  Engine& engine_;
  std::vector<Record> records_{1};  // slot 0 is never used
  std::vector<uint32_t> free_;
  std::vector<uint32_t> active_;
  uint32_t current_ = 0;
  bool needsCompact_ = false;
};

}  // namespace eng
