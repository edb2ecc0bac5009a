#pragma once
// Sets up the engine, its systems and the scenes, and runs the frame loop
// headless or in a window until the time is up or the game quits.
#include "app/CommandLine.h"

// Returns the process exit status: 0 after a clean run, 1 when another copy of the game holds
// the data directory, 2 for bad content or input.
int runGame(const CommandLine& options);
