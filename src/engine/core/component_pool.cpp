#include "engine/core/component_pool.h"

#include <array>
#include <cstdlib>
#include <new>
#include <vector>

namespace engine::component_pool {

#if defined(__SANITIZE_ADDRESS__)

void* allocate(std::size_t size) { return ::operator new(size); }
void release(void* block, std::size_t) noexcept { ::operator delete(block); }

#else

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargest = 512;  // bigger components use the heap
constexpr std::size_t kSlabBytes = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  FreeBlock* free = nullptr;
  char* cursor = nullptr;  // bump pointer into the newest slab
  char* end = nullptr;
};

struct Pool {
  std::array<SizeClass, kLargest / kGranule> classes;
  std::vector<void*> slabs;
  ~Pool() {
    for (void* s : slabs) std::free(s);
  }
};

Pool& pool() {
  static Pool instance;
  return instance;
}

}  // namespace

void* allocate(std::size_t size) {
  if (size == 0 || size > kLargest) return ::operator new(size);
  const std::size_t rounded = (size + kGranule - 1) / kGranule * kGranule;
  SizeClass& c = pool().classes[rounded / kGranule - 1];
  if (c.free) {
    FreeBlock* b = c.free;
    c.free = b->next;
    return b;
  }
  if (c.cursor + rounded > c.end) {
    void* slab = std::aligned_alloc(kGranule, kSlabBytes);
    if (!slab) throw std::bad_alloc();
    pool().slabs.push_back(slab);
    c.cursor = static_cast<char*>(slab);
    c.end = c.cursor + kSlabBytes;
  }
  void* block = c.cursor;
  c.cursor += rounded;
  return block;
}

void release(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size == 0 || size > kLargest) {
    ::operator delete(block);
    return;
  }
  const std::size_t rounded = (size + kGranule - 1) / kGranule * kGranule;
  SizeClass& c = pool().classes[rounded / kGranule - 1];
  auto* b = static_cast<FreeBlock*>(block);
  b->next = c.free;
  c.free = b;
}

#endif

}  // namespace engine::component_pool
