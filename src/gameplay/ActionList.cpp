#include "gameplay/ActionList.h"

namespace game {

void ActionList::Invoke() const {
  // By index up to the count at the start, each call a copy: a call may add to this list (the vector may grow
  // under us) and the new calls wait for the next event, as the buttons' handler lists do.
  const size_t count = calls_.size();
  for (size_t i = 0; i < count; ++i) {
    const std::function<void()> call = calls_[i];
    call();
  }
}

}  // namespace game
