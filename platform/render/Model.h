#pragma once
// A still model made of primitive parts, drawn as one mesh through the MeshRenderer on its
// object, with ambient occlusion baked into its vertex colours: where a part sits against
// another or on the ground, the corners near it are darker. Scene files describe it as
//   {"type": "MeshRenderer"},
//   {"type": "Model", "occlusion": 0.55, "occlusionRadius": 2.5, "standsOnGround": true,
//    "parts": [{"shape": "Box", "size": [x, y, z], "color": "#RRGGBB", "position": [x, y, z],
//               "rotation": [x, y, z], "segments": 8, "lengthSegments": 1,
//               "repeat": 1, "step": [x, y, z], "occludes": true}, ...]}
// Parts follow the MeshRenderer's shapes and sizes; `rotation` is in degrees like an object's;
// `repeat` lays that many copies of the part, each `step` further on; a part with `occludes`
// false (straw, cords, studs: detail flush on a bigger part) is shaded but shades nothing, which
// keeps the bake of a detailed model short. Copies of one model (the
// pools' copies of a template) share the one mesh the first of them baked, so they are drawn
// instanced, and the bake is paid once per distinct model. One mesh and one object in place of
// an object per part: a detailed obstacle costs a draw call and a transform.
#include <cstddef>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/MeshCache.h"

namespace eng {

class MeshRenderer;

struct ModelPart {
  MeshShape shape = MeshShape::Box;
  glm::vec3 size{1.0f};
  Color color;
  glm::vec3 position{0.0f};
  glm::vec3 rotation{0.0f};  // degrees, applied as an object's rotation is
  int segments = 8;
  int lengthSegments = 1;
  int repeat = 1;
  glm::vec3 step{0.0f};
  bool occludes = true;

  bool operator==(const ModelPart& o) const = default;
};

template <>
struct StructFields<ModelPart> {
  static void describe(StructBuilder<ModelPart>& b);
};

// How the occlusion is baked; part of what makes two models the same.
struct ModelOcclusion {
  float strength = 0.55f;  // how much of the light a fully enclosed corner loses (0 to 1)
  float radius = 2.5f;     // how far a neighbouring part or the ground still shades
  bool ground = true;      // the model stands on the plane y = 0 of its own frame

  bool operator==(const ModelOcclusion& o) const = default;
};

class Model : public Component {
 public:
  std::vector<ModelPart> parts;
  float occlusion = ModelOcclusion{}.strength;
  float occlusionRadius = ModelOcclusion{}.radius;
  bool standsOnGround = ModelOcclusion{}.ground;

  // The mesh drawn now (null until the model is first enabled, or when it has no parts).
  const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
  // Gives each listed part (its index as listed, before repeats) a new colour and bakes the
  // model once again (the colour-blind palette swaps obstacle colours this way). Indices out of
  // range are skipped; nothing changed, nothing is baked.
  void setPartColors(const std::vector<std::pair<size_t, Color>>& colors);

  // Builds the mesh `parts` describe: each part's primitive placed in the model's frame, the
  // occlusion baked in, the faces buried in another box part or lying face down on the ground
  // (of a model that stands on it) left out. Problems with a part (an unknown shape, a negative
  // size, a segment count out of range) are made usable and described in `problems`, one line each,
  // when given.
  static Mesh build(const std::vector<ModelPart>& parts, const ModelOcclusion& occlusion,
                    std::vector<std::string>* problems = nullptr);

  void awake() override;

  static void describe(TypeBuilder<Model>& b);

 private:
  ModelOcclusion settings() const;
  void rebuild();

  std::shared_ptr<const Mesh> mesh_;
};

}  // namespace eng
