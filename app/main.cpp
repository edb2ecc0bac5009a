// stampede: the game. See CommandLine.cpp for the flags.
#include <cstdio>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/HeapUsage.h"
#include "platform/core/AllocationCounter.h"
#include "platform/render/FrameOverlay.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = CommandLine::parse(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "stampede: %s\n%s", error.c_str(), CommandLine::usage());
    return 2;
  }
  if (options->help) {
    std::fputs(CommandLine::usage(), stdout);
    return 0;
  }
  // The frame overlay (F3) reports the heap allocations this program counts.
  eng::FrameOverlay::setAllocationSource(&eng::heapAllocations);
  setHeapAllocationSource(&eng::heapAllocations);  // and the trace's allocations column
  try {
    return runGame(*options);
  } catch (const std::exception& e) {
    // Nothing is expected to get here; say what it was rather than abort.
    std::fprintf(stderr, "stampede: internal error: %s\n", e.what());
    return 3;
  }
}
