// Size-class free lists over slabs: the engine's storage for small blocks that are made and freed all the time
// (components, the frames of timed sequences), so that a block freed is handed to the next one of its size with
// no trip to the general heap, and same-sized blocks sit side by side.
//
// Main thread only, like the rest of the scene: there is no lock, and a call from another thread is an engine
// assertion. Freed blocks go back to their class's free list; slabs are kept for the life of the pool, and the
// engine's pools live as long as the process (never destroyed, so that a block freed during static destruction
// still has somewhere to go). Sanitizer builds hand out plain heap blocks instead, so that AddressSanitizer still
// sees every use after free and every leak.
#pragma once

#include <cstddef>
#include <thread>
#include <vector>

namespace engine {

// True where the pools are switched off for the sanitizers (the sanitizer preset defines CHECKPOINT_SANITIZE; the
// compiler's own macro covers any other build with AddressSanitizer): tests that count allocations say so and skip
// what only a pool would have absorbed.
#if defined(__SANITIZE_ADDRESS__) || defined(CHECKPOINT_SANITIZE)
inline constexpr bool kPoolsUseHeap = true;
#else
inline constexpr bool kPoolsUseHeap = false;
#endif

class BlockPool {
 public:
  // Blocks of up to `largest` bytes come from the pool, in 16-byte classes, carved from slabs of `slabBytes`;
  // larger blocks (and every block in sanitizer builds) come from the heap.
  BlockPool(std::size_t largest, std::size_t slabBytes);
  ~BlockPool();  // frees the slabs, blocks and all (the engine's own pools are never destroyed)
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  void* allocate(std::size_t size);
  // `size` is the size the block was allocated with (what a sized operator delete is given).
  void release(void* block, std::size_t size) noexcept;

  static constexpr std::size_t kGranule = 16;  // also the blocks' alignment, on every target

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  struct SizeClass {
    FreeBlock* free = nullptr;
    char* cursor = nullptr;  // bump pointer into the class's newest slab
    char* end = nullptr;
  };
  SizeClass& classOf(std::size_t size);
  void checkThread();

  std::size_t largest_;
  std::size_t slabBytes_;
  std::vector<SizeClass> classes_;
  std::vector<void*> slabs_;
  std::thread::id thread_;  // the thread of the first call; every later call must come from it
};

}  // namespace engine
