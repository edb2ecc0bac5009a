#pragma once
#include "app/Trace.h"

namespace eng {
class Engine;
}

// The game's trace columns: runner position and flags, speed, lane, state, pieces, ...
void addGameTraceColumns(Trace& trace, eng::Engine& engine);
