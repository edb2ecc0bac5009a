#include "app/HeapUsage.h"

#if defined(__SANITIZE_ADDRESS__)
#define STAMPEDE_ASAN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STAMPEDE_ASAN_HEAP 1
#endif
#endif

#ifdef STAMPEDE_ASAN_HEAP
// The sanitizer runtime's own count (its allocator interface; not every compiler ships the
// header that declares it).
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
#else
#include <malloc.h>
#endif

size_t heapBytesInUse() {
#ifdef STAMPEDE_ASAN_HEAP
  return __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;  // small blocks in use and blocks mapped on their own
#else
  // The browser's allocator has only the older form (its fields are wide enough there).
  const struct mallinfo m = mallinfo();
  return static_cast<size_t>(m.uordblks) + static_cast<size_t>(m.hblkhd);
#endif
}

namespace {
HeapAllocationCount g_allocationSource = nullptr;
}  // namespace

void setHeapAllocationSource(HeapAllocationCount count) { g_allocationSource = count; }
HeapAllocationCount heapAllocationSource() { return g_allocationSource; }
