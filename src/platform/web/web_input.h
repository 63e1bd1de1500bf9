// The page's events turned into the game's input, as the desktop's event pump does for SDL's: one finger (the
// first down is the pointer until it lifts; others are ignored) and the left mouse button through the
// PointerRouter, keys into engine::Input, the browser's back gesture and Escape as the phone's back key (after an
// open list or dialog has had it), F3 the debug overlay, and resizes and orientation changes.
//
// Touches are taken with preventDefault, so the browser neither scrolls, zooms nor makes up mouse events from
// them. The back gesture goes through the history API: one entry of our own is pushed on the page, a back
// pops it (popstate), which is taken as one back key press, and the entry is pushed again for the next.
//
// While `held` says so (the brand video plays) nothing reaches the game, as on the desktop, where no events are
// read then.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/input.h"
#include "platform/gles/debug_overlay.h"
#include "platform/gles/pointer_router.h"
#include "platform/web/web_canvas.h"

namespace platform {

class WebInput {
 public:
  // `afterEvent` runs after every event the game took (the runner opens links from there: browsers open new
  // tabs only inside the handler of a tap).
  WebInput(WebCanvas& canvas, PointerRouter& router, engine::Input& input, DebugOverlay* debug,
           std::function<bool()> held, std::function<void()> afterEvent);
  ~WebInput();
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;

  // Once per animation frame, before the logic frames: follows the canvas's size and takes the back gestures
  // the page has seen since the last call.
  void poll();

  // The page's callbacks (html5.h), public for the C trampolines only.
  void touch(int type, int id, double x, double y);
  void mouse(int type, int button, double x, double y);
  bool key(bool down, bool repeat, const char* key);
  void focusLost();
  void resized() { resized_ = true; }

 private:
  void backDown();
  void backUp();
  void fit();

  WebCanvas& canvas_;
  PointerRouter& router_;
  engine::Input& input_;
  DebugOverlay* debug_;
  std::function<bool()> held_;
  std::function<void()> afterEvent_;
  bool escapeToGame_ = false;
  bool mouseDown_ = false;
  bool resized_ = true;
  std::int64_t finger_ = -1;  // the touch that is the pointer, or -1
};

}  // namespace platform
