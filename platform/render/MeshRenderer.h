#pragma once
// Draws a flat-shaded, vertex-coloured primitive (or a mesh made by code) at its object.
// Scene files describe it as
//   {"type": "MeshRenderer", "shape": "Box", "size": [x, y, z], "color": "#RRGGBB",
//    "segments": 8, "lengthSegments": 1, "offset": [x, y, z], "visible": true}
// Sizes: Box and Wedge full size (a wedge rises towards +z); Cylinder, Cone (tip up) and Capsule
// [diameter, height, diameter]; Sphere the extents of an ellipsoid; Plane [width, -, depth].
// `segments` is the number of sides of round shapes; `lengthSegments` cuts the mesh along z so
// that long pieces follow the world bend. Renderers with equal shape fields share one mesh.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/MeshCache.h"

namespace eng {

class RenderRegistry;

class MeshRenderer : public Component {
 public:
  ~MeshRenderer() override;

  MeshShape shape = MeshShape::Box;
  glm::vec3 size{1.0f};
  Color color;             // baked into the mesh; its alpha multiplies the tint instead
  int segments = 8;        // sides of round shapes (3 to 64)
  int lengthSegments = 1;  // slabs along z (1 to 512)
  glm::vec3 offset{0.0f};  // mesh centre in the object's frame
  bool visible = true;
  Color tint;  // multiplies the colours when drawn; effects fade it

  // The mesh drawn now: the one given to setMesh, else the shared primitive for the fields
  // above (remade when one of them changed). Null only for an empty mesh.
  const Mesh* mesh();
  // Draws `mesh` (made by code) instead of a primitive; null goes back to the primitive.
  void setMesh(std::shared_ptr<const Mesh> mesh);
  // A sphere around the drawn mesh in the object's frame (offset included); valid after mesh().
  glm::vec3 boundsCenter() const { return offset + meshCenter_; }
  float boundsRadius() const { return boundsRadius_; }
  // The tint the draw uses: `tint` with the colour's alpha folded in.
  glm::vec4 drawTint() const;

  // Sets the tint's opacity (fading effects).
  void setAlpha(float alpha) { tint.a = alpha; }

  void onEnable() override;
  void onDisable() override;

  static void describe(TypeBuilder<MeshRenderer>& b);

 private:
  friend class RenderRegistry;
  MeshKey currentKey() const;
  void rebuild(const MeshKey& key);
  void adopt(std::shared_ptr<const Mesh> mesh);

  std::shared_ptr<const Mesh> mesh_;
  bool custom_ = false;
  bool built_ = false;
  MeshKey key_;
  glm::vec3 meshCenter_{0.0f};
  float boundsRadius_ = 0.0f;
  RenderRegistry* registry_ = nullptr;
  int32_t registrySlot_ = -1;
};

}  // namespace eng
