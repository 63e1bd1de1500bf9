// SDL events to pointer, keys and window actions.
#include "platform/desktop/event_pump.h"

#include <SDL.h>

namespace platform {

namespace {

// The engine's keys that the keyboard gives, besides Escape.
bool engineKey(SDL_Keycode k, engine::Key* out) {
  // For an unlisted key *out stays unset, so callers read it only after a true result.
  switch (k) {
    case SDLK_SPACE:
      *out = engine::Key::Space;
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      *out = engine::Key::Enter;
      return true;
    case SDLK_LEFT:
      *out = engine::Key::Left;
      return true;
    case SDLK_RIGHT:
      *out = engine::Key::Right;
      return true;
    case SDLK_UP:
      *out = engine::Key::Up;
      return true;
    case SDLK_DOWN:
      *out = engine::Key::Down;
      return true;
    case SDLK_F1:
      *out = engine::Key::F1;
      return true;
    default:
      return false;
  }
}

}  // namespace

// Drains SDL's queue, even past a quit event. closed_ is never reset, so once this has returned
// false it goes on doing so.
bool EventPump::pump() {
  // Set before any event is handled, and again on each window event below, since the game area may
  // have changed size.
  router_.setScreenSize(window_.gameArea().size());
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        // The release may go to another window once focus is lost, so a press in progress is
        // cancelled.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) router_.pointerCancel();
        router_.setScreenSize(window_.gameArea().size());
        break;
      case SDL_MOUSEBUTTONDOWN:
        // SDL also reports touches as mouse events under SDL_TOUCH_MOUSEID; skipping those keeps
        // one tap from counting twice. The real mouse is ignored while a finger is down.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || finger_ >= 0) break;
        router_.pointerDown(window_.toGameArea(float(e.button.x), float(e.button.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || finger_ >= 0) break;
        router_.pointerUp(window_.toGameArea(float(e.button.x), float(e.button.y)));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || finger_ >= 0) break;
        router_.pointerMove(window_.toGameArea(float(e.motion.x), float(e.motion.y)));
        break;
      case SDL_FINGERDOWN:
        if (finger_ >= 0) break;
        finger_ = std::int64_t(e.tfinger.fingerId);
        // A finger does not hover before it lands, so the router gets its position first and the
        // press after. Touch positions are fractions of the window, unlike the mouse's
        // coordinates.
        router_.pointerMove(window_.fractionToGameArea(e.tfinger.x, e.tfinger.y));
        router_.pointerDown(window_.fractionToGameArea(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERMOTION:
        if (std::int64_t(e.tfinger.fingerId) != finger_) break;
        router_.pointerMove(window_.fractionToGameArea(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERUP:
        if (std::int64_t(e.tfinger.fingerId) != finger_) break;
        // Frees the pointer for the mouse or the next finger.
        finger_ = -1;
        router_.pointerUp(window_.fractionToGameArea(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_KEYDOWN: {
        const SDL_Keycode k = e.key.keysym.sym;
        if (k == SDLK_F11 && !e.key.repeat) {
          window_.toggleFullscreen();
        } else if (k == SDLK_F3 && !e.key.repeat) {
          if (debug_) debug_->toggle();
        } else if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
          // Without this, holding the key would close one open list or dialog after another.
          if (e.key.repeat) break;
          // Remembers whether the game was given this press, so that the release goes to it only
          // then. If Escape closes a dialog, escapeToGame_ is false and the key-up queues nothing.
          escapeToGame_ = !router_.back();
          if (escapeToGame_) input_.queueKey(engine::Key::Escape, true);
        } else if (engine::Key key; engineKey(k, &key) && !e.key.repeat) {
          input_.queueKey(key, true);
        }
        break;
      }
      case SDL_KEYUP: {
        const SDL_Keycode k = e.key.keysym.sym;
        if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
          if (escapeToGame_) input_.queueKey(engine::Key::Escape, false);
          escapeToGame_ = false;
        } else if (engine::Key key; engineKey(k, &key)) {
          // Queued without asking whether the press was, unlike Escape.
          input_.queueKey(key, false);
        }
        break;
      }
      default:
        break;
    }
  }
  return !closed_;
}

}  // namespace platform
