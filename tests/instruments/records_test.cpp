#include "instruments/records.h"

#include "framework/angles.h"
#include "instruments/shot_data.h"
#include "support/test_kit.h"

namespace instruments {
namespace {

TEST(ShotData, IsValidWhenItHoldsWhatItsFlagsAskFor) {
  const struct {
    std::uint32_t flags;
    double horizontal, zenith, distance;
    bool valid;
  } cases[] = {
      {kShotEverything, kUnset, kUnset, kUnset, false},
      {0, kUnset, kUnset, kUnset, true},
      {kShotEverything, 0, 1.5, 12, true},
      {kShotAngles, 0, 1.5, kUnset, true},
      {kShotAngles, 0, kUnset, 12, false},
      {kShotEverything, kUnset, 1.5, 12, false},
      {kShotEverything | kShotAnglesOptional, kUnset, kUnset, 12, true},
      {kShotSlopeDistance, kUnset, kUnset, 0.0005, false},
      {kShotSlopeDistance | kShotDistanceOptional, kUnset, kUnset, 0.0005, true},
      {kShotHorizontalDistance | kShotVerticalDistance, kUnset, kUnset, kUnset, true},
  };
  for (const auto& row : cases) {
    CShotData shot(row.flags);
    shot.m_horizontalAngle = row.horizontal;
    shot.m_zenithAngle = row.zenith;
    shot.m_slopeDistance = row.distance;
    EXPECT_EQ(shot.IsValid(), row.valid) << "row " << &row - cases;
  }
}

TEST(StakeoutData, KnowsWhenOnlyTheReflectorHeightIsToBeSent) {
  EXPECT_TRUE(CStakeoutData{.m_reflectorHeight = 1.5}.OnlyHasHR());
  EXPECT_FALSE(CStakeoutData{}.OnlyHasHR());
  EXPECT_FALSE((CStakeoutData{.m_reflectorHeight = 1.5, .m_stationElevation = 0}.OnlyHasHR()));
}

TEST(RawObservation, LeftAndRightGoTheShortWayRound) {
  const auto at = [](double degrees) { return CRawObservation{.m_horizontalAngle = degrees * kRadiansPerDegree}; };
  EXPECT_TRUE(at(350).IsLeftOf(at(10)));
  EXPECT_TRUE(at(10).IsRightOf(at(350)));
  EXPECT_FALSE(at(10).IsLeftOf(at(350)));
  EXPECT_FALSE(at(10).IsLeftOf(at(10)));
  EXPECT_FALSE(at(0).IsLeftOf(at(180)));
}

}  // namespace
}  // namespace instruments
