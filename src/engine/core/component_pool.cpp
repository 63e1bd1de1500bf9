#include "engine/core/component_pool.h"

#include "engine/core/block_pool.h"

namespace engine::component_pool {

namespace {

// Components up to 512 bytes (every behaviour the game has) share 64 KiB slabs per size; bigger ones use the heap.
BlockPool& pool() {
  static BlockPool& instance = *new BlockPool(512, 64 * 1024);
  return instance;
}

}  // namespace

void* allocate(std::size_t size) { return pool().allocate(size); }
void release(void* block, std::size_t size) noexcept { pool().release(block, size); }

}  // namespace engine::component_pool
