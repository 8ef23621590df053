#include "corvane/stakeout/slope/point_slope_solution.h"

#include <cmath>
#include <numbers>

#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "corvane/settings/settings.h"
#include "platform/resources.h"
#include "support/program/memory_job.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr double kPi = std::numbers::pi;

QString Text(unsigned id) {
  return LoadResource(TextId{id});
}

/// A distance as the page reads it: in the job's unit, with the unit.
QString Distance(double metres) {
  return FormatDistance(metres, {.withUnit = true});
}

QString VerticalDistance(double metres) {
  return FormatVerticalDistance(metres, {.withUnit = true});
}

QString Ratio(double value) {
  return FormatNumber(value, 3);
}

/// A hinge at elevation 100 whose slope section runs due east; cut 2:1, fill 3:1.
class PointSlopeSolution : public testing::Test {
 protected:
  PointSlopeSolution() {
    GetSettings().m_stake.lineToleranceIndex = 2;
    values.m_designPointName = "H1";
    values.m_designLocation = {1000, 2000, 100};
    values.m_slopeDirection = 0;
    values.m_cutSlope = 2;
    values.m_fillSlope = 3;
  }

  bool Solve(const CLocation& rod, PointSlopeSideChoice choice = PointSlopeSideChoice::Automatic) {
    values.m_currentPosition = rod;
    return SolveCatchPoint(values, choice, readouts);
  }

  MemoryJob job;
  PointSlopeValues values{job};
  PointSlopeReadouts readouts = PointSlopeReadouts::Initial();
};

TEST_F(PointSlopeSolution, ReducesARodIntoTheSectionAndMeasuresItsOffsetFromTheLine) {
  struct Case {
    double direction;
    CLocation rod;
    double along;
    double offset;  // Positive left of the line.
  };
  // Hand-worked: the foot of the perpendicular, signed by whether it lies ahead of the hinge.
  const Case cases[] = {
      {0, {1010, 2002, 103}, 10, 2},
      {0, {1010, 1997, 103}, 10, -3},
      {0, {995, 2001, 98}, -5, 1},
      {kPi / 2, {1002, 2010, 101}, 10, -2},
      {kPi / 4, {1010, 2000, 101}, 10 / std::sqrt(2.0), -10 / std::sqrt(2.0)},
  };
  for (const Case& c : cases) {
    values.m_slopeDirection = c.direction;
    values.m_currentPosition = c.rod;
    CLocation section;
    ASSERT_TRUE(ToSectionCoordinates(values, c.rod, section));
    EXPECT_NEAR(section.x, c.along, 1e-9);
    EXPECT_EQ(section.y, c.rod.z);
    EXPECT_FALSE(section.HasElevation());
    double offset = 0;
    ASSERT_TRUE(OffsetFromSlopeLine(values, offset));
    EXPECT_NEAR(offset, c.offset, 1e-9);
  }
}

TEST_F(PointSlopeSolution, SolvesTheCutFillAndTheMoveToTheCatchPointThroughSuccessiveRods) {
  // P1: 10 m out, 3 m up, so the cut slope applies; the slope there is at 105, the ground 2 m below it.
  ASSERT_TRUE(Solve({1010, 2002, 103}));
  EXPECT_EQ(readouts.sideLabel, Text(2648));
  EXPECT_EQ(readouts.slope, Ratio(2));
  EXPECT_EQ(readouts.horizontalToHinge, Distance(10));
  EXPECT_EQ(readouts.verticalToHinge, VerticalDistance(3));
  EXPECT_EQ(readouts.aboveBelowLabel, Text(3556).arg(Text(2276)));
  EXPECT_EQ(readouts.cutFillLabel, Text(1947).arg(Text(3136)) + ':');
  EXPECT_EQ(readouts.cutFillOnSlope, VerticalDistance(2));
  EXPECT_EQ(readouts.observedRatio, Ratio(10.0 / 3));
  EXPECT_EQ(readouts.moveDistance, "---") << "the first rod has no ground line";
  EXPECT_EQ(readouts.moveLabel, Text(4176) + ':');
  EXPECT_EQ(readouts.lineOffset, Distance(2));
  EXPECT_EQ(readouts.sideOfLineLabel, Text(4180));
  EXPECT_EQ(readouts.lineAngle, FormatAngleDefault(std::atan2(2.0, 10.0)));
  ASSERT_TRUE(values.m_solutionValid);
  const StakeTargetRecord& result = values.m_result;
  EXPECT_EQ(result.m_kind, StakeTargetKind::PointSlopeStake);
  EXPECT_EQ(result.m_text, "H1");
  EXPECT_NEAR(result.m_designElevation, 105, 1e-9);
  EXPECT_NEAR(result.m_verticalToHinge, 3, 1e-9);
  EXPECT_NEAR(result.m_horizontalToHinge, 10, 1e-9);
  EXPECT_NEAR(result.m_aheadOnStation, 2, 1e-9);
  EXPECT_TRUE(result.m_slopeFlag);
  EXPECT_EQ(result.m_designSlope, 2);
  EXPECT_NEAR(result.m_observedSlope, 10.0 / 3, 1e-9);

  // P2 at x 14, z 105: the ground through P1 rises 1 in 2, parallel to the cut slope, so a level ground line
  // through the rod is taken instead; it meets the slope (z = 100 + x/2) at x 10: move in 4.
  ASSERT_TRUE(Solve({1014, 1999, 105}));
  EXPECT_EQ(readouts.moveDistance, Distance(4));
  EXPECT_EQ(readouts.moveLabel, Text(4177) + ':');
  EXPECT_EQ(readouts.cutFillOnSlope, VerticalDistance(2));
  EXPECT_EQ(readouts.lineOffset, Distance(1));
  EXPECT_EQ(readouts.sideOfLineLabel, Text(4179));
  EXPECT_EQ(readouts.lineAngle, FormatAngleDefault(std::atan2(1.0, 14.0)));
  EXPECT_NEAR(values.m_result.m_aheadOnStation, -1, 1e-9);

  // P3 at x 4, z 101.5 pairs with P1, two positions back: the ground z = 100.5 + x/4 meets the cut slope at x 2.
  ASSERT_TRUE(Solve({1004, 2000, 101.5}));
  EXPECT_EQ(readouts.moveDistance, Distance(2));
  EXPECT_EQ(readouts.moveLabel, Text(4177) + ':');
  EXPECT_EQ(readouts.cutFillOnSlope, VerticalDistance(0.5));
  EXPECT_EQ(readouts.lineOffset, Text(4178));
  EXPECT_EQ(readouts.sideOfLineLabel, "");
  EXPECT_EQ(readouts.lineAngle, "---");

  // The same rod against the fill slope pairs with P2: the ground z = 100.1 + 0.35 x meets z = 100 - x/3 at
  // x = -0.1 / 0.68333 = -0.146341; the fill slope lies at 98.667 under the rod, 2.833 below the ground.
  ASSERT_TRUE(Solve({1004, 2000, 101.5}, PointSlopeSideChoice::Fill));
  EXPECT_EQ(readouts.sideLabel, Text(1923));
  EXPECT_EQ(readouts.slope, Ratio(3));
  EXPECT_EQ(readouts.moveDistance, Distance(4 + 0.1 / (0.35 + 1.0 / 3)));
  EXPECT_EQ(readouts.cutFillLabel, Text(1111).arg(Text(3136)) + ':');
  EXPECT_EQ(readouts.cutFillOnSlope, VerticalDistance(101.5 - (100 - 4.0 / 3)));
  EXPECT_FALSE(values.m_result.m_slopeFlag);
  EXPECT_EQ(values.m_result.m_designSlope, 3);
  EXPECT_NEAR(values.m_result.m_designElevation, 100 - 4.0 / 3, 1e-9);
  EXPECT_EQ(values.m_sectionHistory.size(), 4u);
}

TEST_F(PointSlopeSolution, ChoosesTheSideFromTheRodUnlessTheSurveyorFixesIt) {
  struct Case {
    CLocation rod;
    PointSlopeSideChoice choice;
    bool valid;
    double cutFill;  // Rod minus slope; unset when no side applies.
  };
  const Case cases[] = {
      {{1010, 2000, 100}, PointSlopeSideChoice::Automatic, false, kUnset},  // level with the hinge
      {{1010, 2000, 100}, PointSlopeSideChoice::Cut, true, -5},             // cut slope at 105
      {{995, 2000, 98}, PointSlopeSideChoice::Automatic, false, kUnset},    // behind the hinge
      {{995, 2000, 98}, PointSlopeSideChoice::Fill, true, 98 - (100 + 5.0 / 3)},
      {{1009, 2000, 96}, PointSlopeSideChoice::Automatic, true, 96 - 97},  // below: fill slope at 97
  };
  for (const Case& c : cases) {
    values = PointSlopeValues(job);
    values.m_designPointName = "H1";
    values.m_designLocation = {1000, 2000, 100};
    values.m_cutSlope = 2;
    values.m_fillSlope = 3;
    readouts = PointSlopeReadouts::Initial();
    ASSERT_TRUE(Solve(c.rod, c.choice));
    EXPECT_EQ(values.m_solutionValid, c.valid) << c.rod.x << " " << c.rod.z;
    if (c.valid) {
      EXPECT_NEAR(values.m_result.m_designElevation, c.rod.z - c.cutFill, 1e-9);
      EXPECT_EQ(readouts.cutFillOnSlope, VerticalDistance(std::abs(c.cutFill)));
    } else {
      EXPECT_EQ(readouts.slope, "---");
      EXPECT_EQ(readouts.sideLabel, "");
      EXPECT_EQ(readouts.cutFillOnSlope, "---");
      EXPECT_EQ(readouts.lineOffset, Text(4178)) << "the line readouts are still given";
    }
  }
}

TEST_F(PointSlopeSolution, EstimatesOnlyFromAnEarlierRodMoreThanAFootAwayAlongTheSection) {
  ASSERT_TRUE(Solve({1010, 2000, 103}));
  ASSERT_TRUE(Solve({1010.30, 2000, 103.2}));
  EXPECT_EQ(readouts.moveDistance, "---");
  EXPECT_EQ(readouts.moveLabel, Text(4176) + ':');

  values.m_previousPosition = values.m_lastPosition = CLocation::InitNull();
  ASSERT_TRUE(Solve({1010, 2000, 103}));
  // Ground 0.2 up over 0.31 meets z = 100 + x/2 where 103 + (x - 10) * 0.2 / 0.31 = 100 + x / 2.
  ASSERT_TRUE(Solve({1010.31, 2000, 103.2}));
  const double groundRise = 0.2 / 0.31;
  const double catchX = (3 - 10 * groundRise) / (0.5 - groundRise);
  EXPECT_EQ(readouts.moveDistance, Distance(std::abs(10.31 - catchX)));
  EXPECT_EQ(readouts.moveLabel, Text(10.31 < catchX ? 4176 : 4177) + ':');
}

TEST_F(PointSlopeSolution, GivesNoObservedRatioForARodAtTheHingesElevation) {
  ASSERT_TRUE(Solve({1010, 2000, 100.0005}));
  EXPECT_TRUE(values.m_solutionValid);
  EXPECT_EQ(values.m_result.m_observedSlope, 0);
  EXPECT_EQ(readouts.observedRatio, Ratio(0));
}

TEST_F(PointSlopeSolution, CountsARodWithinTheLineToleranceAsOnTheLine) {
  ASSERT_TRUE(Solve({1010, 2000.0009, 103}));
  EXPECT_EQ(readouts.lineOffset, Text(4178));
  GetSettings().m_stake.lineToleranceIndex = 0;
  ASSERT_TRUE(Solve({1010, 2000.0009, 103}));
  EXPECT_EQ(readouts.lineOffset, Distance(0.0009));
  EXPECT_EQ(readouts.sideOfLineLabel, Text(4180));
  ASSERT_TRUE(Solve({1010, 2000, 103}));
  EXPECT_EQ(readouts.lineOffset, Text(4178));
}

TEST_F(PointSlopeSolution, ResetsTheReadoutsWithoutAnElevationAndAfterAResetOfTheData) {
  ASSERT_TRUE(Solve({1010, 2002, 103}));
  EXPECT_FALSE(Solve({1012, 2002, kUnset}));
  EXPECT_FALSE(values.m_solutionValid);
  EXPECT_EQ(readouts.sideLabel, Text(2359));
  EXPECT_EQ(readouts.aboveBelowLabel, Text(2227));
  EXPECT_EQ(readouts.cutFillLabel, Text(1111).arg(Text(3136)) + ':');
  EXPECT_EQ(readouts.lineOffset, "---");

  ASSERT_TRUE(Solve({1010, 2002, 103}));
  CPointSlopeStakingGunData data(values);
  data.ShotData().m_reducedSlopeDistance = 12;
  CLocation staked;
  instruments::CShotData shot;
  ASSERT_TRUE(data.GetStakedPosition(staked, shot));
  EXPECT_EQ(staked.x, 1010);
  EXPECT_EQ(shot.m_reducedSlopeDistance, 12);
  EXPECT_EQ(data.FormatDescription("Staked point"), Text(4248).arg("Staked point", "H1"));

  data.Reset();
  EXPECT_FALSE(values.m_solutionValid);
  EXPECT_TRUE(values.m_sectionHistory.empty());
  EXPECT_FALSE(values.m_lastPosition.HasPosition());
  EXPECT_EQ(values.m_designLocation.z, 100) << "the design survives a reset";
  EXPECT_FALSE(data.GetStakedPosition(staked, shot));
  EXPECT_FALSE(staked.HasPosition());
}

}  // namespace
}  // namespace corvane
