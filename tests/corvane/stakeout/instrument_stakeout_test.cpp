#include "corvane/stakeout/wizard/instrument_stakeout.h"

#include <cmath>

#include "framework/angles.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

/// On 1000, 1000, 10 with the instrument 1.5 and the prism 2.0 high; the circle reads 0.25 towards grid north.
StakeStation Station(CLocation occupied = {1000, 1000, 10}, bool horizontalOnly = false) {
  return {.occupied = occupied,
          .backsightCircle = 0.25,
          .backsightAzimuth = kHalfPi,
          .instrumentHeight = 1.5,
          .targetHeight = 2.0,
          .horizontalOnly = horizontalOnly};
}

// Worked by hand: the target 30 east and 40 north is 50 away, at 0.25 + π/2 − atan2(40, 30) = 0.8935 on the circle.
// At 12.5 the prism stands 14.5, the instrument's axis 11.5: 3 m up, √2509 = 50.08992 along the slope. A prism
// constant of −30 mm makes the instrument read 0.03 more along the slope, which is 0.03 × 50 / √2509 = 0.02995 across
// and 0.03 × 3 / √2509 = 0.00180 up.
TEST(MakeStakeoutData, SendsTheCircleReadingAndTheDistancesToThePrismLessItsConstant) {
  const CStakeoutData data = MakeStakeoutData(Station(), {1030, 1040, 12.5}, -0.030);
  EXPECT_EQ(data.m_instrumentHeight, 0) << "the heights are in the vertical distance";
  EXPECT_EQ(data.m_reflectorHeight, 0);
  EXPECT_NEAR(data.m_horizontalAngle, 0.893501, 1e-6);
  EXPECT_NEAR(data.m_horizontalDistance, 50.029946, 1e-6);
  EXPECT_NEAR(data.m_verticalDistance, 3.001797, 1e-6);
  EXPECT_EQ(data.m_stationEasting, 1000);
  EXPECT_EQ(data.m_stationNorthing, 1000);
  EXPECT_EQ(data.m_stationElevation, 10) << "the ground mark, not the axis";
}

TEST(MakeStakeoutData, AMissingElevationIsTheOtherGroundSoThatOnlyTheHeightsDiffer) {
  struct Case {
    const char* what;
    StakeStation station;
    CLocation target;
  };
  const CLocation noElevation{1030, 1040};
  for (const Case& c : {Case{"target without elevation", Station(), noElevation},
                        Case{"station without elevation", Station({1000, 1000}), {1030, 1040, 12.5}},
                        Case{"horizontal-only setup", Station({1000, 1000, 10}, true), {1030, 1040, 12.5}},
                        Case{"neither", Station({1000, 1000}), noElevation}}) {
    const CStakeoutData data = MakeStakeoutData(c.station, c.target, 0);
    // 2.0 − 1.5 = 0.5 up over 50 across.
    EXPECT_NEAR(data.m_horizontalDistance, 50, 1e-9) << c.what;
    EXPECT_NEAR(data.m_verticalDistance, 0.5, 1e-9) << c.what;
  }
}

// What the surveyor is shown: the circle reading and the sight from mark to mark as the instrument reads it. Worked by
// hand: 50 across and 12.5 − 10 = 2.5 up are √2506.25 = 50.062461 along the slope; with a constant of −30 mm the
// instrument reads 50.092461, which is 50 × 50.092461 / 50.062461 = 50.029963 across and 2.501498 up. Without
// elevations the sight is level: 50.030 across and no height. A point straight over the station is turned to 0.
TEST(ComputeSetOutValues, ShowsTheSightFromMarkToMarkAsTheInstrumentReadsIt) {
  struct Case {
    const char* what;
    StakeStation station;
    CLocation design;
    double angle;
    double horizontal;
    double vertical;
  };
  const double towards = std::fmod(0.25 + kHalfPi - std::atan2(40, 30), 2 * kPi);
  for (const Case& c :
       {Case{"both ends with elevations", Station(), {1030, 1040, 12.5}, towards, 50.029963, 2.501498},
        Case{"the setup without elevations",
             Station({1000, 1000, 10}, true),
             {1030, 1040, 12.5},
             towards,
             50.03,
             kUnset},
        Case{"the design without an elevation", Station(), {1030, 1040}, towards, 50.03, kUnset},
        Case{"straight over the station", Station(), {1000, 1000.0004, 14}, 0, 0.0004 * 4.03 / 4, 4.03}}) {
    SCOPED_TRACE(c.what);
    const SetOutValues values = ComputeSetOutValues(c.station, c.design, -0.030);
    EXPECT_NEAR(values.horizontalAngle, c.angle, 1e-9);
    EXPECT_NEAR(values.horizontalDistance, c.horizontal, 1e-6);
    if (IsSet(c.vertical)) {
      EXPECT_NEAR(values.verticalDistance, c.vertical, 1e-6);
    } else {
      EXPECT_FALSE(IsSet(values.verticalDistance));
    }
  }
  EXPECT_FALSE(IsSet(ComputeSetOutValues(Station(), CLocation::InitNull(), 0).horizontalDistance));
}

// The screen and the record take the constant the same way, so that the distance shown is the one the instrument is
// sent: they differ only by the constant's share of the two slopes (here under 0.02 mm), never by twice the constant.
TEST(ComputeSetOutValues, ShowsTheHorizontalDistanceTheInstrumentIsSent) {
  const auto toGround = [](double horizontal, double) -> std::optional<double> { return horizontal / 0.9996; };
  for (const double constant : {-0.030, 0.0, 0.0344}) {
    SCOPED_TRACE(constant);
    const CLocation design{1030, 1040, 12.5};
    const SetOutValues shown = ComputeSetOutValues(Station(), design, constant, toGround);
    const CStakeoutData sent = MakeStakeoutData(Station(), design, constant, toGround);
    EXPECT_NEAR(shown.horizontalDistance, sent.m_horizontalDistance, 2e-5);
    EXPECT_NEAR(shown.horizontalAngle, sent.m_horizontalAngle, 1e-12);
  }
}

TEST(MakeStakeoutData, TheSetupsDistanceReductionChangesTheHorizontalDistanceAlone) {
  double heightGiven = 0;
  const auto toGround = [&](double horizontal, double vertical) -> std::optional<double> {
    heightGiven = vertical;
    return horizontal * 1.0001;
  };
  const CStakeoutData data = MakeStakeoutData(Station(), {1030, 1040, 10.5}, 0, toGround);
  EXPECT_NEAR(data.m_horizontalDistance, 50.005, 1e-9);
  EXPECT_NEAR(data.m_verticalDistance, 1.0, 1e-9);
  EXPECT_NEAR(heightGiven, 1.0, 1e-9);
  const auto lost = [](double, double) -> std::optional<double> { return std::nullopt; };
  EXPECT_NEAR(MakeStakeoutData(Station(), {1030, 1040, 10.5}, 0, lost).m_horizontalDistance, 50, 1e-9)
      << "a setup that cannot reduce leaves the distance";

  const CStakeoutData onStation = MakeStakeoutData(Station(), {1000, 1000, 10}, 0);
  EXPECT_NEAR(onStation.m_horizontalDistance, 0, 1e-9) << "straight up from the axis to the prism";
  EXPECT_NEAR(onStation.m_verticalDistance, 0.5, 1e-9);
}

}  // namespace
}  // namespace corvane
