/*
 * Holds the bone table of the four-legged test model and hands it to the shared tree builder, so
 * the path list and the built tree come from the same rows.
 */
#include "tests/platform/animation/FourLeggedRig.h"

#include "tests/platform/animation/BoneTree.h"

namespace animation_test {

namespace {
// Positions are relative to the parent: ShinFL stands at 2.3 - 0.6 - 0.8 = 0.9.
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
  // Built on the first call, then shared.
  static const std::vector<std::string> paths = bonePaths(kBones);
  return paths;
}

eng::GameObject* buildFourLegged(eng::Engine& engine, const std::string& name) {
  return buildBoneTree(engine, name, kBones);
}

}  // namespace animation_test
