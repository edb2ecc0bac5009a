/*
 * Merges a list of primitive parts into one mesh and gives it to the MeshRenderer on the same
 * object. build first places every copy, noting its vertex range, its occluder and its solid box,
 * then bakes the occlusion, then drops hidden triangles. The bake waits until all copies are
 * placed because a later part can shade an earlier one. rebuild reaches build through the
 * registry's model cache, keyed by the parts and the occlusion settings, so that equal models can
 * share a result.
 */
#include "platform/render/Model.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelCache.h"
#include "platform/render/OcclusionBaker.h"
#include "platform/render/RenderRegistry.h"

namespace eng {
namespace {

constexpr int kMaxRepeat = 256;

bool roundShape(MeshShape s) {
  return s == MeshShape::Cylinder || s == MeshShape::Cone || s == MeshShape::Sphere ||
         s == MeshShape::Capsule;
}

// A part drawn as a box, which hides what lies inside it.
struct Solid {
  // Takes a point from the model's frame into the part's own, where a turned box is axis-aligned
  // again and a comparison per axis is enough.
  glm::mat4 toLocal;
  glm::vec3 center, half;
  bool holds(const glm::vec3& p, float margin) const {
    const glm::vec3 local = glm::vec3(toLocal * glm::vec4(p, 1.0f)) - center;
    return glm::all(glm::lessThanEqual(glm::abs(local), half + glm::vec3(margin)));
  }
};

// Drops the triangles nobody can see: those buried in another box part of the model (the back of
// straw laid on a bale, the ends of a cord through it) and, on a model standing on the ground,
// those lying on it facing down. Vertices stay; only the index list shrinks.
void dropHidden(Mesh& m, const std::vector<Solid>& solids, const std::vector<int>& owner,
                bool ground) {
  // Corners may lie this far outside a box and still count as in it, so that a face flush with the
  // box's surface qualifies.
  constexpr float kOnSurface = 1e-3f;
  // A point this far in front of the face tells which way a flush face looks. On a box whose top
  // is at y = 1, a face at y = 1 looking down is tested at 0.99 and dropped; one looking up is
  // tested at 1.01 and kept.
  constexpr float kInFront = 0.01f;
  std::vector<uint32_t> kept;
  kept.reserve(m.indices.size());
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
    const glm::vec3 &pa = m.positions[a], &pb = m.positions[b], &pc = m.positions[c];
    // The first corner speaks for the whole triangle: flat faces have one normal, and all three
    // corners come from the same copy, so owner[a] holds for them too.
    const glm::vec3 n = m.normals[a];
    // Facing down means within about 26 degrees of straight down, and the highest corner must be
    // at ground level or below.
    bool hidden = ground && n.y < -0.9f && std::max({pa.y, pb.y, pc.y}) <= kOnSurface;
    const glm::vec3 front = (pa + pb + pc) / 3.0f + n * kInFront;
    // A single box must hold all three corners. Boxes are convex, so the whole triangle is then
    // inside; one covered only by two boxes together is kept.
    for (size_t k = 0; !hidden && k < solids.size(); ++k)
      hidden = static_cast<int>(k) != owner[a] && solids[k].holds(front, 0.0f) &&
               solids[k].holds(pa, kOnSurface) && solids[k].holds(pb, kOnSurface) &&
               solids[k].holds(pc, kOnSurface);
    if (!hidden) kept.insert(kept.end(), {a, b, c});
  }
  m.indices = std::move(kept);
}

}  // namespace

void StructFields<ModelPart>::describe(StructBuilder<ModelPart>& b) {
  b.field<&ModelPart::shape>("shape")
      .field<&ModelPart::size>("size")
      .field<&ModelPart::color>("color")
      .field<&ModelPart::position>("position")
      .field<&ModelPart::rotation>("rotation")
      .field<&ModelPart::segments>("segments")
      .field<&ModelPart::lengthSegments>("lengthSegments")
      .field<&ModelPart::repeat>("repeat")
      .field<&ModelPart::step>("step")
      .field<&ModelPart::occludes>("occludes");
}

void Model::describe(TypeBuilder<Model>& b) {
  b.field<&Model::parts>("parts")
      .field<&Model::occlusion>("occlusion")
      .field<&Model::occlusionRadius>("occlusionRadius")
      .field<&Model::standsOnGround>("standsOnGround");
}

ModelOcclusion Model::settings() const {
  return ModelOcclusion{occlusion, occlusionRadius, standsOnGround};
}

Mesh Model::build(const std::vector<ModelPart>& parts, const ModelOcclusion& occlusion,
                  std::vector<std::string>* problems) {
  // Vertices `first` up to but not including `end` belong to one copy; `box` is its occluder in
  // the baker, or -1 if it shades nothing.
  struct Span {
    size_t first, end;
    int box;
  };
  Mesh merged;
  OcclusionBaker baker(occlusion.radius, occlusion.ground);
  std::vector<Span> spans;
  std::vector<Solid> solids;
  std::vector<int> owner;  // by vertex: the solid it belongs to, or -1
  std::vector<std::string> partProblems;
  for (size_t i = 0; i < parts.size(); ++i) {
    const ModelPart& p = parts[i];
    partProblems.clear();
    const MeshKey key =
        MeshCache::usable(MeshKey{p.shape, p.size, glm::vec4(p.color.r, p.color.g, p.color.b, 1.0f),
                                  p.segments, p.lengthSegments},
                          &partProblems);
    int repeat = p.repeat;
    if (repeat < 1 || repeat > kMaxRepeat) {
      partProblems.push_back("repeat " + std::to_string(repeat) + " is outside 1.." +
                             std::to_string(kMaxRepeat));
      repeat = std::clamp(repeat, 1, kMaxRepeat);
    }
    if (problems)
      for (const std::string& text : partProblems)
        problems->push_back("parts[" + std::to_string(i) + "]: " + text);
    // Made once per part and appended for each repeat.
    const Mesh primitive = MeshCache::generate(key);
    const glm::mat4 turn = glm::mat4_cast(eulerDegrees(p.rotation));
    for (int k = 0; k < repeat; ++k) {
      // The turn is applied before the move, so `step` runs along the model's axes whatever the
      // rotation. Step (0, 0, 2) repeated 3 times adds 0, 2 and 4 to z.
      const glm::mat4 place =
          glm::translate(glm::mat4(1.0f), p.position + static_cast<float>(k) * p.step) * turn;
      const size_t first = merged.positions.size();
      merged.append(primitive, place);
      const int box =
          p.occludes ? baker.addBox(place, primitive.bounds, roundShape(key.shape) ? 0.8f : 1.0f)
                     : -1;
      spans.push_back({first, merged.positions.size(), box});
      int solid = -1;
      // Only a box fills its bounds completely; a round part's bounds would also hide faces in its
      // empty corners. The corrected shape is tested, so an unknown one drawn as a Box counts, and
      // so does a box with `occludes` off.
      if (key.shape == MeshShape::Box && !primitive.bounds.empty()) {
        solid = static_cast<int>(solids.size());
        solids.push_back(
            {glm::inverse(place), primitive.bounds.center(), primitive.bounds.size() * 0.5f});
      }
      // Fills in only the vertices just appended; earlier entries keep their owner.
      owner.resize(merged.positions.size(), solid);
    }
  }
  const float strength = std::clamp(occlusion.strength, 0.0f, 1.0f);
  if (strength > 0.0f)
    for (const Span& s : spans) baker.bake(merged, s.first, s.end, s.box, strength);
  dropHidden(merged, solids, owner, occlusion.ground);
  // Bounds come from the positions, so vertices whose triangles were dropped still count towards
  // them.
  merged.finish();
  return merged;
}

void Model::setPartColors(const std::vector<std::pair<size_t, Color>>& colors) {
  bool changed = false;
  for (const auto& [index, color] : colors) {
    if (index >= parts.size() || parts[index].color == color) continue;
    parts[index].color = color;
    changed = true;
  }
  // All changes share one rebuild. With no mesh yet the colours are just stored, and awake builds
  // with them.
  if (changed && mesh_) rebuild();
}

void Model::awake() { rebuild(); }

void Model::rebuild() {
  MeshRenderer* renderer = gameObject()->getComponent<MeshRenderer>();
  if (!renderer) {
    Log::warn("Model on '" + gameObject()->name() +
              "': no MeshRenderer on the object to draw it with; it is not drawn");
    return;
  }
  RenderRegistry& registry = RenderRegistry::of(*gameObject()->engine());
  // Warnings are logged inside the maker, so a model given an already baked mesh does not repeat
  // them.
  mesh_ = registry.models().get(parts, settings(), [this] {
    std::vector<std::string> problems;
    Mesh m = build(parts, settings(), &problems);
    for (const std::string& p : problems)
      Log::warn("Model on '" + gameObject()->name() + "': " + p);
    return m;
  });
  renderer->setMesh(mesh_);
}

}  // namespace eng
