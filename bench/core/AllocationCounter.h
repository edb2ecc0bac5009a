#pragma once
// Counts heap allocations made by the program (the benchmark replaces the global
// operator new in AllocationCounter.cpp).
#include <atomic>
#include <cstddef>

namespace bench_support {
extern std::atomic<size_t> g_allocations;
inline size_t allocations() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace bench_support
