#pragma once
// A test model's bones laid out from a table of paths and local positions, parents first.
#include <glm/vec3.hpp>
#include <span>
#include <string>
#include <vector>

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace animation_test {

struct BoneSpec {
  const char* path;  // relative to the model's root, "/" between names
  glm::vec3 position;
};

// The paths of `bones`, in table order.
std::vector<std::string> bonePaths(std::span<const BoneSpec> bones);
// A model root named `name` with `bones` below it.
eng::GameObject* buildBoneTree(eng::Engine& engine, const std::string& name,
                               std::span<const BoneSpec> bones);

}  // namespace animation_test
