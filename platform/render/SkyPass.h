#pragma once
// Draws the sky: a grid over the screen at the far plane, coloured at its corners from the view
// ray (see kSkyVertex). Drawn after the opaque meshes with the depth test on, it fills only what
// they left uncovered, and only the rows of the grid whose colour is not the haze the frame was
// cleared to (everything below the horizon): a software rasteriser pays for every fragment the
// grid covers, hidden or not. Needs the GL ES context current.
#include <GLES3/gl3.h>

#include <glm/glm.hpp>
#include <string>

#include "platform/render/FrameDrawList.h"
#include "platform/render/GlProgram.h"

namespace eng {

class SkyPass {
 public:
  // Cells of the grid across and down the screen. Fine enough that the colour between corners
  // is within two steps of 8-bit colour of a per-pixel sky at 960 pixels tall; every extra
  // triangle costs a software rasteriser more than the shading it saves.
  static constexpr int kColumns = 4;
  static constexpr int kRows = 32;

  SkyPass() = default;
  ~SkyPass();
  SkyPass(const SkyPass&) = delete;
  SkyPass& operator=(const SkyPass&) = delete;

  // Builds the program and the grid; false with `error` set when GL cannot.
  bool init(std::string* error);
  // Draws the sky of `list` seen through `viewProj` from `cameraPos`; returns the triangles drawn.
  int draw(const FrameDrawList& list, const glm::mat4& viewProj, const glm::vec3& cameraPos);

  // The rows of cells, [first, end) counted up from the bottom of the screen, that hold a corner
  // whose colour differs from the haze by half a step of 8-bit colour or more; the rest would
  // draw the clear colour again. Empty (first == end) when the whole view is haze.
  struct Rows {
    int first = 0, end = 0;
  };
  static Rows rowsToDraw(const FrameDrawList& list, const glm::mat4& viewProj,
                         const glm::vec3& cameraPos);
  // The sky's colour along `dir` (unit length), as the vertex stage works it out.
  static glm::vec3 colorAlong(const FrameDrawList& list, const glm::vec3& dir);

 private:
  GlProgram program_;
  GLint invViewProj_ = -1, cameraPos_ = -1, skyColor_ = -1, haze_ = -1, lightDir_ = -1,
        lightColor_ = -1;
  GLuint vao_ = 0, vertices_ = 0, indices_ = 0;
  GLsizei indexCount_ = 0;
};

}  // namespace eng
