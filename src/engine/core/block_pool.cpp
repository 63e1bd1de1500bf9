/*
 * Serves a small block from its size class's free list, or cuts one from that class's current slab
 * when the list is empty. Releasing pushes the block back, with the class found from the size
 * alone, since blocks carry no header.
 */
#include "engine/core/block_pool.h"

#include <new>

#include "engine/core/assert.h"

namespace engine {

static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= BlockPool::kGranule, "slabs rely on operator new's alignment");

BlockPool::BlockPool(std::size_t largest, std::size_t slabBytes)
    : largest_(largest), slabBytes_(slabBytes), classes_(largest / kGranule) {
  ENGINE_ASSERT(largest % kGranule == 0 && slabBytes % kGranule == 0 && slabBytes >= largest,
                "BlockPool: sizes must be multiples of 16 and a slab must hold the largest block");
}

BlockPool::~BlockPool() {
  for (void* slab : slabs_) ::operator delete(slab);
}

void BlockPool::checkThread() {
  const std::thread::id me = std::this_thread::get_id();
  if (thread_ == std::thread::id()) thread_ = me;
  ENGINE_ASSERT(thread_ == me,
                "engine storage (components, sequences) is main-thread only: create and free scene objects, "
                "components and sequences on the thread that runs the World");
}

// Rounds up to a class: 40 bytes gives 55 / 16 - 1 = 2, the 48-byte class. Size 0 would wrap
// around, so callers divert it first.
BlockPool::SizeClass& BlockPool::classOf(std::size_t size) { return classes_[(size + kGranule - 1) / kGranule - 1]; }

void* BlockPool::allocate(std::size_t size) {
  if (kPoolsUseHeap || size == 0 || size > largest_) return ::operator new(size);
  checkThread();
  SizeClass& c = classOf(size);
  if (FreeBlock* b = c.free) {
    c.free = b->next;
    return b;
  }
  const std::size_t rounded = (size + kGranule - 1) / kGranule * kGranule;
  // A tail too short for one block is abandoned: 48-byte blocks leave 16 bytes of a 65536-byte
  // slab.
  if (c.cursor == nullptr || std::size_t(c.end - c.cursor) < rounded) {
    // Plain operator new is 16-aligned here, and is what allocation-counting tests see.
    void* slab = ::operator new(slabBytes_);
    slabs_.push_back(slab);
    c.cursor = static_cast<char*>(slab);
    c.end = c.cursor + slabBytes_;
  }
  void* block = c.cursor;
  c.cursor += rounded;
  return block;
}

void BlockPool::release(void* block, std::size_t size) noexcept {
  if (!block) return;
  // Must match the test in allocate, or a block would go back to the wrong owner.
  if (kPoolsUseHeap || size == 0 || size > largest_) {
    ::operator delete(block);
    return;
  }
  checkThread();
  SizeClass& c = classOf(size);
  // The link overwrites the freed block's first bytes; even the smallest class has room for it.
  auto* b = static_cast<FreeBlock*>(block);
  b->next = c.free;
  c.free = b;
}

}  // namespace engine
