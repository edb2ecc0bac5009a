/*
 * Puts a gradient sky with a sun glow behind the scene, using a fixed grid of clip-space corners
 * and a CPU copy of the sky shader's colour formula. init has to succeed before draw, as it
 * compiles the program and uploads the grid that draw reads. Each draw asks rowsToDraw which rows
 * would look different from the fog colour, and rowsToDraw asks colorAlong. A change to the
 * formula in kSkyVertex must therefore be made in colorAlong too, or rows the shader would colour
 * could be left out.
 */
#include "platform/render/SkyPass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "platform/render/ShaderSources.h"

namespace eng {

// GL ignores zero names in glDeleteBuffers, so this also works when init failed before making the
// buffers.
SkyPass::~SkyPass() {
  const GLuint buffers[] = {vertices_, indices_};
  glDeleteBuffers(2, buffers);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool SkyPass::init(std::string* error) {
  if (!program_.build("sky", shaders::kSkyVertex, shaders::kSkyFragment, error)) return false;
  invViewProj_ = program_.uniform("uInvViewProj");
  cameraPos_ = program_.uniform("uCameraPos");
  skyColor_ = program_.uniform("uSkyColor");
  haze_ = program_.uniform("uHazeColor");
  lightDir_ = program_.uniform("uLightDir");
  lightColor_ = program_.uniform("uLightColor");

  std::vector<glm::vec2> corners;
  for (int row = 0; row <= kRows; ++row) {
    for (int column = 0; column <= kColumns; ++column) {
      corners.emplace_back(-1.0f + 2.0f * static_cast<float>(column) / kColumns,
                           -1.0f + 2.0f * static_cast<float>(row) / kRows);
    }
  }
  // Two triangles a cell, wound clockwise on screen like the meshes' front faces so that face
  // culling can stay on.
  std::vector<uint16_t> order;
  // Corners are numbered row by row from the bottom left, five to a row. The largest index is 32 *
  // 5 + 4 = 164, well within 16 bits; a much finer grid would have to respect that limit.
  const auto at = [](int row, int column) {
    return static_cast<uint16_t>(row * (kColumns + 1) + column);
  };
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const uint16_t a = at(row, column), b = at(row, column + 1), c = at(row + 1, column + 1),
                     d = at(row + 1, column);
      // The first cell has a = 0, b = 1, c = 6, d = 5 and gives 0, 5, 6, 0, 6, 1.
      order.insert(order.end(), {a, d, c, a, c, b});
    }
  }
  indexCount_ = static_cast<GLsizei>(order.size());
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vertices_);
  glGenBuffers(1, &indices_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(glm::vec2)),
               corners.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  // The vertex array records the index buffer binding, so this must happen while vao_ is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(order.size() * sizeof(uint16_t)),
               order.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  return true;
}

namespace {
// A direction of almost no length becomes straight down, which avoids dividing by zero.
glm::vec3 unitLight(const FrameDrawList& list) {
  const float len = glm::length(list.light.direction);
  return len > 1e-6f ? list.light.direction / len : glm::vec3(0, -1, 0);
}
}  // namespace

glm::vec3 SkyPass::colorAlong(const FrameDrawList& list, const glm::vec3& dir) {
  // kSkyVertex, step for step.
  const float t = std::clamp((dir.y + 0.02f) / 0.34f, 0.0f, 1.0f);
  // This is smoothstep(-0.02, 0.32, dir.y) written out. For dir.y = 0.15, t and up are both 0.5,
  // and the sky colour gets a weight of 0.5 * 1.5 = 0.75.
  const float up = t * t * (3.0f - 2.0f * t);
  const glm::vec3 c = glm::mix(list.fog.color, list.skyColor, up * (2.0f - up));
  const float sun = std::max(glm::dot(dir, -unitLight(list)), 0.0f);
  const float s2 = sun * sun;
  const float s6 = s2 * s2 * s2;
  const float s24 = s6 * s6 * s6 * s6;
  return c + list.light.color * (s24 * s24 * 0.35f + s6 * 0.08f);
}

SkyPass::Rows SkyPass::rowsToDraw(const FrameDrawList& list, const glm::mat4& viewProj,
                                  const glm::vec3& cameraPos) {
  const glm::mat4 inv = glm::inverse(viewProj);
  // A line of corners differs from the haze when any of its corners does.
  bool differs[kRows + 1];
  for (int row = 0; row <= kRows; ++row) {
    differs[row] = false;
    const float y = -1.0f + 2.0f * static_cast<float>(row) / kRows;
    for (int column = 0; column <= kColumns && !differs[row]; ++column) {
      const float x = -1.0f + 2.0f * static_cast<float>(column) / kColumns;
      const glm::vec4 far = inv * glm::vec4(x, y, 1.0f, 1.0f);
      const glm::vec3 dir = glm::normalize(glm::vec3(far) / far.w - cameraPos);
      // Comparisons with NaN are false, so NaN is tested for separately and its row is drawn
      // rather than skipped.
      const glm::vec3 d = glm::abs(colorAlong(list, dir) - list.fog.color);
      // Colours are written in 8 bits: less than half a step rounds to the clear colour.
      differs[row] = std::max(d.x, std::max(d.y, d.z)) * 255.0f >= 0.5f || std::isnan(d.x);
    }
  }
  Rows rows{kRows, 0};
  for (int row = 0; row < kRows; ++row) {
    if (differs[row] || differs[row + 1]) {
      rows.first = std::min(rows.first, row);
      rows.end = row + 1;
    }
  }
  if (rows.end <= rows.first) rows = Rows{};
  return rows;
}

// Depth and culling state are left to the caller. The grid lies at depth 1, so a GL_LESS test
// against a buffer cleared to 1 would reject it.
int SkyPass::draw(const FrameDrawList& list, const glm::mat4& viewProj,
                  const glm::vec3& cameraPos) {
  const Rows rows = rowsToDraw(list, viewProj, cameraPos);
  if (rows.end <= rows.first) return 0;
  program_.use();
  const glm::mat4 inv = glm::inverse(viewProj);
  glUniformMatrix4fv(invViewProj_, 1, GL_FALSE, glm::value_ptr(inv));
  glUniform3fv(cameraPos_, 1, glm::value_ptr(cameraPos));
  glUniform3fv(skyColor_, 1, glm::value_ptr(list.skyColor));
  glUniform3fv(haze_, 1, glm::value_ptr(list.fog.color));
  glUniform3fv(lightDir_, 1, glm::value_ptr(unitLight(list)));
  glUniform3fv(lightColor_, 1, glm::value_ptr(list.light.color));
  glBindVertexArray(vao_);
  // Each row of cells is a run of kColumns * 6 indices, bottom row first.
  const GLsizei perRow = kColumns * 6;
  // The last argument is an offset in bytes into the bound index buffer: starting at row 15 skips
  // 15 * 24 = 360 indices, or 720 bytes.
  glDrawElements(
      GL_TRIANGLES, (rows.end - rows.first) * perRow, GL_UNSIGNED_SHORT,
      reinterpret_cast<void*>(static_cast<size_t>(rows.first * perRow) * sizeof(uint16_t)));
  return (rows.end - rows.first) * perRow / 3;
}

}  // namespace eng
