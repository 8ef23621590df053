/*
 * Checks that positions into the list stay usable while neighbours come and go, that move-only
 * elements can be stored and taken out again, and that bad positions or ranges throw. Contents are
 * compared through Items, which copies a container into a vector.
 */
#include <memory>

#include "framework/containers/shared_memory_array.h"
#include "framework/containers/shared_memory_list.h"
#include "support/test_kit.h"

namespace framework {
namespace {

using testing::ElementsAre;

template <typename Range>
auto Items(const Range& range) {
  return std::vector(range.begin(), range.end());
}

TEST(List, PositionsWalkBothWaysAndSurviveOtherEdits) {
  CSharedMemoryList<int> list{2, 4};
  const auto four = list.Find(4);
  list.InsertBefore(four, 3);
  // A null position means the head here, giving 1, 2, 3, 4; after the 5 is added, index 1 is the 2
  // that goes.
  list.InsertBefore(nullptr, 1);
  list.InsertAfter(four, 5);
  list.RemoveAt(list.FindIndex(1));
  EXPECT_THAT(Items(list), ElementsAre(1, 3, 4, 5));

  auto position = four;
  EXPECT_EQ(list.GetNext(position), 4);
  EXPECT_EQ(list.GetNext(position), 5);
  EXPECT_FALSE(position);
  EXPECT_THROW(list.GetNext(position), std::invalid_argument);

  position = list.GetHeadPosition();
  EXPECT_EQ(list.GetPrev(position), 1);
  EXPECT_TRUE(position == nullptr);
  EXPECT_FALSE(list.FindIndex(-1));
  EXPECT_FALSE(list.FindIndex(4));
}

TEST(List, HandsOverOwnedElements) {
  CSharedMemoryList<std::unique_ptr<int>> list;
  list.AddTail(std::make_unique<int>(7));
  EXPECT_EQ(*list.RemoveTail(), 7);
  EXPECT_THROW(list.RemoveHead(), std::invalid_argument);
}

TEST(List, SortedInsertionGoesBeforeEquals) {
  CSortList<double> list;
  for (const double value : {2.0, 3.0, 1.0}) list.AddSorted(value);
  const auto added = list.AddSorted(2.0);
  EXPECT_THAT(Items(list), ElementsAre(1, 2, 2, 3));
  EXPECT_TRUE(added == list.FindIndex(1));
}

TEST(Array, GrowsWithZerosAndRefusesBadRanges) {
  CSharedMemoryArray<int> array;
  // Gaps fill with zeros: 0, 0, 9 here, then 0, 0, 9, 0, 7, so Add returns index 5.
  array.SetAtGrow(2, 9);
  array.InsertAt(4, 7);
  EXPECT_EQ(array.Add(8), 5);
  array.RemoveAt(0);

  // Index plus count exceeds an int here, so the range check must not rely on that sum.
  EXPECT_THROW(array.RemoveAt(2, INT_MAX), std::invalid_argument);
  EXPECT_THROW(array.SetAtGrow(-1, 0), std::invalid_argument);
  EXPECT_THROW(array[5], std::invalid_argument);
  EXPECT_THAT(Items(array), ElementsAre(0, 9, 0, 7, 8));
}

}  // namespace
}  // namespace framework
