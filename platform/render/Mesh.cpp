/*
 * Builds and edits triangle meshes held as parallel vertex arrays plus an index list, and stamps
 * them with version numbers that tell a renderer when to upload again. The add functions grow the
 * arrays and bounds but leave the version alone, so a build or edit ends with finish() or touch().
 * append(), tint() and the assignments take a new version themselves. validate() is the check to
 * run before the arrays are read together.
 */
#include "platform/render/Mesh.h"

#include <atomic>

namespace eng {
namespace {
// One counter serves all meshes, so two of them do not share a version. Relaxed order is enough:
// only the uniqueness of the number matters, not its order against other memory.
uint64_t nextVersion() {
  static std::atomic<uint64_t> counter{1};
  return counter.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

void Aabb::include(const glm::vec3& p) {
  min = glm::min(min, p);
  max = glm::max(max, p);
}

void Aabb::include(const Aabb& other) {
  // An empty box has min 1e30 and max -1e30; including those corners would stretch this box to
  // nearly everything.
  if (other.empty()) return;
  include(other.min);
  include(other.max);
}

Mesh::Mesh() : version_(nextVersion()) {}

// A copy gets its own version instead of inheriting one, since the two can be edited separately
// from here on.
Mesh::Mesh(const Mesh& other)
    : positions(other.positions),
      normals(other.normals),
      colors(other.colors),
      indices(other.indices),
      bounds(other.bounds),
      version_(nextVersion()) {}

Mesh& Mesh::operator=(const Mesh& other) {
  if (this != &other) {
    positions = other.positions;
    normals = other.normals;
    colors = other.colors;
    indices = other.indices;
    bounds = other.bounds;
    version_ = nextVersion();
  }
  return *this;
}

Mesh::Mesh(Mesh&& other) noexcept
    : positions(std::move(other.positions)),
      normals(std::move(other.normals)),
      colors(std::move(other.colors)),
      indices(std::move(other.indices)),
      bounds(other.bounds),
      version_(nextVersion()) {
  // The source has lost its arrays, so it counts as changed too, and a cache entry for its address
  // is not mistaken for current.
  other.version_ = nextVersion();
}

Mesh& Mesh::operator=(Mesh&& other) noexcept {
  if (this != &other) {
    positions = std::move(other.positions);
    normals = std::move(other.normals);
    colors = std::move(other.colors);
    indices = std::move(other.indices);
    bounds = other.bounds;
    version_ = nextVersion();
    other.version_ = nextVersion();
  }
  return *this;
}

void Mesh::append(const Mesh& other, const glm::mat4& transform) {
  // Taken before anything is added: with 10 vertices already here, index 2 of the other mesh
  // becomes 12.
  const auto base = static_cast<uint32_t>(positions.size());
  // The inverse transpose keeps normals perpendicular to their faces under uneven scaling, but not
  // at unit length, hence the division below.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
  const size_t count = other.positions.size();
  positions.reserve(base + count);
  normals.reserve(base + count);
  colors.reserve(base + count);
  for (size_t i = 0; i < count; ++i) {
    const glm::vec3 p = glm::vec3(transform * glm::vec4(other.positions[i], 1.0f));
    positions.push_back(p);
    bounds.include(p);
    // Missing or zero-length normals become straight up and missing colours white, so the three
    // arrays grow by the same count.
    glm::vec3 n = i < other.normals.size() ? normalMatrix * other.normals[i] : glm::vec3(0, 1, 0);
    const float len = glm::length(n);
    normals.push_back(len > 1e-12f ? n / len : glm::vec3(0, 1, 0));
    colors.push_back(i < other.colors.size() ? other.colors[i] : glm::vec4(1.0f));
  }
  indices.reserve(indices.size() + other.indices.size());
  // Leftover indices that do not fill a triangle are dropped: of 7, only the first 6 are used.
  for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
    const uint32_t a = base + other.indices[i];
    const uint32_t b = base + other.indices[i + 1];
    const uint32_t c = base + other.indices[i + 2];
    indices.push_back(a);
    // Scaling x by -1 gives a negative determinant and turns each triangle inside out; swapping
    // its last two corners turns it back.
    indices.push_back(mirrored ? c : b);
    indices.push_back(mirrored ? b : c);
  }
  touch();
}

uint32_t Mesh::addVertex(const glm::vec3& position, const glm::vec3& normal,
                         const glm::vec4& color) {
  positions.push_back(position);
  normals.push_back(normal);
  colors.push_back(color);
  bounds.include(position);
  return static_cast<uint32_t>(positions.size() - 1);
}

void Mesh::addTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                       const glm::vec4& color) {
  glm::vec3 n = glm::cross(b - a, c - a);
  // The cross product's length is twice the triangle's area, so this also measures degeneracy.
  const float len = glm::length(n);
  if (len < 1e-12f) return;  // degenerate: nothing to see, and no normal to give it
  n /= len;
  const uint32_t i = addVertex(a, n, color);
  addVertex(b, n, color);
  addVertex(c, n, color);
  indices.insert(indices.end(), {i, i + 1, i + 2});
}

void Mesh::addQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                   const glm::vec4& color) {
  // Summing the normals of both halves, (a, b, c) and (a, c, d), still gives a direction when one
  // half has collapsed, for instance when a equals b.
  glm::vec3 n = glm::cross(b - a, c - a) + glm::cross(c - a, d - a);
  const float len = glm::length(n);
  if (len < 1e-12f) return;
  n /= len;
  const uint32_t i = addVertex(a, n, color);
  addVertex(b, n, color);
  addVertex(c, n, color);
  addVertex(d, n, color);
  indices.insert(indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

void Mesh::tint(const glm::vec4& color) {
  for (glm::vec4& c : colors) c *= color;
  touch();
}

void Mesh::finish() {
  // Starting from an empty box lets the bounds shrink after vertices were moved or removed, which
  // include() alone cannot do.
  bounds = Aabb{};
  for (const glm::vec3& p : positions) bounds.include(p);
  touch();
}

void Mesh::touch() { version_ = nextVersion(); }

// Returns the first problem found, lengths before indices. A mesh with no vertices and no indices
// passes.
std::string Mesh::validate() const {
  if (normals.size() != positions.size())
    return "mesh has " + std::to_string(positions.size()) + " positions but " +
           std::to_string(normals.size()) + " normals";
  if (colors.size() != positions.size())
    return "mesh has " + std::to_string(positions.size()) + " positions but " +
           std::to_string(colors.size()) + " colours";
  if (indices.size() % 3 != 0)
    return "mesh index count " + std::to_string(indices.size()) + " is not a multiple of 3";
  for (size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] >= positions.size())
      return "mesh index " + std::to_string(i) + " is " + std::to_string(indices[i]) +
             ", past the last vertex " + std::to_string(positions.size());
  }
  return {};
}

}  // namespace eng
