#pragma once
// Where the end-to-end tests tap: the window-pixel centres (540 x 960, y down) of the main
// scene's buttons and of the house advert's close button, laid out as the game lays them, and
// the moment the menu first comes up.
#include <glm/vec2.hpp>
#include <string>

namespace app_test {

constexpr int kWindowWidth = 540, kWindowHeight = 960;

// The centre of the interface object at `path` in the main scene ("UI/Menu/PlayButton").
glm::vec2 mainSceneCentre(const std::string& path);
// The centre of the house advert's close button.
glm::vec2 advertCloseCentre();
// A replay line tapping `at` at game time `when`.
std::string tapLine(double when, glm::vec2 at);
// Game time of the first traced frame of the menu on a fresh launch.
double menuTime();

}  // namespace app_test
