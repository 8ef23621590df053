#include "corvane/stakeout/gnss/gnss_stake_guidance.h"

#include "corvane/core/units.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "corvane/settings/settings.h"
#include "framework/angles.h"
#include "support/program/job_builder.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

TEST(GnssStakeRange, GrowsByWholeStepsAndFollowsADistanceThatMovesAway) {
  struct Case {
    double range, distance, expected;
  };
  // 10.2 / 9 rounds up to two steps; 18.05 lies less than 1 % of a step above two steps and stays; 30 is farther
  // than a step from 18, so the range starts again from it and rounds up to four steps.
  const Case cases[] = {{kUnset, 10.2, 18}, {kUnset, 18.05, 18.05}, {18, 12, 18}, {18, 30, 36}, {18, 4, 9}};
  for (const Case& c : cases) EXPECT_NEAR(NextDisplayRange(c.range, c.distance, 9), c.expected, 1e-9) << c.distance;
}

TEST(GnssStakeTravelOffsets, TellHowFarAheadAndToWhichSideTheDesignLies) {
  const CLocation rover{100, 200, 0};
  // Walking north: a point 2 m north and 1 m west is 2 ahead and 1 to the left.
  const TravelOffsets leftAhead = ComputeTravelOffsets(rover, {99, 202, 0}, kHalfPi);
  EXPECT_NEAR(leftAhead.along, 2, 1e-9);
  EXPECT_NEAR(leftAhead.across, 1, 1e-9);
  EXPECT_TRUE(leftAhead.left);
  // Walking east: a point 1.5 m west and 0.5 m south lies behind and to the right.
  const TravelOffsets rightBehind = ComputeTravelOffsets(rover, {98.5, 199.5, 0}, 0);
  EXPECT_NEAR(rightBehind.along, -1.5, 1e-9);
  EXPECT_NEAR(rightBehind.across, 0.5, 1e-9);
  EXPECT_FALSE(rightBehind.left);
}

class GnssStakeGuidance : public testing::Test {
 protected:
  JobBuilder job;
  const CLocation design{1000, 2000, 50};
};

TEST_F(GnssStakeGuidance, NorthAndEastDifferencesAreDesignMinusRover) {
  // The rover stands 3 m north and 4 m west of the design point, 0.25 below it: go south 3, east 4, fill 0.25.
  const GnssGuidanceRows rows = ComputeGnssGuidance({996, 2003, 49.75}, design, GnssGuidanceMode::NorthEast, kUnset);
  EXPECT_EQ(rows.first.label, "Go south");
  EXPECT_EQ(rows.first.value, FormatDistance(3, kWithUnit));
  EXPECT_EQ(rows.second.label, "Go east");
  EXPECT_EQ(rows.second.value, FormatDistance(4, kWithUnit));
  EXPECT_EQ(rows.cutFill.label, "Fill");
  EXPECT_EQ(rows.cutFill.value, FormatVerticalDistance(0.25, kWithUnit));

  // On the point and at its elevation: north and east with 0, and cut 0.
  const GnssGuidanceRows on = ComputeGnssGuidance(design, design, GnssGuidanceMode::NorthEast, kUnset);
  EXPECT_EQ(on.first.label, "Go north");
  EXPECT_EQ(on.second.label, "Go east");
  EXPECT_EQ(on.cutFill.label, "Cut");
  EXPECT_EQ(on.cutFill.value, FormatVerticalDistance(0, kWithUnit));
}

TEST_F(GnssStakeGuidance, AlongTravelTakesOverAtTheNearDistance) {
  // Walking north-east, the design point 3 m due north: exactly at the near distance, so ahead and to the left,
  // 3 · cos 45° each.
  const CLocation atNear{1000, 2000 - 3, kUnset};
  const GnssGuidanceRows near = ComputeGnssGuidance(atNear, design, GnssGuidanceMode::AlongTravel, kPi / 4);
  EXPECT_EQ(near.first.label, "Go ahead");
  EXPECT_EQ(near.first.value, FormatDistance(3 * std::sqrt(0.5), kWithUnit));
  EXPECT_EQ(near.second.label, "Go left");
  EXPECT_EQ(near.second.value, FormatDistance(3 * std::sqrt(0.5), kWithUnit));
  // Without the rover's elevation there is no cut or fill.
  EXPECT_EQ(near.cutFill.label, "Cut");
  EXPECT_EQ(near.cutFill.value, "---");

  // A little farther, direction and distance.
  const GnssGuidanceRows far =
      ComputeGnssGuidance({1000 - 1.81, 2000 - 2.41, 50}, design, GnssGuidanceMode::AlongTravel, kHalfPi);
  EXPECT_EQ(far.first.label, "Azimuth");
  EXPECT_EQ(far.second.label, "Distance");
  EXPECT_EQ(far.second.value, FormatDistance(std::hypot(1.81, 2.41), kWithUnit));
}

TEST_F(GnssStakeGuidance, AFeetJobIsNearWithinTenFeet) {
  EXPECT_DOUBLE_EQ(GnssNearDistance(), 3.0);
  EXPECT_DOUBLE_EQ(GnssRangeStep(), 9.0);
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
  EXPECT_NEAR(GnssNearDistance(), 10 * kMetresPerUsSurveyFoot, 1e-12);
  EXPECT_NEAR(GnssRangeStep(), 30 * kMetresPerUsSurveyFoot, 1e-12);
}

}  // namespace
}  // namespace corvane
