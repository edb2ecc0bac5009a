/*
 * Loads each triangle as a three-corner polygon, works out from its z extent which slabs it
 * reaches, and clips a copy of it to each of them in turn. A clip keeps one side of one plane, so
 * an inner slab takes two clips, one per side. The pieces go as triangle fans into a new mesh,
 * which is finished once, after the last triangle. Pieces share no vertices with each other.
 */
#include "platform/render/MeshSlicer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace eng {
namespace {

struct Corner {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec4 color;
};

// A triangle clipped by two planes has at most five corners; seven leaves headroom.
struct Polygon {
  std::array<Corner, 8> corners;
  int count = 0;
  void add(const Corner& c) {
    if (count < static_cast<int>(corners.size())) corners[count++] = c;
  }
};

Corner lerp(const Corner& a, const Corner& b, float t) {
  return {glm::mix(a.position, b.position, t), glm::mix(a.normal, b.normal, t),
          glm::mix(a.color, b.color, t)};
}

// Keeps the part of `in` where sign * (z - limit) >= 0.
Polygon clip(const Polygon& in, float limit, float sign) {
  Polygon out;
  for (int i = 0; i < in.count; ++i) {
    const Corner& a = in.corners[i];
    const Corner& b = in.corners[(i + 1) % in.count];
    const float da = sign * (a.position.z - limit);
    const float db = sign * (b.position.z - limit);
    if (da >= 0.0f) out.add(a);
    // The ends lie on opposite sides here, so da - db cannot be zero. With da = 1 and db = -3 the
    // new corner sits at t = 1 / 4 of the way from a to b.
    if ((da < 0.0f) != (db < 0.0f)) out.add(lerp(a, b, da / (da - db)));
  }
  return out;
}

void emit(Mesh& out, const Polygon& p) {
  if (p.count < 3) return;
  const auto base = static_cast<uint32_t>(out.positions.size());
  for (int i = 0; i < p.count; ++i) {
    const glm::vec3 n = p.corners[i].normal;
    const float len = glm::length(n);
    // Mixing two unit normals gives a shorter one, and opposite normals can cancel out, hence the
    // rescale and the +y fallback.
    out.addVertex(p.corners[i].position, len > 1e-12f ? n / len : glm::vec3(0, 1, 0),
                  p.corners[i].color);
  }
  for (int i = 1; i + 1 < p.count; ++i) {
    out.indices.push_back(base);
    out.indices.push_back(base + i);
    out.indices.push_back(base + i + 1);
  }
}

}  // namespace

Mesh MeshSlicer::sliceAlongZ(const Mesh& mesh, int slabs) {
  // A mesh flat in z would make step zero, and the slab numbers below divide by it.
  if (slabs <= 1 || mesh.bounds.empty() || mesh.bounds.size().z <= 0.0f) return mesh;
  if (!mesh.validate().empty()) return mesh;  // arrays that disagree cannot be cut safely
  const float z0 = mesh.bounds.min.z;
  const float step = mesh.bounds.size().z / static_cast<float>(slabs);
  Mesh out;
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    Polygon tri;
    float lo = 1e30f, hi = -1e30f;
    for (size_t k = 0; k < 3; ++k) {
      const uint32_t i = mesh.indices[t + k];
      tri.add({mesh.positions[i], mesh.normals[i], mesh.colors[i]});
      lo = std::min(lo, mesh.positions[i].z);
      hi = std::max(hi, mesh.positions[i].z);
    }
    const int first = std::clamp(static_cast<int>(std::floor((lo - z0) / step)), 0, slabs - 1);
    // With z0 = 0 and step = 2, a triangle from z = 1 to 4 gets first = 0 and last = ceil(2) - 1 =
    // 1, so merely touching the plane at 4 does not add slab 2. The lower bound `first` covers a
    // triangle lying in a plane, where ceil - 1 would fall below floor.
    const int last =
        std::clamp(static_cast<int>(std::ceil((hi - z0) / step)) - 1, first, slabs - 1);
    if (first == last) {
      emit(out, tri);
      continue;
    }
    for (int s = first; s <= last; ++s) {
      Polygon piece = tri;
      // The outer sides of the first and last slab stay uncut, so rounding in step * s cannot
      // shave off the triangle's ends.
      if (s > first) piece = clip(piece, z0 + step * s, 1.0f);
      if (s < last) piece = clip(piece, z0 + step * (s + 1), -1.0f);
      emit(out, piece);
    }
  }
  out.finish();
  return out;
}

}  // namespace eng
