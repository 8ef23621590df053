/*
 * Checks that memory blocks freed while a BlockRecycling scope is open are kept and handed out
 * again. The kept blocks are counted through a static function and not through a scope object, so
 * each test brings the count back to zero for the next. Addresses are compared rather than
 * contents, since a reused block shows by its address alone.
 */
#include "corvane/core/recycled_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace corvane {
namespace {

struct Small : RecycledObject {
  virtual ~Small() = default;
  std::array<char, 24> bytes{};
};

struct Large : Small {
  std::array<char, 200> more{};
};

std::vector<const void*> Addresses(const std::vector<std::unique_ptr<Small>>& objects) {
  std::vector<const void*> addresses;
  for (const auto& object : objects) addresses.push_back(object.get());
  return addresses;
}

// Each size has blocks of its own: a block handed out for a larger object than it was made for would be overrun.
TEST(BlockRecycling, HandsBackTheBlocksOfEachSizeInTheOrderTheyWereFreed) {
  std::vector<std::unique_ptr<Small>> small;
  std::vector<std::unique_ptr<Small>> large;
  for (int made = 0; made < 3; ++made) {
    small.push_back(std::make_unique<Small>());
    large.push_back(std::make_unique<Large>());
  }
  const std::vector<const void*> smallBlocks = Addresses(small);
  const std::vector<const void*> largeBlocks = Addresses(large);

  // The six objects were made before this scope opens; being freed inside it is enough for their
  // blocks to be kept.
  const BlockRecycling recycling;
  small.clear();
  large.clear();
  EXPECT_EQ(BlockRecycling::CountKeptBlocks(), 6u);
  // The large objects come first here although the small ones were freed first, so one list shared
  // by both sizes would hand out the wrong blocks.
  for (int made = 0; made < 3; ++made) {
    large.push_back(std::make_unique<Large>());
    small.push_back(std::make_unique<Small>());
  }
  EXPECT_EQ(Addresses(small), smallBlocks);
  EXPECT_EQ(Addresses(large), largeBlocks) << "through a pointer to the base, a subclass's block comes back as its own";
  EXPECT_EQ(BlockRecycling::CountKeptBlocks(), 0u);
  small.push_back(std::make_unique<Small>());
  EXPECT_EQ(std::ranges::count(smallBlocks, small.back().get()), 0) << "with none kept, the allocator gives a block";
}

TEST(BlockRecycling, KeepsNothingOutsideAScopeAndGivesBackWhatIsLeftWhenTheOutermostCloses) {
  auto object = std::make_unique<Small>();
  object.reset();
  EXPECT_EQ(BlockRecycling::CountKeptBlocks(), 0u);
  {
    const BlockRecycling outer;
    {
      const BlockRecycling inner;
      object = std::make_unique<Small>();
      object.reset();
    }
    EXPECT_EQ(BlockRecycling::CountKeptBlocks(), 1u) << "kept until the outer scope closes";
  }
  EXPECT_EQ(BlockRecycling::CountKeptBlocks(), 0u);
}

}  // namespace
}  // namespace corvane
