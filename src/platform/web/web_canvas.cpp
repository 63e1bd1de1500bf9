// WebGL 2 through emscripten's html5.h, GL functions through emscripten's own lookup.
#include "platform/web/web_canvas.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/gles/gl_api.h"

namespace platform {

namespace {

constexpr const char* kCanvas = "#canvas";

// WebGL masks the GPU's name behind "WebKit WebGL" unless asked through its debug extension (or the browser
// already reports it unmasked); a malloc'd copy for C++ to free.
EM_JS(char*, checkpoint_gpu_name, (), {
  var gl = GL.currentContext && GL.currentContext.GLctx;
  var name = "";
  if (gl) {
    var ext = gl.getExtension("WEBGL_debug_renderer_info");
    name = String((ext && gl.getParameter(ext.UNMASKED_RENDERER_WEBGL)) || gl.getParameter(gl.RENDERER) || "");
  }
  var bytes = lengthBytesUTF8(name) + 1;
  var copy = _malloc(bytes);
  stringToUTF8(name, copy, bytes);
  return copy;
});

void* lookup(const char* name) { return emscripten_webgl_get_proc_address(name); }

}  // namespace

std::unique_ptr<WebCanvas> WebCanvas::open(std::string* error) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = false;  // the page shows nothing through the game
  attributes.depth = true;
  attributes.stencil = false;
  attributes.antialias = false;
  attributes.premultipliedAlpha = true;
  attributes.preserveDrawingBuffer = false;
  attributes.enableExtensionsByDefault = false;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
  if (context <= 0) {
    if (error) *error = "this browser offers no WebGL 2 on the page's canvas (code " + std::to_string(context) + ")";
    return nullptr;
  }
  if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
    emscripten_webgl_destroy_context(context);
    if (error) *error = "the WebGL 2 context cannot be made current";
    return nullptr;
  }
  gl::setIsEs(true);
  std::string missing;
  if (!gl::loadFunctions(lookup, &missing)) {
    emscripten_webgl_destroy_context(context);
    if (error) *error = "the WebGL 2 context lacks " + missing;
    return nullptr;
  }
  std::unique_ptr<WebCanvas> canvas(new WebCanvas);
  canvas->context_ = int(context);
  if (char* name = checkpoint_gpu_name()) {
    canvas->renderer_ = name;
    std::free(name);
  }
  const auto* version = reinterpret_cast<const char*>(gl::glGetString(GL_VERSION));
  canvas->description_ = std::string(version ? version : "WebGL 2") + " (" + canvas->renderer_ + ")";
  canvas->fitToPage();
  return canvas;
}

WebCanvas::~WebCanvas() {
  if (context_ > 0) emscripten_webgl_destroy_context(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(context_));
}

bool WebCanvas::fitToPage() {
  double w = 0, h = 0;
  emscripten_get_element_css_size(kCanvas, &w, &h);
  const double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
  const int pw = std::max(1, int(std::lround(w * ratio)));
  const int ph = std::max(1, int(std::lround(h * ratio)));
  cssWidth_ = std::max(1.0, w);
  cssHeight_ = std::max(1.0, h);
  if (pw == width_ && ph == height_) return false;
  emscripten_set_canvas_element_size(kCanvas, pw, ph);
  width_ = pw;
  height_ = ph;
  return true;
}

engine::Vec2 WebCanvas::toGameArea(double cssX, double cssY) const {
  const double sx = double(width_) / cssWidth_, sy = double(height_) / cssHeight_;
  const PixelBox area = gameArea();
  // On whole drawing-buffer pixels, as the desktop's window reports them: finer than a finger or a page's mouse
  // (a device pixel ratio of 2 or more makes them half a page pixel or less), and a recording keeps such moves in
  // a few bits each, where a ratio like 2.625 would otherwise leave arbitrary fractions to keep bit for bit.
  return {float(std::round(cssX * sx - area.x)), float(std::round((double(height_) - cssY * sy) - area.y))};
}

engine::Rect WebCanvas::toCss(engine::Rect r) const {
  const double sx = cssWidth_ / double(width_), sy = cssHeight_ / double(height_);
  const PixelBox area = gameArea();
  const auto x = [&](float v) { return float((v + float(area.x)) * sx); };
  const auto y = [&](float v) { return float((double(height_) - (v + float(area.y))) * sy); };
  return {{x(r.min.x), y(r.max.y)}, {x(r.max.x), y(r.min.y)}};
}

}  // namespace platform
