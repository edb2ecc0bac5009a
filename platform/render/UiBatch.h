#pragma once
// Turns the frame's UI items into one list of quads for a single draw: shapes are drawn by the
// fragment shader from their rect-local position, glyphs sample the atlas.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/FrameDrawList.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/TextLayout.h"

namespace eng {

// What the UI shader reads per vertex. `local` is (x, y) from the shape's centre and its half
// size; `params` is (corner radius, kind, fill amount, fill method).
struct UiVertex {
  glm::vec2 position;
  glm::vec2 uv;
  glm::vec4 color;
  glm::vec4 local;
  glm::vec4 params;
};

// Shape kinds as the shader numbers them.
enum class UiVertexKind { Rect = 0, RoundedRect = 1, Circle = 2, Glyph = 3 };

// The program that draws a quad: glyphs only sample the atlas, shapes only work out their edge,
// only partly filled shapes pay for the fill's edge, and the inside of a large shape, wholly
// covered, is a plain colour (a software rasteriser runs every branch of a shader, so one
// program for all would make each pixel pay for all).
enum class UiPass { Glyph, Shape, FilledShape, Solid };

// Quads drawn by one program in one call: `indexCount` indices from `firstIndex`.
struct UiRun {
  UiPass pass = UiPass::Shape;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

class UiBatch {
 public:
  // Rebuilds the quads for `items`; text uses `regular` or `bold` (null fonts draw no text).
  // `splitItem` marks where something else is drawn between the items (see splitIndex).
  // `pixel` is the size of a framebuffer pixel in interface units: the inside of a large shape
  // that lies this far within its edge is drawn as a plain colour, its rim by its edge's shader.
  void build(const std::vector<UiItem>& items, const Font* regular, const Font* bold,
             GlyphAtlas& atlas, size_t splitItem = static_cast<size_t>(-1), float pixel = 1.0f);
  // The number of indices that belong to the items before `splitItem` (all when past the end).
  size_t splitIndex() const { return splitIndex_; }

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  // The quads in runs of one program each, drawn in this order. A quad joins the last run of its
  // program when it overlaps nothing drawn after that run, so the picture is the one list order
  // gives, in fewer calls. No run spans splitIndex.
  const std::vector<UiRun>& runs() const { return runs_; }
  size_t quadCount() const { return indices_.size() / 6; }

 private:
  void addRect(const UiRect& rect);
  void addText(const UiText& text, const Font& font, int fontId, GlyphAtlas& atlas);
  // A quad from `min` to `max`; its shape-local position is measured from the shape that spans
  // `shapeMin` to `shapeMax` (the quad itself unless it is part of a larger shape).
  void addQuad(UiPass pass, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
               const glm::vec4& color, const glm::vec4& params);
  void addQuad(UiPass pass, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
               const glm::vec4& color, const glm::vec4& params, glm::vec2 shapeMin,
               glm::vec2 shapeMax);

  std::vector<UiVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<UiRun> runs_;
  std::vector<glm::vec4> runBounds_;  // per run: the union of its quads (min.xy, max.xy)
  std::vector<uint32_t> quadRun_;     // per quad: its run
  std::vector<uint32_t> cursor_;      // scratch for laying the indices out by run
  std::vector<PlacedGlyph> placed_;
  size_t splitIndex_ = 0;
  float pixel_ = 1.0f;
  size_t firstOpenRun_ = 0;  // runs before this one are closed (they lie before the split)
};

}  // namespace eng
