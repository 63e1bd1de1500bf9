// html5.h callbacks to pointer, keys and the back key.
#include "platform/web/web_input.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

namespace platform {

namespace {

constexpr const char* kCanvas = "#canvas";
// The touch kinds that onTouch() hands to WebInput::touch() as a plain int, in place of html5.h's
// event numbers.
enum TouchType { kStart, kMove, kEnd, kCancel };

// One history entry of the game's own: the back gesture pops it, and each pop counts as a back key press.
EM_JS(void, checkpoint_back_arm, (), {
  Module["checkpointBackPresses"] = 0;
  history.pushState({checkpoint: "back"}, "");
  window.addEventListener("popstate", function () {
    Module["checkpointBackPresses"]++;
    history.pushState({checkpoint: "back"}, "");
  });
});

// Reads and clears the count in one go. Two back gestures between frames give 2, which poll()
// turns into two presses; "| 0" makes a missing count 0.
EM_JS(int, checkpoint_back_take, (), {
  var n = Module["checkpointBackPresses"] | 0;
  Module["checkpointBackPresses"] = 0;
  return n;
});

// The engine's keys that the keyboard gives, besides Escape (KeyboardEvent.key).
bool engineKey(const char* k, engine::Key* out) {
  struct Name {
    const char* key;
    engine::Key engine;
  };
  static constexpr Name kKeys[] = {{" ", engine::Key::Space},         {"Enter", engine::Key::Enter},
                                   {"ArrowLeft", engine::Key::Left},  {"ArrowRight", engine::Key::Right},
                                   {"ArrowUp", engine::Key::Up},      {"ArrowDown", engine::Key::Down},
                                   {"F1", engine::Key::F1}};
  // The match is exact and case-sensitive; for an unknown key *out is left untouched.
  for (const Name& n : kKeys)
    if (std::strcmp(k, n.key) == 0) {
      *out = n.engine;
      return true;
    }
  return false;
}

// The user pointer is the WebInput that registered the callback in its constructor.
WebInput* self(void* user) { return static_cast<WebInput*>(user); }

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  const TouchType kind = type == EMSCRIPTEN_EVENT_TOUCHSTART ? kStart
                         : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? kMove
                         : type == EMSCRIPTEN_EVENT_TOUCHEND  ? kEnd
                                                              : kCancel;
  // The list also holds fingers that did nothing in this event. With two down and one moving, only
  // the moving one has isChanged set and is passed on.
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (t.isChanged) self(user)->touch(kind, int(t.identifier), double(t.targetX), double(t.targetY));
  }
  return EM_TRUE;  // preventDefault: no scrolling, zooming or mouse events made up from the touch
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  self(user)->mouse(type, e->button, double(e->targetX), double(e->targetY));
  // Presses and releases are consumed whatever the button, while moves keep the browser's default
  // handling.
  return type != EMSCRIPTEN_EVENT_MOUSEMOVE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
  // key() decides whether the browser's own action is suppressed; without that, Space and the
  // arrows could also scroll the page.
  return self(user)->key(type == EMSCRIPTEN_EVENT_KEYDOWN, e->repeat, e->key) ? EM_TRUE : EM_FALSE;
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void* user) {
  self(user)->focusLost();
  return EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void* user) {
  self(user)->resized();
  return EM_FALSE;
}

EM_BOOL onOrientation(int, const EmscriptenOrientationChangeEvent*, void* user) {
  self(user)->resized();
  return EM_FALSE;
}

}  // namespace

WebInput::WebInput(WebCanvas& canvas, PointerRouter& router, engine::Input& input, DebugOverlay* debug,
                   std::function<bool()> held, std::function<void()> afterEvent)
    : canvas_(canvas),
      router_(router),
      input_(input),
      debug_(debug),
      held_(std::move(held)),
      afterEvent_(std::move(afterEvent)) {
  // Each registration keeps a raw pointer to this object, which therefore has to stay at its
  // address until the destructor removes the listeners.
  emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, onTouch);
  emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, onTouch);
  emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, onTouch);
  emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, onTouch);
  emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, onMouse);
  // Moves and releases anywhere on the page, so that a drag that leaves the canvas still ends.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, onMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, onMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onBlur);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onResize);
  emscripten_set_orientationchange_callback(this, EM_TRUE, onOrientation);
  checkpoint_back_arm();
  // Gives the router a screen size before the first event or poll().
  fit();
}

WebInput::~WebInput() {
  // This removes every listener set through html5.h in the whole program, not just the ones
  // registered here.
  emscripten_html5_remove_all_event_listeners();
}

// The canvas is fitted first because the game area handed to the router is worked out from its new
// size.
void WebInput::fit() {
  canvas_.fitToPage();
  router_.setScreenSize(canvas_.gameArea().size());
  resized_ = false;
}

void WebInput::poll() {
  // The canvas follows the page's layout; a resize event is not sent for every change of it (the address bar
  // of a phone's browser folding away), so its size is checked each frame, which costs one layout read.
  fit();
  for (int n = checkpoint_back_take(); n > 0; --n) {
    // A press made while the game is held is used up here, not kept for later.
    if (held_()) continue;
    backDown();
    backUp();
  }
}

// Follows a single finger from its start to its end or cancel. Touches that are ignored return
// early, so afterEvent_ does not run for them.
void WebInput::touch(int type, int id, double x, double y) {
  if (held_()) return;
  const engine::Vec2 p = canvas_.toGameArea(x, y);
  switch (type) {
    case kStart:
      // A second finger, or a finger while the mouse button is down, never becomes the pointer. If
      // finger 0 is down and finger 1 taps, both the start and the end of 1 are dropped and the
      // drag of 0 goes on.
      if (finger_ >= 0 || mouseDown_) return;
      finger_ = id;
      // A finger has no hover before it lands, so the router is given the position ahead of the
      // press.
      router_.pointerMove(p);
      router_.pointerDown(p);
      break;
    case kMove:
      if (id != finger_) return;
      router_.pointerMove(p);
      break;
    case kEnd:
      if (id != finger_) return;
      finger_ = -1;
      router_.pointerUp(p);
      break;
    default:
      if (id != finger_) return;
      finger_ = -1;
      router_.pointerCancel();
      break;
  }
  afterEvent_();
}

void WebInput::mouse(int type, int button, double x, double y) {
  // While a finger is the pointer the mouse is ignored, moves included, so the two never drive the
  // router together.
  if (held_() || finger_ >= 0) return;
  const engine::Vec2 p = canvas_.toGameArea(x, y);
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    router_.pointerMove(p);
    return;
  }
  if (button != 0) return;
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
    mouseDown_ = true;
    router_.pointerDown(p);
  } else if (mouseDown_) {
    // Releases are heard from the whole document, so one may belong to a press that began outside
    // the canvas; it counts only if the press was taken here.
    mouseDown_ = false;
    router_.pointerUp(p);
  }
  afterEvent_();
}

// Returns whether the key is one of the game's, not whether it was acted on: Space while held
// returns true, so the page does not react to it, yet nothing is queued.
bool WebInput::key(bool down, bool repeat, const char* k) {
  const bool escape = std::strcmp(k, "Escape") == 0 || std::strcmp(k, "GoBack") == 0;
  // Handled before the held check, so the overlay can be toggled even then.
  if (std::strcmp(k, "F3") == 0) {
    if (down && !repeat && debug_) debug_->toggle();
    return true;
  }
  engine::Key key{};
  const bool game = escape || engineKey(k, &key);
  if (!game || held_()) return game;
  if (escape) {
    // Auto-repeat is left out, so keeping the key down is a single back press.
    if (down && !repeat) backDown();
    if (!down) backUp();
  } else if (!repeat) {
    input_.queueKey(key, down);
  }
  afterEvent_();
  return true;
}

// The router gets the first chance. If back() returns true, the press is spent and the game sees
// no Escape; otherwise Escape goes down and the flag remembers that its release is owed.
void WebInput::backDown() {
  escapeToGame_ = !router_.back();
  if (escapeToGame_) input_.queueKey(engine::Key::Escape, true);
}

// Queues the release only if backDown() queued the press, and clears the flag so that a stray
// second release does nothing.
void WebInput::backUp() {
  if (escapeToGame_) input_.queueKey(engine::Key::Escape, false);
  escapeToGame_ = false;
}

// The end of a touch or drag may never arrive once the window has lost focus. Forgetting both here
// means that a late release matches nothing, and the router is told of a cancel instead of a
// release.
void WebInput::focusLost() {
  finger_ = -1;
  mouseDown_ = false;
  router_.pointerCancel();
}

}  // namespace platform
