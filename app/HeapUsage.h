#pragma once
// Bytes the program has allocated and not yet freed, as its allocator counts them (the
// sanitizer's allocator in a sanitizer build, the C library's otherwise): the measure that
// shows a leak of a few bytes a run where the process's resident size is far too coarse.
#include <cstddef>

size_t heapBytesInUse();
