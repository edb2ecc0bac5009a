#pragma once
#include "app/Trace.h"

namespace eng {
class Engine;
}

// The game's trace columns: runner position and flags, speed, lane, state, pieces, ...
void addGameTraceColumns(Trace& trace, eng::Engine& engine);
// The tutorial board's text (after the screen size).
void addMessageTraceColumn(Trace& trace);
// What CONTINUE costs while the game-over panel offers it (empty otherwise): after the message.
void addSecondChanceTraceColumn(Trace& trace);
// drawnZ: the runner's z as drawn in the frame.
void addDrawnTraceColumn(Trace& trace);
// touch (the frame's gameplay touch steps) and vibrations (the pulses asked for so far).
void addInputTraceColumns(Trace& trace);
