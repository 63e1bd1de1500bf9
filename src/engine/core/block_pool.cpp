#include "engine/core/block_pool.h"

#include <cstdint>
#include <new>

#include "engine/core/assert.h"

namespace engine {

namespace {
// What a slab is allocated beyond its blocks so that its first block can start on a 16-byte boundary: nothing
// where plain operator new aligns to 16 already (x86-64), 8 bytes where it aligns to 8 (wasm32).
constexpr std::size_t kSlabSlack = __STDCPP_DEFAULT_NEW_ALIGNMENT__ >= BlockPool::kGranule
                                       ? 0
                                       : BlockPool::kGranule - __STDCPP_DEFAULT_NEW_ALIGNMENT__;
static_assert(BlockPool::kGranule % __STDCPP_DEFAULT_NEW_ALIGNMENT__ == 0 || kSlabSlack == 0,
              "the slack above assumes new's alignment divides the blocks' alignment");

char* alignedUp(void* p) {
  const auto a = reinterpret_cast<std::uintptr_t>(p);
  return reinterpret_cast<char*>((a + BlockPool::kGranule - 1) / BlockPool::kGranule * BlockPool::kGranule);
}
}  // namespace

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
  if (c.cursor == nullptr || std::size_t(c.end - c.cursor) < rounded) {
    // Plain operator new, which is what allocation-counting tests see; its blocks are aligned here, not by
    // asking for an aligned new, so that the same allocation counts on every target.
    void* slab = ::operator new(slabBytes_ + kSlabSlack);
    slabs_.push_back(slab);
    c.cursor = alignedUp(slab);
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
