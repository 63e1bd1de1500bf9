// The rewarded-ad event: the advertising manager raises it once per rewarded video that pays out, and whoever
// listens decides what the reward is (the test panel counts coins, a rewarded button runs its own reward).
//
// A handler is an object and one of its operations, with no arguments and no result. Two handlers are equal when
// they name the same object and operation, so that a screen can remove the very handler it added. The event
// belongs to the class, not to a manager, and keeps its handlers until they are removed; a handler whose object
// (a behaviour) has been freed is skipped and dropped rather than called, since screens are freed without
// always saying goodbye.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"

namespace game {

// The form of a handler of OnRewardedAdShown.
class rewardedAdShown {
 public:
  // The handler that calls `target.*Method()`: rewardedAdShown::Of<&DemoScript::rewardUser>(*this).
  template <auto Method, class T>
  static rewardedAdShown Of(T& target) {
    static_assert(std::is_invocable_r_v<void, decltype(Method), T&>,
                  "rewardedAdShown::Of<&Class::Operation>(object): the operation takes no arguments");
    rewardedAdShown h;
    h.target_ = &target;
    h.call_ = [](void* t) { (static_cast<T*>(t)->*Method)(); };
    if constexpr (std::is_base_of_v<engine::Component, T>) h.life_ = target.lifeToken();
    return h;
  }

  void operator()() const { call_(target_); }
  // Whether its object still exists (always, for objects that are not components).
  bool targetAlive() const { return !life_ || life_->alive; }
  bool operator==(const rewardedAdShown& other) const { return target_ == other.target_ && call_ == other.call_; }

 private:
  void* target_ = nullptr;
  void (*call_)(void*) = nullptr;  // one function per class and operation: it names the operation
  std::shared_ptr<engine::LifeToken> life_;
};

class RewardedAdEvent {
 public:
  // Adds a handler at the end; one added twice is called twice.
  void add(rewardedAdShown handler) {
    dropDead();
    entries_.push_back({std::move(handler), ++serial_});
  }
  // Removes the last handler equal to `handler`; nothing when there is none.
  void remove(const rewardedAdShown& handler) {
    dropDead();
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
      if (it->handler == handler) {
        entries_.erase(std::next(it).base());
        return;
      }
  }
  // Calls each handler once, in the order they were added. A handler removed by an earlier one in the same raise
  // is not called; one added during the raise is first called by the next.
  void raise() {
    dropDead();
    const std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot)
      if (stillAdded(e.serial) && e.handler.targetAlive()) e.handler();
  }
  // The handlers that would be called (those of freed behaviours do not count).
  std::size_t size() const {
    return std::size_t(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.handler.targetAlive(); }));
  }
  // Whether `handler` is among the handlers.
  bool contains(const rewardedAdShown& handler) const {
    for (const Entry& e : entries_)
      if (e.handler == handler && e.handler.targetAlive()) return true;
    return false;
  }

 private:
  struct Entry {
    rewardedAdShown handler;
    std::uint64_t serial;
  };
  bool stillAdded(std::uint64_t serial) const {
    for (const Entry& e : entries_)
      if (e.serial == serial) return true;
    return false;
  }
  void dropDead() {
    std::erase_if(entries_, [](const Entry& e) { return !e.handler.targetAlive(); });
  }

  std::vector<Entry> entries_;
  std::uint64_t serial_ = 0;
};

}  // namespace game
