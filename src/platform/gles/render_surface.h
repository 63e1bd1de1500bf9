// What the renderer draws into: a drawable of some size in pixels with a GL ES 3.0 (or GL 3.3 core) context
// current. The desktop's SDL window and the browser's WebGL 2 canvas each provide one, so the renderer never
// knows which it draws for.
//
// The game is laid out for landscape phones from 4:3 to 20:9. The drawable can be any size; the game area is the
// largest rectangle of an aspect within that range that fits, centred, with black bars beyond it (a square
// drawable gets bars above and below a 4:3 area). Everything the game draws and every pointer position it is
// given is in that area's pixels, origin bottom-left, so drawing and hit testing share one coordinate space.
#pragma once

#include <string>

#include "engine/core/math.h"

namespace platform {

// The supported aspect ratios of the game area.
constexpr float kMinAspect = 4.0f / 3.0f;
constexpr float kMaxAspect = 20.0f / 9.0f;

// A rectangle of the drawable, in pixels from its bottom-left corner.
struct PixelBox {
  int x = 0, y = 0, width = 0, height = 0;
  engine::Vec2 size() const { return {float(width), float(height)}; }
  bool operator==(const PixelBox&) const = default;
};

// The game area inside a drawable of this size (see above).
PixelBox gameArea(int drawableWidth, int drawableHeight);

class RenderSurface {
 public:
  virtual ~RenderSurface() = default;
  // The drawable's size in pixels (can differ from the window's size in points on high-density screens).
  virtual int drawableWidth() const = 0;
  virtual int drawableHeight() const = 0;
  // "OpenGL ES 3.2 Mesa 22.3.6 (llvmpipe ...)", for the log and the debug overlay.
  virtual const std::string& description() const = 0;
  PixelBox gameArea() const { return platform::gameArea(drawableWidth(), drawableHeight()); }
};

}  // namespace platform
