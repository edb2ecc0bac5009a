#include "tests/platform/animation/FourLeggedRig.h"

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
    {"Root/Body", {0, 2.3f, 0}},
    {"Root/Body/Neck", {0, 0.6f, 2.4f}},
    {"Root/Body/Neck/Head", {0, 0.6f, 0.5f}},
    {"Root/Body/LegFL", {-0.7f, -0.6f, 1.8f}},
    {"Root/Body/LegFL/ShinFL", {0, -0.8f, 0}},
    {"Root/Body/LegFR", {0.7f, -0.6f, 1.8f}},
    {"Root/Body/LegFR/ShinFR", {0, -0.8f, 0}},
    {"Root/Body/LegBL", {-0.7f, -0.6f, -1.8f}},
    {"Root/Body/LegBL/ShinBL", {0, -0.8f, 0}},
    {"Root/Body/LegBR", {0.7f, -0.6f, -1.8f}},
    {"Root/Body/LegBR/ShinBR", {0, -0.8f, 0}},
    {"Root/Body/Tail", {0, 0.5f, -2.8f}},
};
}  // namespace

const std::vector<std::string>& fourLeggedBonePaths() {
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> p;
    for (const BoneSpec& b : kBones) p.push_back(b.path);
    return p;
  }();
  return paths;
}

eng::GameObject* buildFourLegged(eng::Engine& engine, const std::string& name) {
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
