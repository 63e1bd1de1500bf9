// A list of members that a system walks once per pass, which members join and leave at any time, even during the
// pass: leaving leaves a hole that the pass skips, and the holes are closed after the pass. Each member keeps its
// own ListSlot, so joining and leaving cost O(1). The World's frame dispatch and the engine systems use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Where a member sits in its list; default-constructed means "not listed".
struct ListSlot {
  size_t index = SIZE_MAX;
  bool listed() const { return index != SIZE_MAX; }
};

template <class T>
class MemberList {
 public:
  // Joins at the end: a pass that is under way (it took its count up front) reaches it from the next pass on.
  void add(T& member, ListSlot& slot) {
    if (slot.listed()) return;
    slot.index = items_.size();
    items_.push_back(&member);
  }
  void remove(ListSlot& slot) {
    if (!slot.listed()) return;
    items_[slot.index] = nullptr;
    slot.index = SIZE_MAX;
    ++holes_;
  }

  // Slots, holes included: a pass walks `size()` slots taken before it starts and skips the null ones.
  size_t size() const { return items_.size(); }
  T* operator[](size_t i) const { return items_[i]; }
  size_t count() const { return items_.size() - holes_; }
  bool hasHoles() const { return holes_ != 0; }

  // Closes the holes once no pass is under way; `slotOf(member)` gives each member's slot to renumber.
  template <class SlotOf>
  void compact(SlotOf slotOf) {
    if (holes_ == 0) return;
    size_t out = 0;
    for (T* m : items_)
      if (m) {
        slotOf(*m).index = out;
        items_[out++] = m;
      }
    items_.resize(out);
    holes_ = 0;
  }

 private:
  std::vector<T*> items_;
  size_t holes_ = 0;
};

}  // namespace engine
