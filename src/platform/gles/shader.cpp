// Shader compilation with the context's version line.
#include "platform/gles/shader.h"

#include <stdexcept>
#include <vector>

namespace platform {

namespace {

// GLSL ES fragment shaders have no default float precision, so the ES header must set one. Bodies
// must not carry their own version line, since this text goes in front. It also shifts line
// numbers in the driver's log: by one on desktop, two for an ES vertex shader, three for an ES
// fragment shader.
std::string header(bool fragment) {
  if (!gl::isEs()) return "#version 330 core\n";
  return fragment ? "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n"
                  : "#version 300 es\nprecision highp float;\n";
}

// The caller owns the returned shader; on failure it is deleted here before the throw.
GLuint compile(GLenum kind, std::string_view body, const char* name) {
  const std::string source = header(kind == GL_FRAGMENT_SHADER) + std::string(body);
  const GLuint shader = gl::glCreateShader(kind);
  const char* text = source.c_str();
  gl::glShaderSource(shader, 1, &text, nullptr);
  gl::glCompileShader(shader);
  GLint ok = 0;
  gl::glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    gl::glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed char, so the log reads as an empty string when the driver reports length
    // 0.
    std::vector<char> log(size_t(std::max(length, 1)));
    gl::glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
    gl::glDeleteShader(shader);
    throw std::runtime_error(std::string("shader '") + name + "' (" +
                             (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + ") does not compile: " + log.data());
  }
  return shader;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
  if (id_) gl::glDeleteProgram(id_);
}

// Zeroing the source's id leaves a single owner, so the program is deleted once.
ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
  if (this != &other) {
    if (id_) gl::glDeleteProgram(id_);
    id_ = other.id_;
    other.id_ = 0;
  }
  return *this;
}

ShaderProgram ShaderProgram::build(std::string_view vertexBody, std::string_view fragmentBody, const char* name) {
  const GLuint vs = compile(GL_VERTEX_SHADER, vertexBody, name);
  GLuint fs = 0;
  try {
    fs = compile(GL_FRAGMENT_SHADER, fragmentBody, name);
  } catch (...) {
    // No object owns the vertex shader yet, so it is deleted by hand before rethrowing.
    gl::glDeleteShader(vs);
    throw;
  }
  ShaderProgram p;
  p.id_ = gl::glCreateProgram();
  gl::glAttachShader(p.id_, vs);
  gl::glAttachShader(p.id_, fs);
  gl::glLinkProgram(p.id_);
  // Attached shaders are only marked for deletion here; GL frees them along with the program.
  gl::glDeleteShader(vs);
  gl::glDeleteShader(fs);
  GLint ok = 0;
  gl::glGetProgramiv(p.id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    gl::glGetProgramiv(p.id_, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(size_t(std::max(length, 1)));
    gl::glGetProgramInfoLog(p.id_, GLsizei(log.size()), nullptr, log.data());
    // Unwinding destroys p, which deletes the unlinked program.
    throw std::runtime_error(std::string("shader '") + name + "' does not link: " + log.data());
  }
  return p;
}

}  // namespace platform
