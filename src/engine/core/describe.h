// Readable forms of engine values for log lines and error messages ("(1, 0.5, -2)").
#pragma once

#include <cstdio>
#include <string>

#include "engine/core/math.h"

namespace engine {

inline std::string describe(Vec3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%g, %g, %g)", double(v.x), double(v.y), double(v.z));
  return buf;
}

}  // namespace engine
