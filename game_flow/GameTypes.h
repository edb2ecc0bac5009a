#pragma once
// Registers every component type of the game (the one central list).
namespace game {
void registerGameTypes();
}
