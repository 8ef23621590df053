#include "corvane/stakeout/gnss/walking_track.h"

#include <cmath>
#include <numbers>

#include "corvane/settings/settings.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr double kFarFromDesign = 50;

TEST(WalkingTrack, FeedsTheProgramsTrackerOfTravelAndTurnsWithIt) {
  WalkingTrack& walk = GetWalkingTrack();
  walk.Clear();
  EXPECT_FALSE(walk.Update({0, 0, 0}, kFarFromDesign).valid) << "where the walk begins";
  EXPECT_FALSE(walk.Update({0.1, 0.1, 0}, kFarFromDesign).valid) << "too short a step";
  EXPECT_FALSE(walk.Update({1, 1, 0}, 0.5).valid) << "too near the design point";

  const WalkingTrack::Step step = walk.Update({1, 1, 0}, kFarFromDesign);
  ASSERT_TRUE(step.valid);
  EXPECT_NEAR(step.direction, std::numbers::pi / 4, 1e-9);
  EXPECT_FALSE(IsSet(step.travel)) << "two positions make no fitted line";

  // North-east, then a step due east: the line that lies closest to the three leans between them.
  const WalkingTrack::Step fitted = walk.Update({3, 1.5, 0}, kFarFromDesign);
  const TravelLocationsObject& tracker = GetSettings().m_travelLocations;
  EXPECT_EQ(tracker.GetCount(), 3);
  const auto travel = tracker.ComputeTravelDirection();
  ASSERT_TRUE(travel && IsSet(fitted.travel));
  EXPECT_DOUBLE_EQ(fitted.travel, travel->direction) << "the one tracker's direction";
  // Through (0, 0), (1, 1), (3, 1.5) the spreads (times 3) are 14 in x, 3.5 in y and 6.5 across: the line is along the
  // eigenvector (6.5, λ - 14) of the larger eigenvalue λ = 8.75 + √(5.25² + 6.5²).
  const double larger = 8.75 + std::hypot(5.25, 6.5);
  EXPECT_NEAR(fitted.travel, std::atan2(larger - 14, 6.5), 1e-9);
  EXPECT_TRUE(GetSettings().m_lastTravelLocation.HasPosition());

  walk.Clear();
  EXPECT_FALSE(GetSettings().m_lastTravelLocation.HasPosition()) << "a staking screen that starts begins a new track";
  EXPECT_EQ(tracker.GetCount(), 0);
}

}  // namespace
}  // namespace corvane
