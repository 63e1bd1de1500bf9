// Input state for one frame: keys and the pointer (mouse or first touch).
//
// Runners queue raw events as they arrive; the frame loop samples the queue once at the start of each frame, so
// every behaviour of a frame sees the same state. "Down" and "up" are true for exactly the frame in which the
// change was sampled; a key pressed and released between two frames is still seen going down.
#pragma once

#include <array>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class Key { Escape, Space, Enter, Left, Right, Up, Down, F1, Count };

class Input {
 public:
  bool keyDown(Key k) const { return keys_[idx(k)].down; }
  bool keyHeld(Key k) const { return keys_[idx(k)].held; }
  bool keyUp(Key k) const { return keys_[idx(k)].up; }

  Vec2 pointerPosition() const { return pointer_; }
  bool pointerDown() const { return pointerState_.down; }
  bool pointerHeld() const { return pointerState_.held; }
  bool pointerUp() const { return pointerState_.up; }

  // Runner side.
  void queueKey(Key k, bool down) { queue_.push_back({Event::KeyChange, k, down, {}}); }
  void queuePointer(Vec2 position, bool down) { queue_.push_back({Event::PointerChange, Key::Count, down, position}); }
  void queuePointerMove(Vec2 position) { queue_.push_back({Event::PointerMove, Key::Count, false, position}); }
  // Applies the queued events; called by the frame loop at the start of a frame.
  void sample();

 private:
  struct State {
    bool down = false, held = false, up = false;
    void apply(bool pressed) {
      if (pressed && !held) down = true;
      if (!pressed && held) up = true;
      held = pressed;
    }
  };
  struct Event {
    enum Kind { KeyChange, PointerChange, PointerMove } kind;
    Key key;
    bool down;
    Vec2 position;
  };
  static size_t idx(Key k) { return static_cast<size_t>(k); }

  std::array<State, static_cast<size_t>(Key::Count)> keys_{};
  State pointerState_;
  Vec2 pointer_;
  std::vector<Event> queue_;
};

inline void Input::sample() {
  for (auto& k : keys_) k.down = k.up = false;
  pointerState_.down = pointerState_.up = false;
  for (const Event& e : queue_) {
    switch (e.kind) {
      case Event::KeyChange:
        keys_[idx(e.key)].apply(e.down);
        break;
      case Event::PointerChange:
        pointer_ = e.position;
        pointerState_.apply(e.down);
        break;
      case Event::PointerMove:
        pointer_ = e.position;
        break;
    }
  }
  queue_.clear();
}

}  // namespace engine
