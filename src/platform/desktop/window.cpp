// Window and GL context creation, with the fall-back in the order a phone-first game wants it: GL ES 3.0, then
// desktop GL 3.3 core.
#include "platform/desktop/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/gles/gl_api.h"

namespace platform {

namespace {

// Creates the SDL window with its GL context, maps window positions to the game area, presents
// frames and reads them back. open() sets up SDL's video, then tries a window and context first
// for GL ES and then for desktop GL, keeping the first pair whose functions all load. The other
// methods work on that pair and need its context current, as open() leaves it, when they call GL.
// Sizes come in two units, window units for input and drawable pixels for rendering, and
// toGameArea() converts between them.
void setAttributes(bool es) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}

}  // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::open(const WindowConfig& config, Failure* failure, std::string* error) {
  auto fail = [&](Failure f, std::string why) -> std::unique_ptr<DesktopWindow> {
    if (failure) *failure = f;
    if (error) *error = std::move(why);
    return nullptr;
  };
  // Touch is handled as touch: SDL would otherwise send every finger a second time as a mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // The reverse direction is off as well, so a mouse click does not arrive a second time as a
  // finger.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // SDL would otherwise keep the screensaver from starting while the game runs.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // A variable that is set but empty counts as not asked.
  const bool driverAsked = asked && *asked;
#ifdef __linux__
  // Without either variable there is no display to find; asking SDL anyway only makes its Wayland probe print
  // errors of its own before it falls back to the offscreen driver.
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!driverAsked && !(x11 && *x11) && !(wayland && *wayland))
    return fail(Failure::NoDisplay, "neither DISPLAY nor WAYLAND_DISPLAY is set");
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(Failure::NoDisplay, SDL_GetError());
  std::unique_ptr<DesktopWindow> w(new DesktopWindow);
  // Set straight after the init, so any later failure shuts the video subsystem down again through
  // the destructor.
  w->ownsVideo_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  w->videoDriver_ = driver ? driver : "";
  // These drivers show nothing on a screen. They are accepted only when SDL_VIDEODRIVER was set;
  // if SDL merely fell back to one, that counts as having no display.
  const bool headlessDriver = w->videoDriver_ == "offscreen" || w->videoDriver_ == "dummy";
  if (headlessDriver && !driverAsked)
    return fail(Failure::NoDisplay, "SDL found none, only its '" + w->videoDriver_ + "' driver");

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
  std::string lastError = "no context was tried";
  // Each attempt makes a new window, because the GL attributes have to be set before the window is
  // created.
  for (const bool es : {true, false}) {
    setAttributes(es);
    SDL_Window* window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          config.width, config.height, flags);
    if (!window) {
      lastError = SDL_GetError();
      continue;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
      lastError = SDL_GetError();
      SDL_DestroyWindow(window);
      continue;
    }
    // Set anew for each attempt, so a failed ES try does not leave its flag behind for desktop GL.
    gl::setIsEs(es);
    std::string missing;
    if (!gl::loadFunctions(SDL_GL_GetProcAddress, &missing)) {
      lastError = "the context lacks " + missing;
      SDL_GL_DeleteContext(context);
      SDL_DestroyWindow(window);
      continue;
    }
    w->window_ = window;
    w->context_ = context;
    w->es_ = es;
    break;
  }
  // Only the last attempt's error is reported, which is normally the one for desktop GL.
  if (!w->window_) return fail(Failure::NoContext, "no OpenGL ES 3.0 or OpenGL 3.3 context: " + lastError);

  // Acts on the current context, which SDL_GL_CreateContext() has made this window's.
  SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
  SDL_SetWindowMinimumSize(w->window_, 320, 240);
  const auto* version = reinterpret_cast<const char*>(gl::glGetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(gl::glGetString(GL_RENDERER));
  w->renderer_ = renderer ? renderer : "";
  w->description_ = std::string(version ? version : "?") + " (" + (renderer ? renderer : "?") + ")";
  w->finishBeforeSwap_ = headlessDriver;
  if (failure) *failure = Failure::None;
  return w;
}

// The context goes before its window, and both before the video subsystem. Each step is skipped if
// open() failed before reaching it.
DesktopWindow::~DesktopWindow() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// In pixels, which on a high-DPI display can be more than the window's own size.
int DesktopWindow::drawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int DesktopWindow::drawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

// Window positions count from the top left, the result from the game area's bottom left. In an 800
// x 600 window with a 1600 x 1200 drawable, (10, 100) becomes 20 pixels from the left and 1200 -
// 200 = 1000 from the bottom, before the area's corner is subtracted.
engine::Vec2 DesktopWindow::toGameArea(float windowX, float windowY) const {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  // A window of zero size gets a scale of 1 instead of a division by zero.
  const float sx = ww > 0 ? float(dw) / float(ww) : 1.0f;
  const float sy = wh > 0 ? float(dh) / float(wh) : 1.0f;
  const PixelBox area = platform::gameArea(dw, dh);
  const float px = windowX * sx;
  const float pyFromBottom = float(dh) - windowY * sy;
  return {px - float(area.x), pyFromBottom - float(area.y)};
}

// Takes a position as fractions of the window, so 0.5 across an 800-wide window is 400 there, and
// toGameArea() does the rest.
engine::Vec2 DesktopWindow::fractionToGameArea(float fx, float fy) const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  return toGameArea(fx * float(ww), fy * float(wh));
}

void DesktopWindow::toggleFullscreen() {
  fullscreen_ = !fullscreen_;
  // The desktop variant keeps the display's current mode and resizes the window to fill it; 0 goes
  // back to a normal window.
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void DesktopWindow::present() {
  // With a headless driver, waits until the GPU has completed the frame before the swap.
  if (finishBeforeSwap_) gl::glFinish();
  SDL_GL_SwapWindow(window_);
  // The time is taken after the first swap returns, and later frames leave it alone.
  if (presented_++ == 0) firstPresent_ = std::chrono::steady_clock::now();
}

void DesktopWindow::finish() { gl::glFinish(); }

// Reads the framebuffer bound at the moment. The back buffer's content is undefined after a swap,
// so the window's picture has to be read before present().
std::vector<std::uint8_t> DesktopWindow::readPixels() const {
  const int w = drawableWidth(), h = drawableHeight();
  std::vector<std::uint8_t> pixels(size_t(w) * size_t(h) * 4);
  if (pixels.empty()) return pixels;
  // Rows are packed without padding, to match the buffer's size.
  gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL reads bottom row first; images are stored top row first.
  const size_t row = size_t(w) * 4;
  std::vector<std::uint8_t> line(row);
  // Swaps rows from the outside in: with h = 5, rows 0 and 4, then 1 and 3, while row 2 stays
  // where it is.
  for (int y = 0; y < h / 2; ++y) {
    std::uint8_t* a = pixels.data() + size_t(y) * row;
    std::uint8_t* b = pixels.data() + size_t(h - 1 - y) * row;
    std::memcpy(line.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, line.data(), row);
  }
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the window is opaque whatever alpha was drawn
  return pixels;
}

}  // namespace platform
