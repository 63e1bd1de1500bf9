// Input state for one frame: keys and the pointer (mouse or first touch).
//
// Runners queue raw events as they arrive; the frame loop samples the queue once at the start of each frame, so
// every behaviour of a frame sees the same state. "Down" and "up" are true for exactly the frame in which the
// change was sampled; a key pressed and released between two frames is still seen going down.
//
// An InputObserver (a session's recording) hears every input as it arrives, before the game acts on it: the keys
// queued here, and the pointer gestures a pointer router is given before it routes them (the router tells this
// observer, so that every runner that feeds a router is heard without code of its own). It also hears each frame
// begin, the moment at which everything that arrived since the last frame has been given to the game.
#pragma once

#include <array>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class Key { Escape, Space, Enter, Left, Right, Up, Down, F1, Count };

// What a player does with the pointer, as a pointer router is told it (positions in game-area pixels).
enum class PointerGesture { Down, Move, Up, Cancel, Back };

class InputObserver {
 public:
  virtual ~InputObserver() = default;
  virtual void keyQueued(Key key, bool down) = 0;
  // `position` is meaningless for Cancel and Back.
  virtual void pointerGesture(PointerGesture gesture, Vec2 position) = 0;
  // The size of the game area the pointer's positions are in, whenever a router's changes.
  virtual void screenSized(Vec2 size) = 0;
  // A frame begins (called by sample(), before the queued events apply).
  virtual void frameStarting() = 0;
};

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
  void queueKey(Key k, bool down) {
    if (observer_) observer_->keyQueued(k, down);
    queue_.push_back({Event::KeyChange, k, down, {}});
  }
  void queuePointer(Vec2 position, bool down) { queue_.push_back({Event::PointerChange, Key::Count, down, position}); }
  void queuePointerMove(Vec2 position) { queue_.push_back({Event::PointerMove, Key::Count, false, position}); }
  // Applies the queued events; called by the frame loop at the start of a frame.
  void sample();

  // One observer at a time (null: none). It must outlive its time here or be taken off first.
  void setObserver(InputObserver* observer) { observer_ = observer; }
  InputObserver* observer() const { return observer_; }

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
  InputObserver* observer_ = nullptr;
};

inline void Input::sample() {
  if (observer_) observer_->frameStarting();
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
