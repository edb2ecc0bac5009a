#pragma once
// Builds the bone tree of the rig contract (content/animations/README.md) under a new
// object, the way the character models lay it out.
#include <string>
#include <vector>

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace animation_test {

// Every bone path of the contract, relative to the model's root.
const std::vector<std::string>& rigBonePaths();
// A model root named `name` with the full bone tree below it.
eng::GameObject* buildHumanoid(eng::Engine& engine, const std::string& name);

}  // namespace animation_test
