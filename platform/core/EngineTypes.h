#pragma once
// Registers every engine component type (the one central list of the engine layer).
namespace eng {
void registerEngineTypes();
}
