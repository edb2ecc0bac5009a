#pragma once
// A linked GLSL program and its uniform locations (looked up once, by name).
#include <GLES3/gl3.h>

#include <string>
#include <unordered_map>

namespace eng {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; false with `error` holding the compiler's log and `name`.
  bool build(const char* name, const char* vertexSource, const char* fragmentSource,
             std::string* error);
  // Makes the program current.
  void use() const { glUseProgram(program_); }
  // Location of a uniform (-1 if the program does not use it; GL ignores -1).
  GLint uniform(const char* name);

 private:
  GLuint program_ = 0;
  std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace eng
