// One assertion macro for misuse of the engine: it names the rule that was broken and what to do instead, then
// stops the program. It stays on in release builds: a silently corrupted scene is worse than a stop.
#pragma once

#include <cstdio>
#include <cstdlib>

#define ENGINE_ASSERT(cond, msg)                                                                          \
  do {                                                                                                    \
    if (!(cond)) [[unlikely]] {                                                                           \
      std::fprintf(stderr, "%s:%d: engine assertion failed: %s\n  %s\n", __FILE__, __LINE__, #cond, msg); \
      std::abort();                                                                                       \
    }                                                                                                     \
  } while (false)
