/*
 * Checks the generated solids and the operations on a mesh by measuring their geometry rather than
 * comparing vertex lists. The signed volume is the main tool: a missing or inward face changes it,
 * so it is compared with a volume worked out by formula. Further tests cover merging with a
 * transform, version numbers and the messages of validate.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Mesh.h"
#include "platform/render/Primitives.h"

namespace {

using eng::Mesh;
using eng::Primitives;

// Signed volume by the divergence theorem: positive only when every face winds outwards and the
// surface is closed.
float signedVolume(const Mesh& m) {
  // Summing in double keeps rounding low while parts of opposite sign cancel.
  double v = 0.0;
  // Writing the bound as i + 2 avoids an unsigned wrap on an empty mesh and leaves out an
  // incomplete last triple.
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const glm::dvec3 a = m.positions[m.indices[i]];
    const glm::dvec3 b = m.positions[m.indices[i + 1]];
    const glm::dvec3 c = m.positions[m.indices[i + 2]];
    // Each triangle forms a tetrahedron with the origin. Its volume is negative when the face
    // looks towards the origin, so what lies outside the solid cancels.
    v += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return static_cast<float>(v);
}

struct SolidCase {
  const char* name;
  // The solid is built inside the loop, so a failure while making it is reported under the case's
  // name.
  std::function<Mesh()> make;
  float volume;      // exact for these polyhedra
  // Because the solid is convex, each outward face must look away from this point. It is given per
  // case, since the cone and the wedge need one below their middle.
  glm::vec3 inside;  // a point inside the (convex) solid
  glm::vec3 boundsSize;
};

const glm::vec4 kRed(1, 0, 0, 1);

// Volume of a regular n-gon prism / pyramid inscribed in a circle of radius r.
float polygonArea(int n, float r) { return 0.5f * n * r * r * std::sin(glm::two_pi<float>() / n); }

TEST(Primitives, SolidsAreClosedOutwardAndSized) {
  const SolidCase cases[] = {
      {"box",
       [] {
         return Primitives::box({2, 3, 4}, kRed);
       },
       24.0f,
       {0, 0, 0},
       {2, 3, 4}},
      {"long box",
       [] {
         // The extra argument 5 must change neither the volume nor the size of the box.
         return Primitives::box({1, 1, 10}, kRed, 5);
       },
       10.0f,
       {0, 0, 0},
       {1, 1, 10}},
      {"cylinder",
       [] { return Primitives::cylinder(1.0f, 2.0f, 8, kRed); },
       polygonArea(8, 1.0f) * 2.0f,
       {0, 0, 0},
       {2 * std::sin(glm::pi<float>() / 2), 2, 2}},
      {"cone",
       [] { return Primitives::cone(1.0f, 3.0f, 6, kRed); },
       polygonArea(6, 1.0f) * 3.0f / 3.0f,
       {0, -0.5f, 0},
       {2 * std::sin(glm::pi<float>() / 3), 3, 2}},
      {"wedge",
       [] {
         // A wedge is half of its box: 2 * 1 * 4 / 2 = 4.
         return Primitives::wedge({2, 1, 4}, kRed);
       },
       4.0f,
       {0, -0.25f, 0.5f},
       {2, 1, 4}},
  };
  for (const SolidCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Mesh m = c.make();
    EXPECT_EQ(m.validate(), "");
    EXPECT_NEAR(signedVolume(m), c.volume, 1e-3f);
    EXPECT_NEAR(m.bounds.size().y, c.boundsSize.y, 1e-4f);
    EXPECT_NEAR(m.bounds.size().z, c.boundsSize.z, 1e-4f);
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      const glm::vec3 a = m.positions[m.indices[i]];
      const glm::vec3 b = m.positions[m.indices[i + 1]];
      const glm::vec3 cc = m.positions[m.indices[i + 2]];
      // The cross product follows the winding order. Comparing it with the direction from the
      // inside point to the triangle's centre checks each face by itself, where the total volume
      // could hide two errors that cancel.
      const glm::vec3 face = glm::cross(b - a, cc - a);
      ASSERT_GT(glm::dot(face, (a + b + cc) / 3.0f - c.inside), 0.0f) << "triangle " << i / 3;
      // Flat shading: the stored normal is the face normal.
      ASSERT_GT(glm::dot(glm::normalize(face), m.normals[m.indices[i]]), 0.999f);
    }
  }
}

TEST(Primitives, RoundSolidsApproachTheirVolumes) {
  // A low-poly sphere or capsule is inscribed, so a bit smaller than the smooth one.
  const float r = 1.0f;
  const Mesh sphere = Primitives::sphere(r, 12, 8, kRed);
  const float sphereVolume = 4.0f / 3.0f * glm::pi<float>();
  EXPECT_EQ(sphere.validate(), "");
  EXPECT_LT(signedVolume(sphere), sphereVolume);
  // The lower bound catches a sphere with missing parts, which the upper bound alone would accept.
  EXPECT_GT(signedVolume(sphere), 0.8f * sphereVolume);

  const Mesh capsule = Primitives::capsule(r, 4.0f, 12, 8, kRed);
  // The length of 4 includes both caps. Taking off two radii leaves a cylinder 2 long, so the
  // volume is the sphere's 4.19 plus 6.28.
  const float capsuleVolume = sphereVolume + glm::pi<float>() * 2.0f;
  EXPECT_EQ(capsule.validate(), "");
  EXPECT_NEAR(capsule.bounds.size().y, 4.0f, 1e-4f);
  EXPECT_LT(signedVolume(capsule), capsuleVolume);
  EXPECT_GT(signedVolume(capsule), 0.8f * capsuleVolume);
}

TEST(Primitives, PlaneIsAnUpFacingGrid) {
  const Mesh plane = Primitives::plane(10.0f, 100.0f, 2, 20, kRed);
  // A grid of 2 by 20 cells needs one more line of vertices each way: 3 * 21 = 63 vertices, and
  // two triangles per cell make 80.
  EXPECT_EQ(plane.vertexCount(), 3u * 21u);
  EXPECT_EQ(plane.triangleCount(), 2u * 2u * 20u);
  for (size_t i = 0; i < plane.indices.size(); i += 3) {
    const glm::vec3 a = plane.positions[plane.indices[i]];
    const glm::vec3 b = plane.positions[plane.indices[i + 1]];
    const glm::vec3 c = plane.positions[plane.indices[i + 2]];
    // A positive y in the cross product means that the triangle is wound to face up.
    ASSERT_GT(glm::cross(b - a, c - a).y, 0.0f);
  }
  EXPECT_NEAR(plane.bounds.size().z, 100.0f, 1e-4f);
}

TEST(Mesh, AppendTransformsAndKeepsFacesOutwardWhenMirrored) {
  const Mesh box = Primitives::box({1, 1, 1}, kRed);
  Mesh merged;
  merged.append(box, glm::translate(glm::mat4(1.0f), glm::vec3(5, 0, 0)));
  // A mirrored, stretched copy: winding must flip for the volume to stay positive.
  merged.append(box, glm::scale(glm::mat4(1.0f), glm::vec3(-2, 1, 1)));
  EXPECT_EQ(merged.validate(), "");
  // The moved unit box adds 1 and the copy stretched by 2 adds 2. Without the flipped winding the
  // copy would count as -2 and the sum would be -1.
  EXPECT_NEAR(signedVolume(merged), 1.0f + 2.0f, 1e-4f);
  // The stretched copy spans -1 to 1 on x and the moved box 4.5 to 5.5, so the merged bounds must
  // cover both.
  EXPECT_NEAR(merged.bounds.min.x, -1.0f, 1e-5f);
  EXPECT_NEAR(merged.bounds.max.x, 5.5f, 1e-5f);
  // Normals of the stretched copy are unit length and still point out of their faces.
  for (size_t i = box.vertexCount(); i < merged.vertexCount(); ++i) {
    EXPECT_NEAR(glm::length(merged.normals[i]), 1.0f, 1e-5f);
    // The copy is centred on the origin, so a normal that points out of its face has a positive
    // product with the vertex position.
    EXPECT_GT(glm::dot(merged.normals[i], merged.positions[i]), 0.0f);
  }
}

TEST(Mesh, VersionChangesOnTouchAndCopiesAreDistinct) {
  Mesh a = Primitives::box({1, 1, 1}, kRed);
  const uint64_t before = a.version();
  a.touch();
  EXPECT_NE(a.version(), before);
  // A copy has the same geometry but must get a version of its own, so equal versions cannot stand
  // for two separate meshes.
  const Mesh b = a;
  EXPECT_NE(b.version(), a.version());
}

TEST(Mesh, ValidateNamesTheProblem) {
  Mesh m = Primitives::box({1, 1, 1}, kRed);
  m.indices.push_back(0);
  EXPECT_NE(m.validate().find("multiple of 3"), std::string::npos);
  // Two more indices complete the triple again, so validate gets past the count and reaches 999,
  // which is beyond the box's vertices.
  m.indices.insert(m.indices.end(), {0, 999});
  EXPECT_NE(m.validate().find("999"), std::string::npos);
  // A new box removes the bad indices, leaving the short colour list as the only problem to
  // report.
  m = Primitives::box({1, 1, 1}, kRed);
  m.colors.pop_back();
  EXPECT_NE(m.validate().find("colours"), std::string::npos);
}

}  // namespace
