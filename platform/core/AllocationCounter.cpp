/*
 * Replaces the global new and delete operators so that each request adds one to a shared counter
 * before it goes to malloc or aligned_alloc. Freeing does not lower the counter, so it measures
 * requests made, not blocks still held; a cost is read as the difference between two readings.
 */
#include "platform/core/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace eng {
// Constant-initialised, so it is ready even for allocations made by static constructors in other
// files.
std::atomic<size_t> g_allocations{0};
void* countedMalloc(size_t size) {
  // Relaxed order is enough because the counter guards no other data.
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which the operators below would take for running out of memory.
  return std::malloc(size ? size : 1);
}
void countedFree(void* p) { std::free(p); }
}  // namespace eng

// GCC cannot tell that these replacements pair malloc with free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  if (void* p = eng::countedMalloc(n)) return p;
  throw std::bad_alloc();
}
// Forwards without counting, or an array request would be counted twice.
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t size, std::align_val_t align) {
  eng::g_allocations.fetch_add(1, std::memory_order_relaxed);
  const std::size_t a = static_cast<std::size_t>(align);
  // The size is rounded up to a multiple of the alignment: 100 bytes aligned to 64 become 128.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
// The nothrow forms too (std::stable_sort's buffer uses them): left to the library, they would
// hand out memory that the replaced delete frees with the wrong deallocator.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return eng::countedMalloc(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return eng::countedMalloc(n);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  eng::g_allocations.fetch_add(1, std::memory_order_relaxed);
  const std::size_t a = static_cast<std::size_t>(align);
  return std::aligned_alloc(a, (size + a - 1) / a * a);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t& t) noexcept {
  return operator new(size, align, t);
}
// free accepts blocks from both malloc and aligned_alloc, so all delete forms can ignore size and
// alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
