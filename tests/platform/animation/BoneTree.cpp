/*
 * Turns a flat table of slash-separated paths into a tree of engine objects, which the rigs share.
 */
#include "tests/platform/animation/BoneTree.h"

#include "platform/core/Engine.h"

namespace animation_test {

std::vector<std::string> bonePaths(std::span<const BoneSpec> bones) {
  std::vector<std::string> p;
  for (const BoneSpec& b : bones) p.push_back(b.path);
  return p;
}

eng::GameObject* buildBoneTree(eng::Engine& engine, const std::string& name,
                               std::span<const BoneSpec> bones) {
  eng::GameObject* root = engine.createObject(name);
  for (const BoneSpec& b : bones) {
    const std::string path = b.path;
    const size_t slash = path.rfind('/');
    // The parent is looked up among bones already made, so it must stand earlier in the table.
    // "Root/Hips/Spine" finds "Root/Hips" and creates "Spine" there.
    eng::GameObject* parent =
        slash == std::string::npos ? root : root->findChild(path.substr(0, slash));
    eng::GameObject* bone =
        engine.createObject(path.substr(slash == std::string::npos ? 0 : slash + 1), parent);
    bone->transform().setLocalPosition(b.position);
  }
  return root;
}

}  // namespace animation_test
