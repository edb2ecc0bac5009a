#pragma once
// CPU-side triangle mesh: the plain data the renderer uploads and the game builds.
// Winding rule: each triangle (a, b, c) is ordered so that cross(b - a, c - a) points out of
// the surface. Flat shading comes from giving every face its own vertices and face normal.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace eng {

// Axis-aligned box; empty while min > max.
struct Aabb {
  glm::vec3 min{1e30f};
  glm::vec3 max{-1e30f};

  // True when no point has been added.
  bool empty() const { return min.x > max.x; }
  // Grows the box to hold `p`.
  void include(const glm::vec3& p);
  // Grows the box to hold `other`.
  void include(const Aabb& other);
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 size() const { return empty() ? glm::vec3(0.0f) : max - min; }
};

class Mesh {
 public:
  Mesh();
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);
  Mesh(Mesh&& other) noexcept;
  Mesh& operator=(Mesh&& other) noexcept;

  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec4> colors;
  std::vector<uint32_t> indices;
  Aabb bounds;

  // Appends `other` transformed by `transform` (normals by its inverse transpose; a mirroring
  // transform flips the winding so faces still point out). Updates bounds and the version.
  void append(const Mesh& other, const glm::mat4& transform = glm::mat4(1.0f));
  // Adds one vertex and returns its index (does not touch indices).
  uint32_t addVertex(const glm::vec3& position, const glm::vec3& normal, const glm::vec4& color);
  // Adds a flat triangle with its own three vertices and face normal.
  void addTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                   const glm::vec4& color);
  // Adds a flat planar quad (a, b, c, d in order around it) as two triangles.
  void addQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
               const glm::vec4& color);
  // Multiplies every vertex colour by `color`.
  void tint(const glm::vec4& color);

  // Recomputes bounds from positions and marks the mesh changed.
  void finish();
  // Marks the mesh changed so a renderer re-uploads it; call after editing the arrays directly.
  void touch();
  // Changes whenever the mesh is touched; unique across all meshes, so a renderer cache keyed by
  // address notices a different mesh that reuses a freed address.
  uint64_t version() const { return version_; }

  size_t vertexCount() const { return positions.size(); }
  size_t triangleCount() const { return indices.size() / 3; }
  // Empty string when the arrays agree in length and every index is in range; else what is wrong.
  std::string validate() const;

 private:
  uint64_t version_;
};

}  // namespace eng
