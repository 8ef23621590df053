/*
 * Checks the geometry behind offset staking on a cross section. The first test feeds a section and
 * a chosen point to OffsetSectionPoint and compares the resulting position; the second steps the
 * choice round the ring of point kinds and checks what becomes of a curb back when the curb is
 * off. Both build their sections with the same helper, so the expected numbers follow from its
 * widths, slopes and curb.
 */
#include "corvane/stakeout/offset/offset_section.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Kind = OffsetPointKind;

/// A 3.5 m left side falling 2 % and a 3 m right side falling 3 %, with a curb 0.5 out and 0.15 up when it is on.
OffsetSection Section(bool curb, std::optional<CurbShape> shape = CurbShape::Diagonal) {
  // Slopes are ratios and widths are positive on both sides, so the edges lie at 3.5 * -0.02 =
  // -0.07 and 3 * -0.03 = -0.09 from the line's elevation.
  return {.useCurb = curb,
          .curbHeight = 0.15,
          .curbOffset = 0.5,
          .leftSlope = -0.02,
          .rightSlope = -0.03,
          .leftWidth = 3.5,
          .rightWidth = 3,
          .shape = shape};
}

TEST(OffsetSection, TheSectionPointFollowsTheSlopeTheCurbOrTheChosenNode) {
  struct Case {
    const char* what;
    OffsetSection section;
    OffsetChoice choice;
    // Matters only for a line point with a horizontal offset: 2 m out on the left slope gives
    // -0.04 without it and 0 with it, while the edge cases come out the same either way.
    bool cutFillToOffsetNode;
    // Measured from the line: x is negative to the left, y is negative below it. The offsets in a
    // choice are unsigned, so 1 beyond the left edge is -3.5 - 1 = -4.5.
    double x;
    double y;
  };
  const Case cases[] = {
      {"the left edge", Section(false), {.kind = Kind::LeftEdge}, false, -3.5, -0.07},
      {"a metre beyond the edge keeps the edge's elevation",
       Section(false),
       {.kind = Kind::LeftEdge, .horizontalOffsetOn = true, .horizontalOffset = 1},
       false,
       -4.5,
       -0.07},
      {"so it does under the setting",
       Section(false),
       {.kind = Kind::LeftEdge, .horizontalOffsetOn = true, .horizontalOffset = 1},
       true,
       -4.5,
       -0.07},
      {"halfway up the diagonal of the curb",
       Section(true),
       {.kind = Kind::LeftEdge, .horizontalOffsetOn = true, .horizontalOffset = 0.25},
       false,
       -3.75,
       -0.07 + 0.075},
      {"on the curb rising at the edge",
       Section(true, CurbShape::UpThenOut),
       {.kind = Kind::LeftEdge, .horizontalOffsetOn = true, .horizontalOffset = 0.25},
       false,
       -3.75,
       -0.07 + 0.15},
      {"on the curb rising at its back",
       Section(true, CurbShape::OutThenUp),
       {.kind = Kind::LeftEdge, .horizontalOffsetOn = true, .horizontalOffset = 0.25},
       false,
       -3.75,
       -0.07 + 0.15},
      {"without curb shapes the whole height",
       Section(true, std::nullopt),
       {.kind = Kind::LeftEdge, .horizontalOffsetOn = true, .horizontalOffset = 0.25},
       false,
       -3.75,
       -0.07 + 0.15},
      {"the right curb back", Section(true), {.kind = Kind::RightCurbBack}, false, 3.5, -0.09 + 0.15},
      {"2 m left of the line on the left slope",
       Section(false),
       {.kind = Kind::LineFromLeft, .horizontalOffsetOn = true, .horizontalOffset = 2},
       false,
       -2,
       -0.04},
      {"under the setting the line's elevation",
       Section(false),
       {.kind = Kind::LineFromLeft, .horizontalOffsetOn = true, .horizontalOffset = 2},
       true,
       -2,
       0},
      {"a vertical offset lowers the point",
       Section(false),
       {.kind = Kind::RightEdge, .verticalOffsetOn = true, .verticalOffset = 0.5},
       false,
       3,
       -0.59},
  };
  for (const Case& c : cases) {
    const CLocation point = OffsetSectionPoint(c.section, c.choice, c.cutFillToOffsetNode);
    EXPECT_NEAR(point.x, c.x, 1e-12) << c.what;
    EXPECT_NEAR(point.y, c.y, 1e-12) << c.what;
  }
}

TEST(OffsetSection, TheRingOffersTheCurbBacksOnlyWhileTheCurbIsInForce) {
  // Lists the kind reached after each step, so the starting kind shows up only once the ring has
  // come round to it.
  const auto walk = [](OffsetSection section, bool offsetOn, auto move, Kind from, int steps) {
    OffsetChoice choice{.kind = from, .horizontalOffsetOn = offsetOn};
    std::vector<int> visited;
    for (int i = 0; i < steps; ++i) {
      std::ignore = move(choice, section);
      visited.push_back(static_cast<int>(choice.kind));
    }
    return visited;
  };
  // The line point once each way, as seen from the side left behind.
  EXPECT_EQ(walk(Section(false), false, MoveOffsetKindRight, Kind::LeftEdge, 3), (std::vector{2, 4, 1}));
  // Without an offset the two line kinds count as one stop, and the direction of travel picks
  // which: 2 going right, 3 going left.
  EXPECT_EQ(walk(Section(false), false, MoveOffsetKindLeft, Kind::LeftEdge, 3), (std::vector{4, 3, 1}));
  // With curb and offset both on, all six kinds are visited before the ring closes at 0.
  EXPECT_EQ(walk(Section(true), true, MoveOffsetKindRight, Kind::LeftCurbBack, 6), (std::vector{1, 2, 3, 4, 5, 0}));

  OffsetChoice atBack{.kind = Kind::RightEdge};
  // The right edge is the last stop without a curb, so the step goes round to the left edge and
  // reports it.
  EXPECT_EQ(MoveOffsetKindRight(atBack, Section(false)), RingMove::Wrapped);
  // A curb back that is no longer offered falls back to the edge on its own side.
  EXPECT_EQ(AdjustToSection(Section(false), Kind::RightCurbBack), Kind::RightEdge);
  EXPECT_EQ(AdjustToSection(Section(true), Kind::RightCurbBack), Kind::RightCurbBack);
  // The limit is signed like x: -(3.5 + 0.5).
  EXPECT_DOUBLE_EQ(OffsetStakeLimit(Section(true), Kind::LeftCurbBack), -4);
}

}  // namespace
}  // namespace corvane
