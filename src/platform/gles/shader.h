// Shader programs written once in GLSL ES 3.00 and given the version line of the context they run on
// ("#version 300 es" with float precision, or "#version 330 core" on desktop GL): the two languages agree on
// everything these shaders use (in/out, layout locations of vertex inputs, texture(), flat).
#pragma once

#include <string>
#include <string_view>

#include "platform/gles/gl_api.h"

namespace platform {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(ShaderProgram&& other) noexcept : id_(other.id_) { other.id_ = 0; }
  ShaderProgram& operator=(ShaderProgram&& other) noexcept;
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Compiles and links; throws std::runtime_error naming the program and quoting the driver's log on failure
  // (a shader that does not build is a bug in this file's sources, never the player's problem to solve).
  static ShaderProgram build(std::string_view vertexBody, std::string_view fragmentBody, const char* name);

  GLuint id() const { return id_; }
  GLint uniform(const char* name) const { return gl::glGetUniformLocation(id_, name); }
  void use() const { gl::glUseProgram(id_); }

 private:
  GLuint id_ = 0;
};

// A GL buffer or vertex array that deletes itself.
class GlBuffer {
 public:
  GlBuffer() { gl::glGenBuffers(1, &id_); }
  ~GlBuffer() { gl::glDeleteBuffers(1, &id_); }
  GlBuffer(const GlBuffer&) = delete;
  GlBuffer& operator=(const GlBuffer&) = delete;
  GLuint id() const { return id_; }

 private:
  GLuint id_ = 0;
};

class GlVertexArray {
 public:
  GlVertexArray() { gl::glGenVertexArrays(1, &id_); }
  ~GlVertexArray() { gl::glDeleteVertexArrays(1, &id_); }
  GlVertexArray(const GlVertexArray&) = delete;
  GlVertexArray& operator=(const GlVertexArray&) = delete;
  GLuint id() const { return id_; }

 private:
  GLuint id_ = 0;
};

}  // namespace platform
