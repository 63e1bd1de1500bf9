// A list of calls wired in a level or screen template and run in order when the event they hang on fires (a
// trigger volume entered, an object enabled, a cut-scene ended). Templates fill it with lambdas that hold Refs,
// never raw pointers, so a call whose target has gone does nothing.
#pragma once

#include <functional>
#include <vector>

namespace game {

class ActionList {
 public:
  void Add(std::function<void()> call) { calls_.push_back(std::move(call)); }
  size_t size() const { return calls_.size(); }
  bool empty() const { return calls_.empty(); }
  // Runs the calls present when Invoke began, in order, each as a copy: a call may add calls (they run next time)
  // or destroy the object that owns the list.
  void Invoke() const;

 private:
  std::vector<std::function<void()>> calls_;
};

}  // namespace game
