#include "platform/system/heap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/system/memory_poisoning.h"
#include "support/test_kit.h"

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define HEAP_TEST_THREAD_SANITIZER 1
#endif
#endif

namespace platform {
namespace {

/// How many of the whole pages in [start, end) the system holds in memory for the process.
std::size_t ResidentPages(std::uintptr_t start, std::uintptr_t end) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = (start + page - 1) / page * page;
  const std::uintptr_t last = end / page * page;
  if (last <= first) return 0;
  std::vector<unsigned char> states((last - first) / page);
  if (mincore(reinterpret_cast<void*>(first), last - first, states.data()) != 0) return 0;
  return static_cast<std::size_t>(std::ranges::count_if(states, [](unsigned char state) { return state & 1; }));
}

/// How many of the blocks' own whole pages the system holds in memory. Not the pages between them: earlier work of the
/// process leaves blocks of its own in use among these, which no heap can give back.
std::size_t ResidentPagesOf(const std::vector<char*>& blocks, std::size_t blockSize) {
  std::size_t pages = 0;
  for (char* block : blocks) {
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    pages += ResidentPages(start, start + blockSize);
  }
  return pages;
}

TEST(Heap, GivesBackTheFreeMemoryBetweenBlocksInUseAndKeepsTheBlocks) {
#if defined(PLATFORM_ADDRESS_SANITIZER) || defined(HEAP_TEST_THREAD_SANITIZER)
  GTEST_SKIP() << "the sanitizer's own allocator keeps freed memory apart from the C library's heap";
#endif
  // Blocks below the size that the heap maps on its own, written so that their pages are in memory, with one kept
  // after them so that the heap cannot simply shorten itself when they are freed.
  constexpr std::size_t kBlockSize = 16 * 1024;
  constexpr std::size_t kBlocks = 256;
  std::vector<char*> blocks;
  for (std::size_t index = 0; index < kBlocks; ++index) {
    blocks.push_back(static_cast<char*>(std::malloc(kBlockSize)));
    std::memset(blocks.back(), 1, kBlockSize);
  }
  auto* kept = static_cast<char*>(std::malloc(kBlockSize));
  std::memset(kept, 2, kBlockSize);
  for (char* block : blocks) std::free(block);
  const std::size_t residentBefore = ResidentPagesOf(blocks, kBlockSize);
  ASSERT_GT(residentBefore, kBlocks) << "the freed blocks' pages already went back";

  EXPECT_TRUE(GiveBackFreeHeapMemory());
  EXPECT_LT(ResidentPagesOf(blocks, kBlockSize), residentBefore / 8);
  EXPECT_TRUE(std::all_of(kept, kept + kBlockSize, [](char byte) { return byte == 2; }));
  std::free(kept);
}

}  // namespace
}  // namespace platform
