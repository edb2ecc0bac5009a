#pragma once
// Builds the four-legged bone tree of content/animations/README.md (the animals) under a new
// object, the way the animal models lay it out.
#include <string>
#include <vector>

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace animation_test {

// Every bone path of the four-legged rig, relative to the model's root.
const std::vector<std::string>& fourLeggedBonePaths();
// A model root named `name` with the four-legged bone tree below it.
eng::GameObject* buildFourLegged(eng::Engine& engine, const std::string& name);

}  // namespace animation_test
