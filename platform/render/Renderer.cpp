#include "platform/render/Renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "platform/log/Log.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/GpuMeshCache.h"
#include "platform/render/InstanceBatcher.h"
#include "platform/render/ShaderSources.h"
#include "platform/render/SkyPass.h"
#include "platform/render/TextLayout.h"
#include "platform/render/UiBatch.h"

namespace eng {
namespace {
using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Frames a GPU mesh copy may go undrawn before it is freed (about five seconds at 60 Hz).
constexpr uint64_t kMeshMaxIdleFrames = 300;

// Uniform locations of a world-space program (meshes and shadows share the bend and fog).
struct WorldUniforms {
  GLint viewProj, cameraPos, bend, bendOffset, fogColor, fogRange;
  GLint lightDir, lightColor, ambient, shadowStrength;

  void resolve(GlProgram& p) {
    viewProj = p.uniform("uViewProj");
    cameraPos = p.uniform("uCameraPos");
    bend = p.uniform("uBend");
    bendOffset = p.uniform("uBendOffset");
    fogColor = p.uniform("uFogColor");
    fogRange = p.uniform("uFogRange");
    lightDir = p.uniform("uLightDir");
    lightColor = p.uniform("uLightColor");
    ambient = p.uniform("uAmbient");
    shadowStrength = p.uniform("uShadowStrength");
  }
};

// Uploads `bytes` to `buffer`, growing it by doubling. The storage is given up (orphaned) each
// frame so that the driver need not wait for the previous frame's draws to finish with it.
void streamBuffer(GLenum target, GLuint buffer, GLsizeiptr* capacity, const void* data,
                  GLsizeiptr bytes) {
  glBindBuffer(target, buffer);
  if (bytes > *capacity) *capacity = std::max<GLsizeiptr>(bytes, *capacity * 2);
  glBufferData(target, *capacity, nullptr, GL_STREAM_DRAW);
  if (bytes > 0) glBufferSubData(target, 0, bytes, data);
}

}  // namespace

struct Renderer::Impl {
  GlProgram world, shadow;
  SkyPass sky;
  // The interface's programs by UiPass, each with the size its uUiSize last received.
  struct UiProgram {
    GlProgram program;
    GLint size = -1;
    glm::vec2 sizeSet{0.0f};
  };
  UiProgram ui[4];
  WorldUniforms worldU{}, shadowU{};
  GLint atlasFilter = GL_LINEAR;

  GLuint instanceBuffer = 0;
  GLsizeiptr instanceCapacity = 0;
  GLuint quadBuffer = 0;  // the unit quad of shadows
  GLuint shadowVao = 0, shadowInstances = 0;
  GLsizeiptr shadowCapacity = 0;
  GLuint uiVao = 0, uiVertices = 0, uiIndices = 0;
  GLsizeiptr uiVertexCapacity = 0, uiIndexCapacity = 0;
  GLuint atlasTexture = 0;

  std::unique_ptr<Font> regular, bold;
  GlyphAtlas atlas{1024};
  UiBatch uiBatch;
  InstanceBatcher batcher;
  GpuMeshCache meshes;
  std::vector<glm::vec4> shadowData;

  RenderStats stats;
  double batchSeconds = 0;  // this frame's sorting and batching, between the GL calls
  uint64_t frame = 0;
  int width = 0, height = 0;

  ~Impl() {
    const GLuint buffers[] = {instanceBuffer, quadBuffer, shadowInstances, uiVertices, uiIndices};
    glDeleteBuffers(5, buffers);
    const GLuint vaos[] = {shadowVao, uiVao};
    glDeleteVertexArrays(2, vaos);
    if (atlasTexture) glDeleteTextures(1, &atlasTexture);
  }

  bool init(std::string* error);
  void setWorldUniforms(const WorldUniforms& u, const FrameDrawList& list, const glm::mat4& vp,
                        const glm::vec3& cameraPos);
  void drawMeshes(bool translucent);  // the batcher's groups, opaque or see-through
  void drawShadows(const FrameDrawList& list);
  void drawUi(const FrameDrawList& list);
  void drawUiRange(const FrameDrawList& list, size_t first, size_t end);
  // The size of the interface's coordinate space in pixels.
  glm::vec2 uiScreen(const FrameDrawList& list) const;
  void drawOverlay(const FrameDrawList& list);
};

bool Renderer::Impl::init(std::string* error) {
  if (!world.build("world", shaders::kWorldVertex, shaders::kWorldFragment, error) ||
      !shadow.build("shadow", shaders::kShadowVertex, shaders::kShadowFragment, error) ||
      !sky.init(error) ||
      !ui[0].program.build("interface glyphs", shaders::kUiVertex, shaders::kUiGlyphFragment,
                           error) ||
      !ui[1].program.build("interface shapes", shaders::kUiVertex, shaders::kUiShapeFragment,
                           error) ||
      !ui[2].program.build("interface filled shapes", shaders::kUiVertex,
                           shaders::kUiFilledShapeFragment, error) ||
      !ui[3].program.build("interface plain colour", shaders::kUiVertex, shaders::kUiSolidFragment,
                           error)) {
    return false;
  }
  worldU.resolve(world);
  shadowU.resolve(shadow);
  static_assert(static_cast<int>(UiPass::Glyph) == 0 && static_cast<int>(UiPass::Shape) == 1 &&
                static_cast<int>(UiPass::FilledShape) == 2 && static_cast<int>(UiPass::Solid) == 3);
  for (UiProgram& p : ui) p.size = p.program.uniform("uUiSize");
  ui[0].program.use();
  glUniform1i(ui[0].program.uniform("uAtlas"), 0);

  glGenBuffers(1, &instanceBuffer);
  glGenBuffers(1, &shadowInstances);

  // Shadow quad: two triangles over [-1, 1]^2 in the ground plane, wound to face up.
  const float quad[] = {-1, -1, -1, 1, 1, 1, -1, -1, 1, 1, 1, -1};
  glGenBuffers(1, &quadBuffer);
  glGenVertexArrays(1, &shadowVao);
  glBindVertexArray(shadowVao);
  glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, shadowInstances);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
  glVertexAttribDivisor(1, 1);

  glGenVertexArrays(1, &uiVao);
  glGenBuffers(1, &uiVertices);
  glGenBuffers(1, &uiIndices);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVertices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices);
  const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  const size_t offsets[] = {offsetof(UiVertex, position), offsetof(UiVertex, uv),
                            offsetof(UiVertex, color), offsetof(UiVertex, local),
                            offsetof(UiVertex, params)};
  const GLint sizes[] = {2, 2, 4, 4, 4};
  for (GLuint i = 0; i < 5; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsets[i]));
  }
  glBindVertexArray(0);

  glGenTextures(1, &atlasTexture);
  glBindTexture(GL_TEXTURE_2D, atlasTexture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.size(), atlas.size(), 0, GL_RED, GL_UNSIGNED_BYTE,
               atlas.pixels().data());
  atlas.markUploaded();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  // State that never changes: the meshes' winding (see render()), the depth test that lets the
  // sky through only where the meshes left the far plane, one blend for everything blended, and
  // the shadows' pull towards the camera. The renderer is the context's only user.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glDepthFunc(GL_LEQUAL);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glPolygonOffset(-1.0f, -2.0f);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);

  // Every program is built, so the compiler's own tables can go (Mesa's built-in function
  // library alone is several megabytes); the driver keeps what it needs for draw-time variants.
  glReleaseShaderCompiler();

  std::string fontError;
  regular = Font::loadDefault(false, &fontError);
  if (!regular) Log::error("renderer: no text will be drawn: " + fontError);
  bold = Font::loadDefault(true, &fontError);
  if (!bold && regular) Log::warn("renderer: bold text falls back to regular: " + fontError);

  const GLenum glError = glGetError();
  if (glError != GL_NO_ERROR) {
    *error = "renderer set-up failed with GL error " + std::to_string(glError);
    return false;
  }
  return true;
}

void Renderer::Impl::setWorldUniforms(const WorldUniforms& u, const FrameDrawList& list,
                                      const glm::mat4& vp, const glm::vec3& cameraPos) {
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(vp));
  glUniform3fv(u.cameraPos, 1, glm::value_ptr(cameraPos));
  glUniform4f(u.bend, list.bend.horizontal, list.bend.vertical, list.bend.forward,
              list.bend.forwardBias);
  glUniform1f(u.bendOffset, list.bend.cameraOffset);
  glUniform3fv(u.fogColor, 1, glm::value_ptr(list.fog.color));
  glUniform2f(u.fogRange, list.fog.start, list.fog.end);
  const float len = glm::length(list.light.direction);
  const glm::vec3 dir = len > 1e-6f ? list.light.direction / len : glm::vec3(0, -1, 0);
  glUniform3fv(u.lightDir, 1, glm::value_ptr(dir));
  glUniform3fv(u.lightColor, 1, glm::value_ptr(list.light.color));
  glUniform3fv(u.ambient, 1, glm::value_ptr(list.ambient));
  glUniform1f(u.shadowStrength, 0.45f);
}

void Renderer::Impl::drawMeshes(bool translucent) {
  const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
  for (const InstanceGroup& g : batcher.groups()) {
    if (g.translucent != translucent) continue;
    bool uploaded = false;
    const GpuMeshCache::Entry* e = meshes.get(*g.mesh, frame, &uploaded);
    if (uploaded) ++stats.meshUploads;
    if (!e) continue;
    glBindVertexArray(e->vao);
    // GL ES 3.0 has no base instance, so each group points the instance attributes at its
    // slice of the shared buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const size_t base = static_cast<size_t>(g.first) * sizeof(InstanceData);
    // (The mesh's vertex array enabled them with a divisor of one when it was made.)
    for (GLuint column = 0; column < 4; ++column) {
      glVertexAttribPointer(kFirstInstanceAttribute + column, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + column * sizeof(glm::vec4)));
    }
    glVertexAttribPointer(kFirstInstanceAttribute + 4, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(InstanceData, tint)));
    glDrawElementsInstanced(GL_TRIANGLES, e->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(g.count));
    ++stats.drawCalls;
    ++stats.meshDrawCalls;
    stats.instances += static_cast<int>(g.count);
    stats.triangles += static_cast<int64_t>(e->indexCount / 3) * g.count;
  }
}

void Renderer::Impl::drawShadows(const FrameDrawList& list) {
  shadowData.clear();
  for (const BlobShadow& s : list.shadows) {
    if (s.radius > 0.0f) shadowData.emplace_back(s.position, s.radius);
  }
  if (shadowData.empty()) return;
  streamBuffer(GL_ARRAY_BUFFER, shadowInstances, &shadowCapacity, shadowData.data(),
               static_cast<GLsizeiptr>(shadowData.size() * sizeof(glm::vec4)));
  glBindVertexArray(shadowVao);
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(shadowData.size()));
  ++stats.drawCalls;
  stats.triangles += 2 * static_cast<int64_t>(shadowData.size());
}

void Renderer::Impl::drawUi(const FrameDrawList& list) {
  if (atlas.overflowed()) atlas.clear();  // too many sizes in use: start the atlas again
  const size_t split = list.overlay.active ? list.overlay.uiIndex : static_cast<size_t>(-1);
  const Clock::time_point batching = Clock::now();
  const glm::vec2 screen = uiScreen(list);
  uiBatch.build(list.ui, regular.get(), bold.get(), atlas, split,
                screen.x / static_cast<float>(width));
  batchSeconds += secondsSince(batching);
  if (uiBatch.indices().empty()) return;
  glBindTexture(GL_TEXTURE_2D, atlasTexture);
  if (atlas.dirtyEnd() > atlas.dirtyBegin()) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, atlas.dirtyBegin(), atlas.size(),
                    atlas.dirtyEnd() - atlas.dirtyBegin(), GL_RED, GL_UNSIGNED_BYTE,
                    atlas.pixels().data() + static_cast<size_t>(atlas.dirtyBegin()) * atlas.size());
    atlas.markUploaded();
  }
  // Glyphs sit on whole pixels at the atlas's own scale, where nearest sampling reads exactly
  // what linear would, for a quarter of the texel reads; a scaled interface needs linear.
  const GLint filter =
      uiScreen(list) == glm::vec2(static_cast<float>(width), static_cast<float>(height))
          ? GL_NEAREST
          : GL_LINEAR;
  if (filter != atlasFilter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    atlasFilter = filter;
  }
  glBindVertexArray(uiVao);
  streamBuffer(GL_ARRAY_BUFFER, uiVertices, &uiVertexCapacity, uiBatch.vertices().data(),
               static_cast<GLsizeiptr>(uiBatch.vertices().size() * sizeof(UiVertex)));
  streamBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices, &uiIndexCapacity, uiBatch.indices().data(),
               static_cast<GLsizeiptr>(uiBatch.indices().size() * sizeof(uint32_t)));
  drawUiRange(list, 0, uiBatch.splitIndex());
}

glm::vec2 Renderer::Impl::uiScreen(const FrameDrawList& list) const {
  return list.uiSize.x > 0.0f && list.uiSize.y > 0.0f
             ? list.uiSize
             : glm::vec2(static_cast<float>(width), static_cast<float>(height));
}

void Renderer::Impl::drawUiRange(const FrameDrawList& list, size_t first, size_t end) {
  if (end <= first) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBindVertexArray(uiVao);
  const glm::vec2 size = uiScreen(list);
  for (const UiRun& run : uiBatch.runs()) {
    if (run.firstIndex < first || run.firstIndex >= end) continue;
    UiProgram& p = ui[static_cast<int>(run.pass)];
    p.program.use();
    if (p.sizeSet != size) {
      glUniform2f(p.size, size.x, size.y);
      p.sizeSet = size;
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<size_t>(run.firstIndex) * sizeof(uint32_t)));
    ++stats.drawCalls;
    stats.triangles += run.indexCount / 3;
  }
}

void Renderer::Impl::drawOverlay(const FrameDrawList& list) {
  if (!list.overlay.active || list.overlay.meshes.empty()) return;
  const glm::mat4 vp = list.overlay.camera.projection * list.overlay.camera.view;
  const glm::vec3 cameraPos = glm::vec3(glm::inverse(list.overlay.camera.view)[3]);
  const Clock::time_point batching = Clock::now();
  batcher.build(list.overlay.meshes, cameraPos);
  batchSeconds += secondsSince(batching);
  const auto& instances = batcher.instances();
  streamBuffer(GL_ARRAY_BUFFER, instanceBuffer, &instanceCapacity, instances.data(),
               static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)));
  // Depth writes were off since the sky; a clear obeys that mask, so it goes back on first.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  world.use();
  setWorldUniforms(worldU, list, vp, cameraPos);
  // Menu models stand in no landscape: no bend, and the fog starts beyond any clip plane.
  glUniform4f(worldU.bend, 0.0f, 0.0f, 0.0f, 0.0f);
  glUniform2f(worldU.fogRange, 1.0e8f, 2.0e8f);
  drawMeshes(false);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  drawMeshes(true);
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::create(std::string* error) {
  std::string reason;
  auto impl = std::make_unique<Impl>();
  if (!impl->init(&reason)) {
    if (error) *error = reason;
    return nullptr;
  }
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

void Renderer::render(const FrameDrawList& list, int width, int height) {
  Impl& r = *impl_;
  const Clock::time_point start = Clock::now();
  r.stats = RenderStats{};
  r.batchSeconds = 0;
  ++r.frame;
  r.width = std::max(width, 1);
  r.height = std::max(height, 1);
  glViewport(0, 0, r.width, r.height);
  // Clearing colour too costs little and tells a tiled GPU it need not load the last frame.
  glDepthMask(GL_TRUE);
  glClearColor(list.fog.color.r, list.fog.color.g, list.fog.color.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  const glm::mat4 vp = list.camera.projection * list.camera.view;
  const glm::vec3 cameraPos = glm::vec3(glm::inverse(list.camera.view)[3]);

  // Opaque meshes, nearest first. Faces wind so that cross(b - a, c - a) points out; in a
  // left-handed world seen through a left-handed projection those appear clockwise on screen.
  const Clock::time_point batching = Clock::now();
  r.batcher.build(list.meshes, cameraPos);
  r.batchSeconds += secondsSince(batching);
  const auto& instances = r.batcher.instances();
  streamBuffer(GL_ARRAY_BUFFER, r.instanceBuffer, &r.instanceCapacity, instances.data(),
               static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)));
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  r.world.use();
  r.setWorldUniforms(r.worldU, list, vp, cameraPos);
  r.drawMeshes(false);

  // The sky behind them, only where they left the far plane; nothing later in the world writes
  // depth.
  glDepthMask(GL_FALSE);
  if (const int skyTriangles = r.sky.draw(list, vp, cameraPos)) {
    r.stats.triangles += skyTriangles;
    ++r.stats.drawCalls;
  }

  // Shadows over the ground, then translucent meshes, both blended.
  glEnable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  r.shadow.use();
  r.setWorldUniforms(r.shadowU, list, vp, cameraPos);
  r.drawShadows(list);
  glDisable(GL_POLYGON_OFFSET_FILL);
  r.world.use();
  r.drawMeshes(true);

  r.drawUi(list);
  r.drawOverlay(list);
  r.drawUiRange(list, r.uiBatch.splitIndex(), r.uiBatch.indices().size());
  glBindVertexArray(0);

  if (r.frame % 60 == 0) r.meshes.evictUnused(r.frame, kMeshMaxIdleFrames);
  r.stats.glSeconds = std::max(0.0, secondsSince(start) - r.batchSeconds);
}

const RenderStats& Renderer::stats() const { return impl_->stats; }

glm::vec2 Renderer::measureText(std::string_view text, float fontSize, bool bold) const {
  const Font* font = bold && impl_->bold ? impl_->bold.get() : impl_->regular.get();
  if (!font) return glm::vec2(0.0f);
  return TextLayout::measure(*font, text, fontSize);
}

void Renderer::finish() { glFinish(); }

PixelImage Renderer::readPixels() const {
  PixelImage image;
  image.width = impl_->width;
  image.height = impl_->height;
  image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  // GL rows run bottom to top.
  const size_t row = static_cast<size_t>(image.width) * 4;
  for (int y = 0; y < image.height / 2; ++y) {
    std::swap_ranges(
        image.rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
        image.rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
        image.rgba.begin() + static_cast<std::ptrdiff_t>((image.height - 1 - y) * row));
  }
  return image;
}

void Renderer::releaseMesh(const Mesh* mesh) { impl_->meshes.release(mesh); }

size_t Renderer::cachedMeshCount() const { return impl_->meshes.size(); }

}  // namespace eng
