/*
 * Builds a fixed grid of clip-space corners once and redraws it each frame with the frame's
 * colours and light. init() must succeed first with the GL context current, since draw() relies on
 * its program, uniform locations, vertex array and index count. The vertex stage turns each corner
 * back into a world-space ray through the inverse view-projection, so the grid itself never
 * changes when the camera moves.
 */
#include "platform/render/SkyPass.h"

#include <cstdint>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "platform/render/ShaderSources.h"

namespace eng {

SkyPass::~SkyPass() {
  // Names still at zero are ignored by GL, so this also holds when init() was not run or stopped
  // at the program.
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
      // Rows run from the bottom up: row 0 lies at y = -1, row 16 of 32 at 0 and row 32 at 1.
      corners.emplace_back(-1.0f + 2.0f * static_cast<float>(column) / kColumns,
                           -1.0f + 2.0f * static_cast<float>(row) / kRows);
    }
  }
  // Two triangles a cell, wound clockwise on screen like the meshes' front faces so that face
  // culling can stay on.
  std::vector<uint16_t> order;
  // Each row holds kColumns + 1 corners, so row 1, column 2 is 1 * 5 + 2 = 7. The last corner is
  // 32 * 5 + 4 = 164; a much finer grid must stay within 16-bit indices.
  const auto at = [](int row, int column) {
    return static_cast<uint16_t>(row * (kColumns + 1) + column);
  };
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const uint16_t a = at(row, column), b = at(row, column + 1), c = at(row + 1, column + 1),
                     d = at(row + 1, column);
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
  // The vertex array records this binding, so it must be made while vao_ is bound; draw() then
  // binds only vao_.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(order.size() * sizeof(uint16_t)),
               order.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  return true;
}

int SkyPass::draw(const FrameDrawList& list, const glm::mat4& viewProj,
                  const glm::vec3& cameraPos) {
  program_.use();
  const glm::mat4 inv = glm::inverse(viewProj);
  glUniformMatrix4fv(invViewProj_, 1, GL_FALSE, glm::value_ptr(inv));
  glUniform3fv(cameraPos_, 1, glm::value_ptr(cameraPos));
  glUniform3fv(skyColor_, 1, glm::value_ptr(list.skyColor));
  glUniform3fv(haze_, 1, glm::value_ptr(list.fog.color));
  // The shader expects a unit direction; a near-zero one would divide by zero, so light pointing
  // straight down replaces it.
  const float len = glm::length(list.light.direction);
  const glm::vec3 dir = len > 1e-6f ? list.light.direction / len : glm::vec3(0, -1, 0);
  glUniform3fv(lightDir_, 1, glm::value_ptr(dir));
  glUniform3fv(lightColor_, 1, glm::value_ptr(list.light.color));
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_SHORT, nullptr);
  return indexCount_ / 3;
}

}  // namespace eng
