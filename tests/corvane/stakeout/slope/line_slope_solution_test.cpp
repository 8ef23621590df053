#include "corvane/stakeout/slope/line_slope_solution.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

/// A 3.5 m left side falling 2 % and a 3 m right side falling 3 %, cut slopes 2:1 and fill slopes 3:1, with a curb
/// 0.5 out and 0.15 up when asked for.
OffsetSection Section(bool curb) {
  return {.useCurb = curb,
          .curbHeight = 0.15,
          .curbOffset = 0.5,
          .leftSlope = -0.02,
          .rightSlope = -0.03,
          .leftWidth = 3.5,
          .rightWidth = 3};
}

constexpr LineSlopes kSlopes{.leftCut = 2, .rightCut = 2, .leftFill = 3, .rightFill = 3};

TEST(LineSlopeHinges, TheCutSlopeStartsOnTheSecondOffsetAndTheFillSlopeWhereTheHingeIndexSays) {
  const LineSlopeHinges plain = ComputeLineSlopeHinges(Section(false), 1);
  EXPECT_NEAR(plain.rightCut.x, 3, 1e-12);
  EXPECT_NEAR(plain.rightCut.y, -0.09, 1e-12);
  EXPECT_TRUE(plain.rightFill.HorizontalEquals(plain.rightCut));
  const LineSlopeHinges edge = ComputeLineSlopeHinges(Section(true), 0);
  EXPECT_NEAR(edge.leftCut.x, -4, 1e-12);
  EXPECT_NEAR(edge.leftCut.y, -0.07 + 0.15, 1e-12);
  EXPECT_NEAR(edge.leftFill.x, -3.5, 1e-12);
  const LineSlopeHinges second = ComputeLineSlopeHinges(Section(true), 1);
  EXPECT_NEAR(second.leftFill.x, -4, 1e-12);
}

TEST(LineSlopeSolution, TheRodIsSolvedAgainstTheSlopeOfItsSideAndKind) {
  struct Case {
    const char* what;
    CLocation rod;
    CLocation previous;
    bool curb;
    SlopeKind kind;
    bool valid;
    double cutFill;
    std::optional<double> catchDistance;
    bool moveIn;
  };
  const CLocation none = CLocation::InitNull();
  // Right cut: the slope rises from (3, -0.09) at 2:1 and is at 1.41 at the rod; level ground meets it at 4.18.
  // Left fill: the slope falls from (-3.5, -0.07) at 3:1 and is at -1.57 at the rod; level ground meets it at -9.29.
  // With the ground falling 0.4 a metre outward from (5, 0.9), it meets the right cut slope at 4.49 / 0.9.
  const Case cases[] = {
      {"in cut, below the slope", {6, 0.5}, none, false, SlopeKind::Cut, true, -0.91, 6 - 4.18, true},
      {"in fill, below the slope", {-8, -2}, none, false, SlopeKind::Fill, true, -0.43, 9.29 - 8, false},
      {"with the ground through the rod before",
       {6, 0.5},
       {5, 0.9},
       false,
       SlopeKind::Cut,
       true,
       -0.91,
       6 - 4.49 / 0.9,
       true},
      {"a rod before it less than a foot away leaves the ground level",
       {6, 0.5},
       {5.8, 0.9},
       false,
       SlopeKind::Cut,
       true,
       -0.91,
       6 - 4.18,
       true},
      {"between the hinges' heights the kind is undecided",
       {2, 0},
       none,
       true,
       SlopeKind::Undecided,
       false,
       kUnset,
       std::nullopt,
       false},
      {"inside the hinge nothing is staked, but the way out is shown",
       {2, 0.5},
       none,
       false,
       SlopeKind::Cut,
       false,
       kUnset,
       4.18 - 2,
       false},
  };
  for (const Case& c : cases) {
    const LineSlopeHinges hinges = ComputeLineSlopeHinges(Section(c.curb), 0);
    const LineSlopeSolution solution = SolveLineSlope(c.rod, c.previous, hinges, kSlopes, SlopeKindChoice::Automatic);
    EXPECT_EQ(solution.kind, c.kind) << c.what;
    EXPECT_EQ(solution.valid, c.valid) << c.what;
    if (c.valid) EXPECT_NEAR(solution.cutFill, c.cutFill, 1e-9) << c.what;
    EXPECT_EQ(solution.catchDistance.has_value(), c.catchDistance.has_value()) << c.what;
    if (solution.catchDistance && c.catchDistance) {
      EXPECT_NEAR(*solution.catchDistance, *c.catchDistance, 1e-9) << c.what;
      EXPECT_EQ(solution.moveIn, c.moveIn) << c.what;
    }
  }
}

TEST(LineSlopeSolution, TheObservedSlopeIsTheRunOverTheRiseFromTheHinge) {
  const LineSlopeSolution solution = SolveLineSlope(
      {6, 0.5}, CLocation::InitNull(), ComputeLineSlopeHinges(Section(false), 0), kSlopes, SlopeKindChoice::Fill);
  // Forced to fill: the fill slope falls from (3, -0.09) and is at -1.09 at the rod.
  EXPECT_EQ(solution.kind, SlopeKind::Fill);
  EXPECT_NEAR(solution.cutFill, 0.5 + 1.09, 1e-9);
  EXPECT_NEAR(solution.fromHinge, 3, 1e-12);
  EXPECT_NEAR(solution.toHinge, 0.59, 1e-12);
  EXPECT_NEAR(solution.observedSlope, 3 / 0.59, 1e-9);
}

TEST(LineSlopeSolution, ASlopeWithoutAValueSolvesNothingOnItsSideAndKind) {
  // The right cut slope and the left fill slope have no value; the hinges are those of the plain section.
  constexpr LineSlopes kPartly{.leftCut = 2, .rightCut = kUnset, .leftFill = kUnset, .rightFill = 3};
  const RoadSlopeSides ditchOnTheRight{.right = {.cutHingeIsLast = true, .ditchWidth = 1}};
  const struct {
    const char* what;
    CLocation rod;
    const RoadSlopeSides* road;
    SlopeKind kind;
    bool unknown;
    double toHinge;  ///< Above the hinge (3, -0.09) on the right or (-3.5, -0.07) on the left.
  } cases[] = {
      {"10 out and 3 up, in right cut", {10, 3}, nullptr, SlopeKind::Cut, true, 3.09},
      {"in left fill", {-8, -2}, nullptr, SlopeKind::Fill, true, -1.93},
      {"in right cut beyond a ditch", {10, 3}, &ditchOnTheRight, SlopeKind::Cut, true, 3.09},
      {"in right fill, whose slope is given", {6, -2}, nullptr, SlopeKind::Fill, false, -1.91},
      {"in left cut, whose slope is given", {-8, 2}, nullptr, SlopeKind::Cut, false, 2.07},
  };
  for (const auto& [what, rod, road, kind, unknown, toHinge] : cases) {
    SCOPED_TRACE(what);
    const LineSlopeSolution solution =
        SolveLineSlope(rod, CLocation::InitNull(), ComputeLineSlopeHinges(Section(false), 0), kPartly,
                       SlopeKindChoice::Automatic, road);
    EXPECT_EQ(solution.kind, kind);
    EXPECT_EQ(solution.slopeUnknown, unknown);
    EXPECT_EQ(solution.valid, !unknown);
    EXPECT_EQ(IsSet(solution.cutFill), !unknown);
    EXPECT_EQ(solution.catchDistance.has_value(), !unknown);
    EXPECT_NEAR(solution.toHinge, toHinge, 1e-9);
  }
  const LineSlopeSolution forced = SolveLineSlope(
      {6, -2}, CLocation::InitNull(), ComputeLineSlopeHinges(Section(false), 0), kPartly, SlopeKindChoice::Cut);
  EXPECT_TRUE(forced.slopeUnknown);
  EXPECT_FALSE(forced.valid);
}

TEST(SectionProjection, ALocationLeftOfTheStationHasANegativeOffset) {
  const CLocation station{1000, 1000, 10};
  const std::optional<CLocation> left = ProjectOntoSection(station, 0, {994, 1003, 11});
  ASSERT_TRUE(left);
  EXPECT_NEAR(left->x, -6, 1e-9);
  EXPECT_NEAR(left->y, 1, 1e-12);
  const std::optional<CLocation> right = ProjectOntoSection(station, 0, {1004, 997, 9.5});
  ASSERT_TRUE(right);
  EXPECT_NEAR(right->x, 4, 1e-9);
  EXPECT_FALSE(ProjectOntoSection(station, 0, {1004, 997}));
}

}  // namespace
}  // namespace corvane
