/*
 * Tests three plain records: which measured values make a shot valid, when a stakeout holds just a
 * reflector height, and which of two observations lies to the left. The shot test walks a table in
 * which each row pairs request flags with three values and the expected verdict. The other two
 * build their records in place, so no test depends on another.
 */
#include "instruments/records.h"

#include <limits>
#include <numbers>

#include "framework/angles.h"
#include "instruments/shot_data.h"
#include "support/test_kit.h"

namespace instruments {
namespace {

// A missing value fails a row only if its flag asks for it and no optional flag excuses it. A
// value that is present but impossible fails regardless: -0.0005 is refused even with the distance
// optional, while 0.0005 then passes. Both angles may equal a full turn, but 1e-9 more is too
// much.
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
      // Values that no instrument gives, whether they are asked for or not.
      {kShotEverything, 0, 1.5, -12, false},
      {kShotEverything, 0, 1.5, 1e308, false},
      {kShotEverything, 0, 1.5, kLongestDistanceMetres + 1, false},
      {kShotEverything, 0, 1.5, kLongestDistanceMetres, true},
      {kShotAngles, 0, 1.5, -123.457, false},
      {kShotEverything | kShotDistanceOptional, 0, 1.5, -0.0005, false},
      {kShotEverything, 1e308, 1.5, 12, false},
      {kShotEverything, 7, 1.5, 12, false},
      {kShotEverything, 0, -0.1, 12, false},
      {kShotEverything, 0, 2 * std::numbers::pi + 1e-9, 12, false},
      {kShotEverything, 2 * std::numbers::pi, 6.28, 12, true},
      {kShotEverything, 0, std::numeric_limits<double>::quiet_NaN(), 12, false},
      {kShotAngles | kShotAnglesOptional, kUnset, kUnset, std::numeric_limits<double>::quiet_NaN(), false},
  };
  for (const auto& row : cases) {
    CShotData shot(row.flags);
    shot.m_horizontalAngle = row.horizontal;
    shot.m_zenithAngle = row.zenith;
    shot.m_slopeDistance = row.distance;
    // The subtraction binds tighter than <<, so a failure prints the row's index, counted from 0.
    EXPECT_EQ(shot.IsValid(), row.valid) << "row " << &row - cases;
  }
}

TEST(StakeoutData, KnowsWhenOnlyTheReflectorHeightIsToBeSent) {
  EXPECT_TRUE(CStakeoutData{.m_reflectorHeight = 1.5}.OnlyHasHR());
  EXPECT_FALSE(CStakeoutData{}.OnlyHasHR());
  // An elevation of 0 counts as set. The extra parentheses keep the macro from splitting its
  // argument at the comma inside the braces.
  EXPECT_FALSE((CStakeoutData{.m_reflectorHeight = 1.5, .m_stationElevation = 0}.OnlyHasHR()));
}

TEST(RawObservation, LeftAndRightGoTheShortWayRound) {
  // From 350 to 10 degrees is 20 clockwise but 340 the other way, so 350 lies to the left. Equal
  // directions, and 0 against 180, are not left.
  const auto at = [](double degrees) { return CRawObservation{.m_horizontalAngle = degrees * kRadiansPerDegree}; };
  EXPECT_TRUE(at(350).IsLeftOf(at(10)));
  EXPECT_TRUE(at(10).IsRightOf(at(350)));
  EXPECT_FALSE(at(10).IsLeftOf(at(350)));
  EXPECT_FALSE(at(10).IsLeftOf(at(10)));
  EXPECT_FALSE(at(0).IsLeftOf(at(180)));
}

}  // namespace
}  // namespace instruments
