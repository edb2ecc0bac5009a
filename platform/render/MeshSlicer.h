#pragma once
// Cuts a mesh into slabs along z so that the world bend, which moves vertices by how far ahead
// they are, can curve a long shape instead of bending only its end points.
#include "platform/render/Mesh.h"

namespace eng {

class MeshSlicer {
 public:
  // `mesh` cut by `slabs` - 1 evenly spaced planes of constant z across its bounds. Triangles
  // that cross a plane are clipped into pieces (normals and colours interpolated), keeping their
  // winding. One slab or fewer returns the mesh unchanged.
  static Mesh sliceAlongZ(const Mesh& mesh, int slabs);
};

}  // namespace eng
