// The GL function pointers, loaded from whatever context the platform made current.
#include "platform/gles/gl_api.h"

namespace platform::gl {

// Expands the header's list into the definitions behind its extern declarations; every pointer is
// null until loadFunctions fills it.
#define CHECKPOINT_GL_DEFINE(type, name) type name = nullptr;
CHECKPOINT_GL_FUNCTIONS(CHECKPOINT_GL_DEFINE)
#undef CHECKPOINT_GL_DEFINE

namespace {
// Stays true until setIsEs says otherwise; loadFunctions does not detect the context's kind.
bool es = true;
}

bool loadFunctions(ProcLookup lookup, std::string* missing) {
// The return leaves loadFunctions itself at the first null lookup, so earlier pointers stay loaded
// and later ones keep their old values.
#define CHECKPOINT_GL_LOAD(type, name)                         \
  name = reinterpret_cast<type>(lookup(#name)); \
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
