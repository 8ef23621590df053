/*
 * Compares the paths that DrawAutoAdvancePattern returns, point by point for the two patterns from
 * the left and by their opening points for the two from the right.
 */
#include "corvane/stakeout/ui/wizard/auto_advance_dialog.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

TEST(AutoAdvancePattern, EachPatternWalksItsGridWithOneLegFewerThanPoints) {
  using Path = std::vector<QPointF>;
  // Each row is walked against the one before, so the leg between rows is just the 100 from (200,
  // 0) to (200, 100).
  const Path acrossFromLeft{{-200, 0}, {200, 0}, {200, 100}, {-200, 100}, {-200, 200}, {200, 200}};
  const Path alongFromLeft{{-400, 0}, {-400, 400}, {-200, 400}, {-200, 0}, {0, 0},
                           {0, 400},  {200, 400},  {200, 0},    {400, 0},  {400, 400}};
  EXPECT_EQ(DrawAutoAdvancePattern(AutoAdvancePattern::AcrossFromLeft).path, acrossFromLeft);
  EXPECT_EQ(DrawAutoAdvancePattern(AutoAdvancePattern::AlongFromLeft).path, alongFromLeft);
  const Path acrossFromRight = DrawAutoAdvancePattern(AutoAdvancePattern::AcrossFromRight).path;
  ASSERT_EQ(acrossFromRight.size(), 6u);
  EXPECT_EQ(acrossFromRight.front(), QPointF(200, 0));
  EXPECT_EQ(acrossFromRight[1], QPointF(-200, 0));
  EXPECT_EQ(DrawAutoAdvancePattern(AutoAdvancePattern::AlongFromRight).path.front(), QPointF(400, 0));
  // The centre line ends beyond the grid: at 300 past a last row at 200, and at 550 past 400.
  EXPECT_EQ(DrawAutoAdvancePattern(AutoAdvancePattern::AcrossFromLeft).centreLineEnd, QPointF(0, 300));
  EXPECT_EQ(DrawAutoAdvancePattern(AutoAdvancePattern::AlongFromLeft).centreLineEnd, QPointF(0, 550));
}

}  // namespace
}  // namespace corvane
