// The OpenGL ES 3.0 functions the renderer uses, loaded through the platform's lookup (SDL_GL_GetProcAddress on
// the desktop: CMake's OpenGL module knows no GLES, and loading by hand works the same on a desktop GL 3.3 core
// context, whose functions of these names behave alike). Only calls that WebGL 2 also offers are listed: no
// buffer mapping, no geometry shaders, no client-side arrays, so that the browser build runs the same renderer.
//
// The header of the system's GLES 3 gives the types and constants; its prototypes are switched off and each
// function is a pointer of the same name in platform::gl, so renderer code reads like ordinary GL code.
#pragma once

#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

#include <string>

// X(type of the pointer, name)
#define CHECKPOINT_GL_FUNCTIONS(X)                                 \
  X(PFNGLGETSTRINGPROC, glGetString)                               \
  X(PFNGLGETINTEGERVPROC, glGetIntegerv)                           \
  X(PFNGLGETERRORPROC, glGetError)                                 \
  X(PFNGLVIEWPORTPROC, glViewport)                                 \
  X(PFNGLSCISSORPROC, glScissor)                                   \
  X(PFNGLCLEARCOLORPROC, glClearColor)                             \
  X(PFNGLCLEARPROC, glClear)                                       \
  X(PFNGLENABLEPROC, glEnable)                                     \
  X(PFNGLDISABLEPROC, glDisable)                                   \
  X(PFNGLBLENDFUNCPROC, glBlendFunc)                               \
  X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)               \
  X(PFNGLBLENDEQUATIONPROC, glBlendEquation)                       \
  X(PFNGLDEPTHMASKPROC, glDepthMask)                               \
  X(PFNGLDEPTHFUNCPROC, glDepthFunc)                               \
  X(PFNGLCULLFACEPROC, glCullFace)                                 \
  X(PFNGLFRONTFACEPROC, glFrontFace)                               \
  X(PFNGLPOLYGONOFFSETPROC, glPolygonOffset)                       \
  X(PFNGLCOLORMASKPROC, glColorMask)                               \
  X(PFNGLCREATESHADERPROC, glCreateShader)                         \
  X(PFNGLSHADERSOURCEPROC, glShaderSource)                         \
  X(PFNGLCOMPILESHADERPROC, glCompileShader)                       \
  X(PFNGLGETSHADERIVPROC, glGetShaderiv)                           \
  X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                 \
  X(PFNGLDELETESHADERPROC, glDeleteShader)                         \
  X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                       \
  X(PFNGLATTACHSHADERPROC, glAttachShader)                         \
  X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)             \
  X(PFNGLLINKPROGRAMPROC, glLinkProgram)                           \
  X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                         \
  X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)               \
  X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                       \
  X(PFNGLUSEPROGRAMPROC, glUseProgram)                             \
  X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)             \
  X(PFNGLUNIFORM1IPROC, glUniform1i)                               \
  X(PFNGLUNIFORM1FPROC, glUniform1f)                               \
  X(PFNGLUNIFORM2FPROC, glUniform2f)                               \
  X(PFNGLUNIFORM3FPROC, glUniform3f)                               \
  X(PFNGLUNIFORM4FPROC, glUniform4f)                               \
  X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                 \
  X(PFNGLGENBUFFERSPROC, glGenBuffers)                             \
  X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                       \
  X(PFNGLBINDBUFFERPROC, glBindBuffer)                             \
  X(PFNGLBUFFERDATAPROC, glBufferData)                             \
  X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                       \
  X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                   \
  X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)             \
  X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                   \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)   \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray) \
  X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)           \
  X(PFNGLDRAWARRAYSPROC, glDrawArrays)                             \
  X(PFNGLDRAWELEMENTSPROC, glDrawElements)                         \
  X(PFNGLGETUNIFORMBLOCKINDEXPROC, glGetUniformBlockIndex)         \
  X(PFNGLUNIFORMBLOCKBINDINGPROC, glUniformBlockBinding)           \
  X(PFNGLBINDBUFFERRANGEPROC, glBindBufferRange)                   \
  X(PFNGLGENTEXTURESPROC, glGenTextures)                           \
  X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                     \
  X(PFNGLBINDTEXTUREPROC, glBindTexture)                           \
  X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                       \
  X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                             \
  X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D)                       \
  X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                       \
  X(PFNGLPIXELSTOREIPROC, glPixelStorei)                           \
  X(PFNGLREADPIXELSPROC, glReadPixels)                             \
  X(PFNGLFINISHPROC, glFinish)                                     \
  X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                   \
  X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)             \
  X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                   \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)   \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)     \
  X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                 \
  X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)           \
  X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                 \
  X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, glRenderbufferStorageMultisample) \
  X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)

namespace platform::gl {

#define CHECKPOINT_GL_DECLARE(type, name) extern type name;
CHECKPOINT_GL_FUNCTIONS(CHECKPOINT_GL_DECLARE)
#undef CHECKPOINT_GL_DECLARE

// Looks up a GL function of the current context by name; null when the context has none of that name.
using ProcLookup = void* (*)(const char* name);

// Loads every function of the current context. Returns false with the first missing name in `missing`.
bool loadFunctions(ProcLookup lookup, std::string* missing);

// True when the context is OpenGL ES (GLSL ES 3.00 shaders), false for desktop GL 3.3 core (GLSL 3.30).
bool isEs();
void setIsEs(bool es);

}  // namespace platform::gl
