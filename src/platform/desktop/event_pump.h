// The window's events turned into the game's input: mouse and touch through the PointerRouter (the first finger
// down is the pointer until it lifts; other fingers are ignored), keys into engine::Input (Escape is the phone's
// back key, after an open list or dialog has had it), F11 full screen, F3 the debug overlay, and the window being
// closed. Positions are converted once, here, into game-area pixels.
#pragma once

#include <cstdint>

#include "engine/core/input.h"
#include "platform/gles/debug_overlay.h"
#include "platform/gles/pointer_router.h"
#include "platform/desktop/window.h"

namespace platform {

class EventPump {
 public:
  EventPump(DesktopWindow& window, PointerRouter& router, engine::Input& input, DebugOverlay* debug)
      : window_(window), router_(router), input_(input), debug_(debug) {}

  // Handles every pending event; returns false once the window has been closed.
  bool pump();
  bool closed() const { return closed_; }

 private:
  DesktopWindow& window_;
  PointerRouter& router_;
  engine::Input& input_;
  DebugOverlay* debug_;
  bool closed_ = false;
  bool escapeToGame_ = false;
  std::int64_t finger_ = -1;  // the finger that is the pointer, or -1
};

}  // namespace platform
