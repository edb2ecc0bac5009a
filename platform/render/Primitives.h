#pragma once
// Flat-shaded, vertex-coloured primitive meshes for the low-poly look. Each one is centred on
// the origin (its bounding box centre), with +y up and +z forward; combine them with
// Mesh::append. Sizes are clamped to be non-negative and segment counts to sensible minimums.
#include <glm/glm.hpp>

#include "platform/render/Mesh.h"

namespace eng {

class Primitives {
 public:
  // Box of the given full size. Long things laid along the track need `lengthSegments` cuts
  // along z so that the world bend can curve them with the ground.
  static Mesh box(const glm::vec3& size, const glm::vec4& color, int lengthSegments = 1);
  // Upright cylinder (axis +y); `segments` sides (at least 3).
  static Mesh cylinder(float radius, float height, int segments, const glm::vec4& color);
  // Upright cone with its apex at the top; `segments` sides (at least 3).
  static Mesh cone(float radius, float height, int segments, const glm::vec4& color);
  // Low-poly sphere: `segments` around (at least 3) and `rings` from pole to pole (at least 2).
  static Mesh sphere(float radius, int segments, int rings, const glm::vec4& color);
  // Upright capsule of full `height` (at least 2 * radius): a cylinder with hemispherical ends.
  static Mesh capsule(float radius, float height, int segments, int rings, const glm::vec4& color);
  // Ramp rising towards +z: flat bottom, a sloped top from height 0 at the back (-z) to
  // `size.y` at the front (+z), a vertical front face and two triangular sides.
  static Mesh wedge(const glm::vec3& size, const glm::vec4& color);
  // Horizontal plane facing +y, split into a grid so that the world bending can curve it.
  static Mesh plane(float width, float depth, int segmentsX, int segmentsZ, const glm::vec4& color);
};

}  // namespace eng
