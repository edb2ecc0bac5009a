#pragma once
// GPU copies of meshes, keyed by the Mesh's address and re-uploaded when its version changes.
// Entries not drawn for a while are freed, so meshes that go away do not leak GPU memory.
#include <GLES3/gl3.h>

#include <cstdint>
#include <unordered_map>

#include "platform/render/Mesh.h"

namespace eng {

// Attribute locations of the world shader's per-instance data (see InstanceData).
constexpr GLuint kFirstInstanceAttribute = 3;
constexpr GLuint kInstanceAttributeCount = 5;

class GpuMeshCache {
 public:
  struct Entry {
    GLuint vao = 0;  // 0 when the mesh failed validation (it is skipped until it changes)
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
    uint64_t version = 0;
    uint64_t lastUsedFrame = 0;
  };

  GpuMeshCache() = default;
  ~GpuMeshCache();
  GpuMeshCache(const GpuMeshCache&) = delete;
  GpuMeshCache& operator=(const GpuMeshCache&) = delete;

  // The uploaded mesh, uploading it first if it is new or changed (`*uploaded` says so).
  // Null when the mesh's arrays are inconsistent; that is logged once per version.
  const Entry* get(const Mesh& mesh, uint64_t frame, bool* uploaded);
  // Frees entries last used more than `maxAge` frames before `frame`.
  void evictUnused(uint64_t frame, uint64_t maxAge);
  // Frees the copy of `mesh` now (e.g. before the mesh is destroyed).
  void release(const Mesh* mesh);
  size_t size() const { return entries_.size(); }

 private:
  static void free(Entry& e);
  std::unordered_map<const Mesh*, Entry> entries_;
};

}  // namespace eng
