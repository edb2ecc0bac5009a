#pragma once
// Counts heap allocations made by a program that links `alloc_counter` (the benchmarks, and the
// game for its frame overlay): the global operator new (all forms) is replaced in
// AllocationCounter.cpp, and countedMalloc/countedFree can be handed to libraries with their
// own allocator hooks (Bullet's btAlignedAllocSetCustom).
#include <atomic>
#include <cstddef>

namespace eng {
extern std::atomic<size_t> g_allocations;
inline size_t heapAllocations() { return g_allocations.load(std::memory_order_relaxed); }
void* countedMalloc(size_t size);
void countedFree(void* p);
}  // namespace eng
