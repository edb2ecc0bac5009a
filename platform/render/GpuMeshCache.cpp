/*
 * Keeps a vertex array with its vertex and index buffers for each mesh drawn, so an unchanged mesh
 * is uploaded once. get() compares the stored version with the mesh's; on a mismatch it frees the
 * old buffers, validates, packs the separate arrays into interleaved vertices and uploads them.
 * The frame number it stamps is what evictUnused() measures age by. The GL calls, the destructor's
 * included, need the context current.
 */
#include "platform/render/GpuMeshCache.h"

#include <cstddef>
#include <string>
#include <vector>

#include "platform/log/Log.h"

namespace eng {
namespace {

// Ten floats, 40 bytes: position at 0, normal at 12, colour at 24. The attribute pointers set in
// get() must agree with this layout.
struct PackedVertex {
  float position[3];
  float normal[3];
  float color[4];
};

}  // namespace

GpuMeshCache::~GpuMeshCache() {
  for (auto& [mesh, e] : entries_) free(e);
}

void GpuMeshCache::free(Entry& e) {
  if (e.vao) glDeleteVertexArrays(1, &e.vao);
  if (e.vertexBuffer) glDeleteBuffers(1, &e.vertexBuffer);
  if (e.indexBuffer) glDeleteBuffers(1, &e.indexBuffer);
  // Zeroed names make a second free() do nothing and let get() refill the entry.
  e.vao = e.vertexBuffer = e.indexBuffer = 0;
}

const GpuMeshCache::Entry* GpuMeshCache::get(const Mesh& mesh, uint64_t frame, bool* uploaded) {
  *uploaded = false;
  Entry& e = entries_[&mesh];
  e.lastUsedFrame = frame;
  // A hit is either a live upload or a mesh remembered as bad (indexCount -1). A new entry holds
  // version 0, while mesh versions count from 1, so it goes on to the upload.
  if (e.version == mesh.version() && (e.vao || e.indexCount < 0)) return e.vao ? &e : nullptr;

  free(e);
  e.version = mesh.version();
  // Checked before packing, because the loop below indexes normals and colours by the position
  // count.
  const std::string problem = mesh.validate();
  if (!problem.empty()) {
    Log::warn("renderer: skipping a mesh (" + std::to_string(mesh.vertexCount()) +
              " vertices): " + problem);
    e.indexCount = -1;  // remembered as bad until the mesh changes
    return nullptr;
  }
  std::vector<PackedVertex> packed(mesh.positions.size());
  for (size_t i = 0; i < packed.size(); ++i) {
    const glm::vec3& p = mesh.positions[i];
    const glm::vec3& n = mesh.normals[i];
    const glm::vec4& c = mesh.colors[i];
    packed[i] = PackedVertex{{p.x, p.y, p.z}, {n.x, n.y, n.z}, {c.r, c.g, c.b, c.a}};
  }
  glGenVertexArrays(1, &e.vao);
  glGenBuffers(1, &e.vertexBuffer);
  glGenBuffers(1, &e.indexBuffer);
  glBindVertexArray(e.vao);
  glBindBuffer(GL_ARRAY_BUFFER, e.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(PackedVertex)),
               packed.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(PackedVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(PackedVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(PackedVertex, color)));
  // The per-instance attributes (InstanceData: four matrix columns, then the tint) read one
  // element per instance; the renderer points them at each frame's instance buffer.
  for (GLuint i = 0; i < kInstanceAttributeCount; ++i) {
    glEnableVertexAttribArray(kFirstInstanceAttribute + i);
    glVertexAttribDivisor(kFirstInstanceAttribute + i, 1);
  }
  // The vertex array records this binding, so it has to be made while e.vao is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
  e.indexCount = static_cast<GLsizei>(mesh.indices.size());
  *uploaded = true;
  return &e;
}

void GpuMeshCache::evictUnused(uint64_t frame, uint64_t maxAge) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // frame must not be behind lastUsedFrame, or the unsigned difference wraps to a huge age. With
    // maxAge 60 at frame 100, an entry last used at 40 stays and one from 39 goes.
    if (frame - it->second.lastUsedFrame > maxAge) {
      free(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void GpuMeshCache::release(const Mesh* mesh) {
  auto it = entries_.find(mesh);
  if (it == entries_.end()) return;
  free(it->second);
  entries_.erase(it);
}

}  // namespace eng
