// HandlerList: the ordered click and change handlers of a widget.
//
// Handlers run in the order they were added and are never removed (screens live and die with their handlers).
// A handler may change the scene while the list runs: it can destroy the widget's own screen, instantiate
// another, or add more handlers to this same widget. So the list runs by index up to the count it had when it
// started (a handler added during a run first runs on the next one), calls a copy of each handler (the vector may
// grow under it), and stops as soon as the widget that owns it has been freed.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/assert.h"
#include "engine/core/handle.h"

namespace engine {

template <class... Args>
class HandlerList {
 public:
  using Handler = std::function<void(Args...)>;

  void add(Handler handler) {
    ENGINE_ASSERT(handler, "addListener: the handler is empty; pass a callable");
    handlers_.push_back(std::move(handler));
  }
  size_t size() const { return handlers_.size(); }

  // `owner` is the widget's life token: once it reads dead, `this` is gone too and the loop must not touch it.
  void invoke(const std::shared_ptr<LifeToken>& owner, Args... args) {
    const std::shared_ptr<LifeToken> life = owner;  // kept in a local: the owner's copy dies with the owner
    const size_t count = handlers_.size();
    for (size_t i = 0; i < count; ++i) {
      Handler call = handlers_[i];
      call(args...);
      if (!life->alive) return;
    }
  }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace engine
