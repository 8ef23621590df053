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

  // North-east, then a step due east: the least-squares line through the three leans between them.
  const WalkingTrack::Step fitted = walk.Update({3, 1.5, 0}, kFarFromDesign);
  const TravelLocationsObject& tracker = GetSettings().m_travelLocations;
  EXPECT_EQ(tracker.GetCount(), 3);
  const auto travel = tracker.ComputeTravelDirection();
  ASSERT_TRUE(travel && IsSet(fitted.travel));
  EXPECT_DOUBLE_EQ(fitted.travel, travel->direction) << "the one tracker's direction";
  // Through (0, 0), (1, 1), (3, 1.5): slope (3 * 5.5 - 4 * 2.5) / (3 * 10 - 16) = 6.5 / 14.
  EXPECT_NEAR(fitted.travel, std::atan2(6.5, 14), 1e-9);
  EXPECT_TRUE(GetSettings().m_lastTravelLocation.HasPosition());

  walk.Clear();
  EXPECT_FALSE(GetSettings().m_lastTravelLocation.HasPosition()) << "a staking screen that starts begins a new track";
  EXPECT_EQ(tracker.GetCount(), 0);
}

}  // namespace
}  // namespace corvane
