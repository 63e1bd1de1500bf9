// The engine's block pool: blocks of neighbouring sizes never overlap, freed blocks are handed out again without
// touching the heap, and a call from a second thread stops the program instead of corrupting a free list.
#include "engine/core/block_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "common/allocation_counter.h"

namespace engine {
namespace {

constexpr std::size_t kLargest = 512;
constexpr std::size_t kSlab = 1024;  // small, so that a few dozen blocks need several slabs
constexpr int kBlocks = 64;

struct Block {
  void* at;
  std::size_t size;
  uint8_t seed;
};

void fill(const Block& b) { std::memset(b.at, b.seed, b.size); }
bool intact(const Block& b) {
  const auto* p = static_cast<const uint8_t*>(b.at);
  for (std::size_t i = 0; i < b.size; ++i)
    if (p[i] != b.seed) return false;
  return true;
}

// A size is freed, then blocks of a neighbouring size and of the first size are taken together: the blocks the
// first size left behind go only to requests they can hold, so every block keeps what was written into it.
class BlockPoolSizes : public ::testing::TestWithParam<std::pair<std::size_t, std::size_t>> {};

TEST_P(BlockPoolSizes, NeighbouringSizesNeverShareABlock) {
  if (kPoolsUseHeap) GTEST_SKIP() << "sanitizer build: the pool hands out plain heap blocks there";
  const auto [first, second] = GetParam();
  BlockPool pool(kLargest, kSlab);
  std::vector<Block> blocks;
  for (int i = 0; i < kBlocks; ++i) blocks.push_back({pool.allocate(first), first, 0});
  for (const Block& b : blocks) pool.release(b.at, b.size);
  blocks.clear();
  uint8_t seed = 1;
  for (int i = 0; i < kBlocks; ++i) {
    blocks.push_back({pool.allocate(second), second, seed++});
    blocks.push_back({pool.allocate(first), first, seed++});
  }
  for (const Block& b : blocks) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b.at) % BlockPool::kGranule, 0u) << "size " << b.size;
    fill(b);
  }
  int damaged = 0;
  for (const Block& b : blocks) damaged += intact(b) ? 0 : 1;
  EXPECT_EQ(damaged, 0);
  for (const Block& b : blocks) pool.release(b.at, b.size);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BlockPoolSizes,
    ::testing::Values(std::pair<std::size_t, std::size_t>{16, 17}, std::pair<std::size_t, std::size_t>{17, 16},
                      std::pair<std::size_t, std::size_t>{1, 31}, std::pair<std::size_t, std::size_t>{32, 33},
                      std::pair<std::size_t, std::size_t>{496, 511}, std::pair<std::size_t, std::size_t>{511, 512},
                      std::pair<std::size_t, std::size_t>{512, 513}));

// Once a size has been used, freeing and taking that many blocks again costs the heap nothing; blocks too big for
// the pool are the heap's every time.
TEST(BlockPool, FreedBlocksAreReusedWithoutTheHeap) {
  if (kPoolsUseHeap) GTEST_SKIP() << "sanitizer build: the pool hands out plain heap blocks there";
  BlockPool pool(kLargest, kSlab);
  std::vector<void*> small(kBlocks);
  for (void*& p : small) p = pool.allocate(200);
  for (void* p : small) pool.release(p, 200);
  {
    testing_support::AllocationCounter counter;
    for (int round = 0; round < 10; ++round) {
      for (void*& p : small) p = pool.allocate(200);
      for (void* p : small) pool.release(p, 200);
    }
    EXPECT_EQ(counter.count(), 0u);
  }
  testing_support::AllocationCounter counter;
  void* big = pool.allocate(kLargest + 1);
  pool.release(big, kLargest + 1);
  EXPECT_EQ(counter.count(), 1u);
}

// Every block starts on a 16-byte boundary, whichever slab it was carved from and whatever the sizes before it
// in its class: what the engine stores in them may need it, and plain new aligns only to 8 on some targets.
TEST(BlockPool, EveryBlockIsSixteenByteAligned) {
  BlockPool pool(kLargest, kSlab);
  std::vector<std::pair<void*, std::size_t>> taken;
  for (std::size_t size : {1u, 8u, 16u, 17u, 40u, 100u, 255u, 512u})
    for (int i = 0; i < 40; ++i) {  // 40 blocks of the largest size fill 20 slabs
      void* p = pool.allocate(size);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % BlockPool::kGranule, 0u) << "size " << size << ", block " << i;
      taken.emplace_back(p, size);
    }
  for (auto [p, size] : taken) pool.release(p, size);
}

TEST(BlockPoolDeathTest, ACallFromAnotherThreadStopsWithAMessage) {
  if (kPoolsUseHeap) GTEST_SKIP() << "sanitizer build: the pool hands out plain heap blocks there";
  EXPECT_DEATH(
      {
        BlockPool pool(kLargest, kSlab);
        pool.release(pool.allocate(64), 64);
        std::thread other([&pool] { pool.release(pool.allocate(64), 64); });
        other.join();
      },
      "main-thread only");
}

}  // namespace
}  // namespace engine
