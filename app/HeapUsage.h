#pragma once
// Bytes the program has allocated and not yet freed, as its allocator counts them (the
// sanitizer's allocator in a sanitizer build, the C library's otherwise): the measure that
// shows a leak of a few bytes a run where the process's resident size is far too coarse.
#include <cstddef>

size_t heapBytesInUse();

// The heap allocations the program's own code has made so far (its replaced operator new), for
// a program that counts them; null until one says how to read them.
using HeapAllocationCount = size_t (*)();
void setHeapAllocationSource(HeapAllocationCount count);
HeapAllocationCount heapAllocationSource();
