/*
 * Darkens vertex colours by how much of their light nearby boxes and the ground block. Boxes are
 * added first, since bake() sees only those present; for each vertex it calls occlusion(), which
 * gathers the boxes in reach and casts rays at them through hit(). That gathered list is a shared
 * member, so calls on one baker must not overlap.
 */
#include "platform/render/OcclusionBaker.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace eng {
namespace {

constexpr int kRays = 24;

// Directions over the hemisphere around +z, as many per solid angle as diffuse light brings
// (points spread evenly over the unit disc, lifted onto the hemisphere): each ray counts alike.
const std::array<glm::vec3, kRays>& hemisphere() {
  static const std::array<glm::vec3, kRays> dirs = [] {
    std::array<glm::vec3, kRays> d{};
    const float golden = 2.39996323f;
    for (int i = 0; i < kRays; ++i) {
      // The first ray has r about 0.14 and z about 0.99, the last the reverse, so none lies flat
      // on the surface.
      const float r = std::sqrt((static_cast<float>(i) + 0.5f) / kRays);
      const float a = golden * static_cast<float>(i);
      d[static_cast<size_t>(i)] =
          glm::vec3(r * std::cos(a), r * std::sin(a), std::sqrt(std::max(0.0f, 1.0f - r * r)));
    }
    return d;
  }();
  return dirs;
}

}  // namespace

// The floor on the radius keeps the division by radius_ in occlusion() defined.
OcclusionBaker::OcclusionBaker(float radius, bool ground)
    : radius_(std::max(radius, 1e-3f)), ground_(ground) {}

int OcclusionBaker::addBox(const glm::mat4& transform, const Aabb& bounds, float fill) {
  if (bounds.empty()) return -1;
  Box b;
  b.center = bounds.center();
  b.halfSize = bounds.size() * 0.5f * fill;
  b.toLocal = glm::inverse(transform);
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 local(corner & 1 ? bounds.max.x : bounds.min.x,
                          corner & 2 ? bounds.max.y : bounds.min.y,
                          corner & 4 ? bounds.max.z : bounds.min.z);
    b.reach.include(glm::vec3(transform * glm::vec4(local, 1.0f)));
  }
  b.reach.min -= glm::vec3(radius_);
  b.reach.max += glm::vec3(radius_);
  boxes_.push_back(b);
  return static_cast<int>(boxes_.size()) - 1;
}

// Clips the ray to each pair of faces in turn and misses once the span is empty. With half size 1,
// a start at x = -3 and direction +x, the span is 2 to 4, so the result is 2 if far reaches it.
float OcclusionBaker::hit(const Box& box, const glm::vec3& origin, const glm::vec3& dir,
                          float far) {
  const glm::vec3 o = glm::vec3(box.toLocal * glm::vec4(origin, 1.0f)) - box.center;
  const glm::vec3 d = glm::mat3(box.toLocal) * dir;
  float enter = 0.0f, leave = far;
  for (int a = 0; a < 3; ++a) {
    // A ray parallel to these faces misses unless it starts between them; dividing by d would be
    // meaningless.
    if (std::fabs(d[a]) < 1e-8f) {
      if (std::fabs(o[a]) > box.halfSize[a]) return -1.0f;
      continue;
    }
    float t0 = (-box.halfSize[a] - o[a]) / d[a];
    float t1 = (box.halfSize[a] - o[a]) / d[a];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return -1.0f;
  }
  return enter;
}

float OcclusionBaker::occlusion(const glm::vec3& position, const glm::vec3& normal,
                                int self) const {
  near_.clear();
  for (size_t i = 0; i < boxes_.size(); ++i) {
    const Box& b = boxes_[i];
    if (static_cast<int>(i) == self) continue;
    if (glm::all(glm::greaterThanEqual(position, b.reach.min)) &&
        glm::all(glm::lessThanEqual(position, b.reach.max)))
      near_.push_back(&b);
  }
  const bool groundNear = ground_ && position.y < radius_;
  if (near_.empty() && !groundNear) return 0.0f;

  // A frame around the normal for the fan of rays.
  const glm::vec3 n = glm::normalize(normal);
  // A normal close to the y axis would make the cross product nearly zero, so x stands in.
  const glm::vec3 helper = std::fabs(n.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  const glm::vec3 u = glm::normalize(glm::cross(helper, n));
  const glm::vec3 v = glm::cross(n, u);
  // Rays start a little off the surface so that the face the vertex lies on does not count.
  const glm::vec3 origin = position + n * 0.02f;

  float blocked = 0.0f;
  for (const glm::vec3& h : hemisphere()) {
    const glm::vec3 dir = u * h.x + v * h.y + n * h.z;
    float nearest = radius_;
    if (groundNear && dir.y < 0.0f) nearest = std::min(nearest, std::max(origin.y, 0.0f) / -dir.y);
    for (const Box* b : near_) {
      const float t = hit(*b, origin, dir, nearest);
      if (t >= 0.0f) nearest = std::min(nearest, t);
    }
    // With radius 2, a hit at 0.5 blocks 0.75 of the ray.
    if (nearest < radius_) blocked += 1.0f - nearest / radius_;
  }
  return blocked / static_cast<float>(kRays);
}

// Scales the colours in place, so baking the same range twice applies the factor twice. Strength
// 0.5 with occlusion 0.4 keeps 0.8 of the colour.
void OcclusionBaker::bake(Mesh& mesh, size_t first, size_t end, int self, float strength) const {
  end = std::min(end, mesh.positions.size());
  for (size_t i = first; i < end; ++i) {
    const float keep = 1.0f - strength * occlusion(mesh.positions[i], mesh.normals[i], self);
    glm::vec4& c = mesh.colors[i];
    c = glm::vec4(glm::vec3(c) * keep, c.a);
  }
}

}  // namespace eng
