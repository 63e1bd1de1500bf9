// The game area's letterboxing, shared by every surface.
#include "platform/gles/render_surface.h"

#include <algorithm>
#include <cmath>

namespace platform {

PixelBox gameArea(int w, int h) {
  // Leaves before the division by h; a negative side becomes 0.
  if (w <= 0 || h <= 0) return {0, 0, std::max(w, 0), std::max(h, 0)};
  const float aspect = float(w) / float(h);
  PixelBox box{0, 0, w, h};
  if (aspect < kMinAspect) {
    // A 1000x1000 drawable gets a 1000x750 area with y = 125.
    box.height = std::max(1, int(std::lround(float(w) / kMinAspect)));
    // Halving truncates, so an odd spare row goes to the top bar.
    box.y = (h - box.height) / 2;
  } else if (aspect > kMaxAspect) {
    // 3000x900 becomes 2000x900 with x = 500.
    box.width = std::max(1, int(std::lround(float(h) * kMaxAspect)));
    box.x = (w - box.width) / 2;
  }
  return box;
}

}  // namespace platform
