#include "platform/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace eng {
namespace {

// Primitives here are convex, so a face points out when its normal points away from the centre;
// ordering each face by that rule keeps every generator's winding right by construction.
void outwardTriangle(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec3& centre,
                     const glm::vec4& color) {
  const glm::vec3 n = glm::cross(b - a, c - a);
  if (glm::dot(n, (a + b + c) / 3.0f - centre) < 0.0f) std::swap(b, c);
  m.addTriangle(a, b, c, color);
}

void outwardQuad(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d,
                 const glm::vec3& centre, const glm::vec4& color) {
  const glm::vec3 n = glm::cross(b - a, c - a) + glm::cross(c - a, d - a);
  if (glm::dot(n, (a + b + c + d) * 0.25f - centre) < 0.0f) std::swap(b, d);
  m.addQuad(a, b, c, d, color);
}

glm::vec3 ring(float radius, float angle, float y) {
  return {radius * std::sin(angle), y, radius * std::cos(angle)};
}

// Rings of a sphere-like surface: latitude angle from the north pole, y offset per hemisphere.
// `centreFor` keeps a capsule's faces outward relative to the nearest point on its axis.
void addLatLong(Mesh& m, float radius, int segments, int rings, float halfStretch,
                const glm::vec4& color) {
  const float twoPi = glm::two_pi<float>();
  const int halfRings = rings;  // rings per full sphere, split at the equator when stretched
  for (int r = 0; r < halfRings; ++r) {
    const float lat0 = glm::pi<float>() * r / halfRings;
    const float lat1 = glm::pi<float>() * (r + 1) / halfRings;
    // Rings above the equator shift up by halfStretch, below it down (a capsule).
    const float mid = 0.5f * (lat0 + lat1);
    const float shift = mid < glm::half_pi<float>() ? halfStretch : -halfStretch;
    const float y0 = radius * std::cos(lat0) + shift;
    const float y1 = radius * std::cos(lat1) + shift;
    const float r0 = radius * std::sin(lat0);
    const float r1 = radius * std::sin(lat1);
    const glm::vec3 centre(0.0f, shift, 0.0f);
    for (int s = 0; s < segments; ++s) {
      const float a0 = twoPi * s / segments;
      const float a1 = twoPi * (s + 1) / segments;
      if (r == 0) {
        outwardTriangle(m, ring(0, 0, y0), ring(r1, a0, y1), ring(r1, a1, y1), centre, color);
      } else if (r == halfRings - 1) {
        outwardTriangle(m, ring(r0, a0, y0), ring(r0, a1, y0), ring(0, 0, y1), centre, color);
      } else {
        outwardQuad(m, ring(r0, a0, y0), ring(r0, a1, y0), ring(r1, a1, y1), ring(r1, a0, y1),
                    centre, color);
      }
    }
  }
}

}  // namespace

Mesh Primitives::box(const glm::vec3& size, const glm::vec4& color, int lengthSegments) {
  Mesh m;
  const glm::vec3 h = glm::max(size, glm::vec3(0.0f)) * 0.5f;
  const glm::vec3 o(0.0f);
  const int n = std::max(lengthSegments, 1);
  // The four long sides are cut into n strips along z; the ends are single quads.
  for (int i = 0; i < n; ++i) {
    const float z0 = -h.z + 2.0f * h.z * i / n;
    const float z1 = -h.z + 2.0f * h.z * (i + 1) / n;
    outwardQuad(m, {h.x, -h.y, z0}, {h.x, h.y, z0}, {h.x, h.y, z1}, {h.x, -h.y, z1}, o, color);
    outwardQuad(m, {-h.x, -h.y, z0}, {-h.x, -h.y, z1}, {-h.x, h.y, z1}, {-h.x, h.y, z0}, o, color);
    outwardQuad(m, {-h.x, h.y, z0}, {-h.x, h.y, z1}, {h.x, h.y, z1}, {h.x, h.y, z0}, o, color);
    outwardQuad(m, {-h.x, -h.y, z0}, {h.x, -h.y, z0}, {h.x, -h.y, z1}, {-h.x, -h.y, z1}, o, color);
  }
  outwardQuad(m, {-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, o, color);
  outwardQuad(m, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}, o,
              color);
  m.finish();
  return m;
}

Mesh Primitives::cylinder(float radius, float height, int segments, const glm::vec4& color) {
  Mesh m;
  radius = std::max(radius, 0.0f);
  const float h = std::max(height, 0.0f) * 0.5f;
  segments = std::max(segments, 3);
  const float twoPi = glm::two_pi<float>();
  const glm::vec3 o(0.0f);
  for (int s = 0; s < segments; ++s) {
    const float a0 = twoPi * s / segments;
    const float a1 = twoPi * (s + 1) / segments;
    outwardQuad(m, ring(radius, a0, -h), ring(radius, a1, -h), ring(radius, a1, h),
                ring(radius, a0, h), o, color);
    outwardTriangle(m, {0, h, 0}, ring(radius, a0, h), ring(radius, a1, h), o, color);
    outwardTriangle(m, {0, -h, 0}, ring(radius, a0, -h), ring(radius, a1, -h), o, color);
  }
  m.finish();
  return m;
}

Mesh Primitives::cone(float radius, float height, int segments, const glm::vec4& color) {
  Mesh m;
  radius = std::max(radius, 0.0f);
  const float h = std::max(height, 0.0f) * 0.5f;
  segments = std::max(segments, 3);
  const float twoPi = glm::two_pi<float>();
  // The centroid of a cone sits a quarter of the way up; faces are outward from there.
  const glm::vec3 o(0.0f, -h * 0.5f, 0.0f);
  for (int s = 0; s < segments; ++s) {
    const float a0 = twoPi * s / segments;
    const float a1 = twoPi * (s + 1) / segments;
    outwardTriangle(m, {0, h, 0}, ring(radius, a0, -h), ring(radius, a1, -h), o, color);
    outwardTriangle(m, {0, -h, 0}, ring(radius, a0, -h), ring(radius, a1, -h), o, color);
  }
  m.finish();
  return m;
}

Mesh Primitives::sphere(float radius, int segments, int rings, const glm::vec4& color) {
  Mesh m;
  addLatLong(m, std::max(radius, 0.0f), std::max(segments, 3), std::max(rings, 2), 0.0f, color);
  m.finish();
  return m;
}

Mesh Primitives::capsule(float radius, float height, int segments, int rings,
                         const glm::vec4& color) {
  Mesh m;
  radius = std::max(radius, 0.0f);
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  rings += rings % 2;  // an even count puts a ring on the equator, where the body joins
  const float halfStretch = std::max(height * 0.5f - radius, 0.0f);
  addLatLong(m, radius, segments, rings, halfStretch, color);
  if (halfStretch > 0.0f) {
    const float twoPi = glm::two_pi<float>();
    for (int s = 0; s < segments; ++s) {
      const float a0 = twoPi * s / segments;
      const float a1 = twoPi * (s + 1) / segments;
      outwardQuad(m, ring(radius, a0, -halfStretch), ring(radius, a1, -halfStretch),
                  ring(radius, a1, halfStretch), ring(radius, a0, halfStretch), glm::vec3(0.0f),
                  color);
    }
  }
  m.finish();
  return m;
}

Mesh Primitives::wedge(const glm::vec3& size, const glm::vec4& color) {
  Mesh m;
  const glm::vec3 h = glm::max(size, glm::vec3(0.0f)) * 0.5f;
  // Centroid of the right-triangle profile: one third up, one third from the tall end.
  const glm::vec3 o(0.0f, -h.y / 3.0f, h.z / 3.0f);
  const glm::vec3 bl(-h.x, -h.y, -h.z), br(h.x, -h.y, -h.z);  // back edge, on the ground
  const glm::vec3 fl(-h.x, -h.y, h.z), fr(h.x, -h.y, h.z);    // front bottom
  const glm::vec3 tl(-h.x, h.y, h.z), tr(h.x, h.y, h.z);      // front top
  outwardQuad(m, bl, br, fr, fl, o, color);                   // bottom
  outwardQuad(m, bl, tl, tr, br, o, color);                   // slope
  outwardQuad(m, fl, fr, tr, tl, o, color);                   // front
  outwardTriangle(m, bl, fl, tl, o, color);                   // left side
  outwardTriangle(m, br, fr, tr, o, color);                   // right side
  m.finish();
  return m;
}

Mesh Primitives::plane(float width, float depth, int segmentsX, int segmentsZ,
                       const glm::vec4& color) {
  Mesh m;
  const float hw = std::max(width, 0.0f) * 0.5f;
  const float hd = std::max(depth, 0.0f) * 0.5f;
  segmentsX = std::max(segmentsX, 1);
  segmentsZ = std::max(segmentsZ, 1);
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  // Shared grid vertices: the plane is flat, so one normal serves every face.
  for (int z = 0; z <= segmentsZ; ++z) {
    for (int x = 0; x <= segmentsX; ++x) {
      m.addVertex({-hw + 2.0f * hw * x / segmentsX, 0.0f, -hd + 2.0f * hd * z / segmentsZ}, up,
                  color);
    }
  }
  const auto row = static_cast<uint32_t>(segmentsX + 1);
  for (int z = 0; z < segmentsZ; ++z) {
    for (int x = 0; x < segmentsX; ++x) {
      const uint32_t a = static_cast<uint32_t>(z) * row + static_cast<uint32_t>(x);
      // a (-x,-z), a+1 (+x,-z), a+row (-x,+z): cross(+z, +x) = +y, so go a, a+row, a+1.
      m.indices.insert(m.indices.end(), {a, a + row, a + 1, a + 1, a + row, a + row + 1});
    }
  }
  m.finish();
  return m;
}

}  // namespace eng
