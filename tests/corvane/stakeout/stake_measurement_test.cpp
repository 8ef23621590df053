#include "corvane/stakeout/wizard/stake_measurement.h"

#include <cmath>

#include "framework/angles.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

/// On 1000, 1000, 10 with the instrument 1.55 and the pole 1.8 high; the circle reads 0.25 towards grid north.
StakeStation Station(bool horizontalOnly = false) {
  return {.occupied = {1000, 1000, 10},
          .backsightCircle = 0.25,
          .backsightAzimuth = kHalfPi,
          .instrumentHeight = 1.55,
          .targetHeight = 1.8,
          .horizontalOnly = horizontalOnly};
}

TEST(StakeTurnValues, PointTheInstrumentAtThePrismOnTheDesignLocation) {
  // 30 m north and 2.25 up: the prism stands 2.25 + 1.8 − 1.55 = 2.5 above the instrument.
  const StakeTurnValues north = ComputeStakeTurnValues(Station(), {1000, 1030, 12.25});
  EXPECT_NEAR(north.horizontalAngle, 0.25, 1e-12);
  EXPECT_NEAR(north.zenith, kHalfPi - std::atan2(2.5, 30), 1e-12);
  EXPECT_NEAR(north.horizontalDistance, 30, 1e-9);
  EXPECT_NEAR(north.verticalDistance, 2.25, 1e-9);

  // East reads a quarter turn on, clockwise; without elevations the zenith is 0.
  const StakeTurnValues east = ComputeStakeTurnValues(Station(true), {1030, 1000, 12.25});
  EXPECT_NEAR(east.horizontalAngle, 0.25 + kHalfPi, 1e-12);
  EXPECT_EQ(east.zenith, 0);
  EXPECT_FALSE(IsSet(east.verticalDistance));

  const StakeTurnValues plan = ComputeStakeTurnValues(Station(), {1000, 1030});
  EXPECT_EQ(plan.zenith, 0) << "a design location without elevation";

  const StakeTurnValues onStation = ComputeStakeTurnValues(Station(), {1000.0005, 1000, 15});
  EXPECT_EQ(onStation.horizontalAngle, 0);
  EXPECT_EQ(onStation.zenith, 0);

  EXPECT_FALSE(IsSet(ComputeStakeTurnValues(Station(), CLocation::InitNull()).horizontalAngle));
}

TEST(ClockHourOfDesign, CountsClockwiseFromTheInstrumentAndRoundsHalfUp) {
  const CLocation station{1000, 1000};
  const CLocation rod{1000, 1100};  // The instrument lies straight south of the rod.
  struct Case {
    CLocation design;
    int hour;
  };
  const Case cases[] = {
      {{1000, 1090}, 0},     // Towards the instrument.
      {{1000.1, 1090}, 12},  // A hair east of it: almost a full turn clockwise.
      {{990, 1100}, 3},      // West, a quarter turn clockwise from south.
      {{1000, 1110}, 6},     // Away from the instrument.
      {{1010, 1100}, 9},     // East.
      {{1000 - 10 * std::sin(kPi / 11), 1100 - 10 * std::cos(kPi / 11)}, 1},  // Past half an hour: up.
      {{1000 - 10 * std::sin(kPi / 13), 1100 - 10 * std::cos(kPi / 13)}, 0},  // Short of it: down.
  };
  for (const Case& row : cases) EXPECT_EQ(ClockHourOfDesign(rod, station, row.design), row.hour) << row.hour;
}

}  // namespace
}  // namespace corvane
