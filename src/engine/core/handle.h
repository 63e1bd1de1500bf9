// Ref<T>: a reference to a scene object or component that knows when its target has been destroyed.
//
// Game code keeps references between objects in fields (the desk's current passenger, the router's spawned
// menu, the static registry slots). A raw pointer would dangle once the target is freed at the end of a frame;
// a Ref shares a small life token with its target instead, so `alive()` answers "refers to a live object" at
// any time, even after the whole world is gone. Dereferencing a dead Ref is a loud error.
#pragma once

#include <memory>
#include <type_traits>

#include "engine/core/assert.h"

namespace engine {

// Shared between an object and every Ref to it; the object clears `alive` when it is freed.
struct LifeToken {
  bool alive = true;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : life_(target ? target->lifeToken() : nullptr), ptr_(target) {}
  Ref(T& target) : Ref(&target) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : life_(other.life_), ptr_(other.ptr_) {}

  // True while the target exists (also during the frame in which it was marked for destruction).
  bool alive() const { return life_ && life_->alive; }
  explicit operator bool() const { return alive(); }

  T* get() const { return alive() ? ptr_ : nullptr; }
  T* operator->() const {
    ENGINE_ASSERT(alive(), "Ref used after its object was destroyed (or never set): check alive() first");
    return ptr_;
  }
  T& operator*() const { return *operator->(); }
  void reset() { *this = Ref(); }

  // Two Refs are equal when they name the same target; all dead or empty Refs are equal to each other.
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  template <class U>
  friend class Ref;
  std::shared_ptr<LifeToken> life_;
  T* ptr_ = nullptr;
};

// A Ref to a component of type T found by dynamic cast of a Ref to a base; empty when it is not a T.
template <class T, class U>
Ref<T> refCast(const Ref<U>& r) {
  return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace engine
