/*
 * Compiles two shaders, links them into a program and remembers uniform locations by name. build
 * must succeed before uniform is asked for a location, and every GL call here, the destructor's
 * included, needs the context current. On failure build reports the stage that failed and frees
 * the GL objects it made.
 */
#include "platform/render/GlProgram.h"

#include <vector>

namespace eng {
namespace {

std::string infoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // GL's length counts the terminating zero and is 0 without a log; keeping at least one zeroed
  // char makes data() a valid empty string then.
  std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
  if (isProgram) {
    glGetProgramInfoLog(object, length, nullptr, text.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, text.data());
  }
  return text.data();
}

GLuint compile(GLenum type, const char* source, std::string* error) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    *error = infoLog(shader, false);
    glDeleteShader(shader);
    // 0 is never a valid shader name, so it can stand for failure.
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  if (program_) glDeleteProgram(program_);
}

bool GlProgram::build(const char* name, const char* vertexSource, const char* fragmentSource,
                      std::string* error) {
  std::string log;
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, &log);
  if (!vs) {
    *error = std::string(name) + " vertex shader: " + log;
    return false;
  }
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, &log);
  if (!fs) {
    glDeleteShader(vs);
    *error = std::string(name) + " fragment shader: " + log;
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // While attached, the shaders are only marked for deletion; GL frees them together with the
  // program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    *error = std::string(name) + " program link: " + infoLog(program_, true);
    glDeleteProgram(program_);
    // Zero keeps the destructor from deleting the program a second time.
    program_ = 0;
    return false;
  }
  return true;
}

GLint GlProgram::uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  const GLint location = glGetUniformLocation(program_, name);
  // A location of -1 is stored too, so an unused name is asked for only once.
  uniforms_.emplace(name, location);
  return location;
}

}  // namespace eng
