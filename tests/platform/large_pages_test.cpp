/*
 * Exercises the pooled allocator through its allocate, free and usage calls, checking alignment,
 * overlap, reuse, the return of empty regions and counting across threads. Blocks travel as
 * pointer and size pairs, because freeing needs the size again. The usage counts are shared by the
 * whole process, so each test frees all it allocates; the exact counts in the others rely on that.
 */
#include "platform/system/large_pages.h"

#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "support/test_kit.h"

namespace platform {
namespace {

using Block = std::pair<void*, std::size_t>;

// Clearing the low bits rounds an address down to its region's start, which needs a region size
// that is a power of two and regions aligned to it. With a size of 0x1000, 0x5234 would give
// 0x5000.
std::uintptr_t RegionOf(const void* block) {
  return reinterpret_cast<std::uintptr_t>(block) & ~(large_pages::kRegionSize - 1);
}

std::vector<Block> AllocateMany(std::size_t count, std::size_t size) {
  std::vector<Block> blocks;
  for (std::size_t index = 0; index < count; ++index) blocks.emplace_back(large_pages::Allocate(size), size);
  return blocks;
}

void FreeAll(const std::vector<Block>& blocks) {
  for (const auto& [block, size] : blocks) large_pages::Free(block, size);
}

TEST(LargePages, HandsOutAlignedBlocksThatDoNotOverlapAcrossRegions) {
  std::vector<Block> blocks;
  // Sizes of every class, then enough of the largest to fill several regions.
  for (std::size_t size = 1; size <= large_pages::kLargestPooledBlock; ++size)
    blocks.emplace_back(large_pages::Allocate(size), size);
  // The sweep above already made one block of the largest size, so with these there are 3 *
  // perRegion + 1, one more than three regions can hold.
  const std::size_t perRegion = large_pages::kRegionSize / large_pages::kLargestPooledBlock;
  for (const Block& block : AllocateMany(3 * perRegion, large_pages::kLargestPooledBlock)) blocks.push_back(block);
  EXPECT_GE(large_pages::GetUsage().regions, 4U);
  EXPECT_EQ(large_pages::GetUsage().liveBlocks, blocks.size());

  for (std::size_t index = 0; index < blocks.size(); ++index) {
    const auto [block, size] = blocks[index];
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0U);
    // A block lies wholly within one region.
    EXPECT_EQ(RegionOf(block), RegionOf(static_cast<char*>(block) + size - 1));
    // The remainder fits in a byte and differs between successive blocks: index 250 writes 250,
    // index 251 writes 0.
    std::memset(block, static_cast<int>(index % 251), size);
  }
  // Checked only after every block is filled, so that a later block overlapping an earlier one's
  // first or last byte would show.
  for (std::size_t index = 0; index < blocks.size(); ++index) {
    const auto [block, size] = blocks[index];
    const auto* bytes = static_cast<const unsigned char*>(block);
    ASSERT_EQ(bytes[0], index % 251) << index;
    ASSERT_EQ(bytes[size - 1], index % 251) << index;
  }
  FreeAll(blocks);
}

TEST(LargePages, ReusesFreedBlocksAndGivesBackAllButOneRegionOnceAllAreFree) {
  // Room is left in the last region for the blocks below.
  const auto blocks = AllocateMany(3 * large_pages::kRegionSize / 256 - 4, 256);
  // Two regions hold at most 2 * kRegionSize / 256 of these blocks, so a third is in use.
  const std::size_t regions = large_pages::GetUsage().regions;
  ASSERT_GE(regions, 3U);

  // A freed block comes back for the next of its size; one of another size does not take it.
  void* freed = blocks[10].first;
  large_pages::Free(freed, 256);
  void* other = large_pages::Allocate(64);
  EXPECT_NE(other, freed);
  void* again = large_pages::Allocate(250);
  EXPECT_EQ(again, freed);
  EXPECT_EQ(large_pages::GetUsage().regions, regions);

  large_pages::Free(other, 64);
  large_pages::Free(again, 250);
  // Block 10 went back above, and its address again through the 250-byte request; freeing it here
  // would free it twice.
  for (std::size_t index = 0; index < blocks.size(); ++index) {
    if (index != 10) large_pages::Free(blocks[index].first, 256);
  }
  const auto usage = large_pages::GetUsage();
  EXPECT_EQ(usage.liveBlocks, 0U);
  EXPECT_EQ(usage.regions, 1U);

  // The kept region serves the next blocks from its start.
  void* next = large_pages::Allocate(32);
  EXPECT_EQ(RegionOf(next), reinterpret_cast<std::uintptr_t>(next));
  large_pages::Free(next, 32);
}

TEST(LargePages, LeavesLargerBlocksToTheGeneralHeap) {
  void* large = large_pages::Allocate(large_pages::kLargestPooledBlock + 1);
  EXPECT_EQ(large_pages::GetUsage().liveBlocks, 0U);
  std::memset(large, 1, large_pages::kLargestPooledBlock + 1);
  large_pages::Free(large, large_pages::kLargestPooledBlock + 1);
}

TEST(LargePages, WorksAlikeInOrdinaryMemoryWhereMappingsAreRefused) {
  large_pages::detail::UseMappedRegions(false);
  const auto blocks = AllocateMany(2 * large_pages::kRegionSize / 128, 128);
  const auto usage = large_pages::GetUsage();
  // Mapping is switched back on before the blocks are freed, so freeing has to work whatever the
  // setting is by then.
  large_pages::detail::UseMappedRegions(true);
  // Only the region kept from before, if any, was mapped.
  EXPECT_GE(usage.regions, 2U);
  EXPECT_LE(usage.largeRegions, 1U);
  for (const auto& [block, size] : blocks) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0U);
    std::memset(block, 7, size);
  }
  FreeAll(blocks);
  EXPECT_EQ(large_pages::GetUsage().regions, 1U);
}

TEST(LargePages, CountsBlocksFreedOnOtherThreads) {
  constexpr int kThreads = 4;
  constexpr std::size_t kEach = 20'000;
  std::vector<std::vector<Block>> made(kThreads);
  {
    // The threads join at the end of this scope, so all four lists are complete before the count
    // is read. Each thread assigns only its own element of a vector that no longer grows.
    std::vector<std::jthread> threads;
    for (auto& blocks : made) threads.emplace_back([&blocks] { blocks = AllocateMany(kEach, 48); });
  }
  EXPECT_EQ(large_pages::GetUsage().liveBlocks, kThreads * kEach);
  {
    // The lists are taken in a ring: thread 0 frees list 1, and thread 3 frees list 0.
    std::vector<std::jthread> threads;
    // Each thread frees what another made.
    for (int thread = 0; thread < kThreads; ++thread)
      threads.emplace_back([&made, thread] { FreeAll(made[(thread + 1) % kThreads]); });
  }
  EXPECT_EQ(large_pages::GetUsage().liveBlocks, 0U);
  EXPECT_EQ(large_pages::GetUsage().regions, 1U);
}

}  // namespace
}  // namespace platform
