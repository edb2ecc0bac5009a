/*
 * Holds the humanoid test model's bone table, from which both the path list and the object tree
 * are made, so the two agree.
 */
#include "tests/platform/animation/HumanoidRig.h"

#include "tests/platform/animation/BoneTree.h"

namespace animation_test {

namespace {
// Heights add up along a path: ArmL is at 1.6 + 0.2 + 1.0 = 2.8. The animator tests rely on the
// hips' 1.6.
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
  static const std::vector<std::string> paths = bonePaths(kBones);
  return paths;
}

eng::GameObject* buildHumanoid(eng::Engine& engine, const std::string& name) {
  return buildBoneTree(engine, name, kBones);
}

}  // namespace animation_test
