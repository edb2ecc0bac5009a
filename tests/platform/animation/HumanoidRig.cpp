#include "tests/platform/animation/HumanoidRig.h"

#include <glm/glm.hpp>

#include "platform/core/Engine.h"

namespace animation_test {

namespace {
struct BoneSpec {
  const char* path;
  glm::vec3 position;
};
const BoneSpec kBones[] = {
    {"Root", {0, 0, 0}},
    {"Root/Hips", {0, 1.6f, 0}},
    {"Root/Hips/Spine", {0, 0.2f, 0}},
    {"Root/Hips/Spine/Head", {0, 1.2f, 0}},
    {"Root/Hips/Spine/ArmL", {-0.6f, 1.0f, 0}},
    {"Root/Hips/Spine/ArmL/ForearmL", {0, -0.5f, 0}},
    {"Root/Hips/Spine/ArmR", {0.6f, 1.0f, 0}},
    {"Root/Hips/Spine/ArmR/ForearmR", {0, -0.5f, 0}},
    {"Root/Hips/LegL", {-0.3f, 0, 0}},
    {"Root/Hips/LegL/ShinL", {0, -0.8f, 0}},
    {"Root/Hips/LegR", {0.3f, 0, 0}},
    {"Root/Hips/LegR/ShinR", {0, -0.8f, 0}},
};
}  // namespace

const std::vector<std::string>& rigBonePaths() {
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> p;
    for (const BoneSpec& b : kBones) p.push_back(b.path);
    return p;
  }();
  return paths;
}

eng::GameObject* buildHumanoid(eng::Engine& engine, const std::string& name) {
  eng::GameObject* root = engine.createObject(name);
  for (const BoneSpec& b : kBones) {
    std::string path = b.path;
    size_t slash = path.rfind('/');
    eng::GameObject* parent =
        slash == std::string::npos ? root : root->findChild(path.substr(0, slash));
    eng::GameObject* bone =
        engine.createObject(path.substr(slash == std::string::npos ? 0 : slash + 1), parent);
    bone->transform().setLocalPosition(b.position);
  }
  return root;
}

}  // namespace animation_test
