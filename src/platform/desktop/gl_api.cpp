// Loading the GL function pointers from the current SDL context.
#include "platform/desktop/gl_api.h"

#include <SDL.h>

namespace platform::gl {

// Defines each listed GL function as a null pointer, which loadFunctions fills by name. It needs a
// current context and must succeed before any GL call; at the first missing name it stops, leaving
// the later pointers unfilled.
#define CHECKPOINT_GL_DEFINE(type, name) type name = nullptr;
CHECKPOINT_GL_FUNCTIONS(CHECKPOINT_GL_DEFINE)
#undef CHECKPOINT_GL_DEFINE

namespace {
bool es = true;
}

bool loadFunctions(std::string* missing) {
#define CHECKPOINT_GL_LOAD(type, name)                         \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name)); \
  if (!name) {                                                 \
    if (missing) *missing = #name;                             \
    return false;                                              \
  }
  CHECKPOINT_GL_FUNCTIONS(CHECKPOINT_GL_LOAD)
#undef CHECKPOINT_GL_LOAD
  return true;
}

bool isEs() { return es; }
void setIsEs(bool value) { es = value; }

}  // namespace platform::gl
