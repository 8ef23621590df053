/*
 * Checks the functions behind keying in a coordinate system: list positions to zone and datum
 * types, a second ellipsoid parameter to an inverse flattening, datum rotations and scale to
 * internal units, and the labels of the false origin fields. The tests call these functions
 * directly, without a dialog or a job. They share only the two ellipsoid constants, so they can
 * run in any order.
 */
#include "corvane/coordsys/ui/keyin_parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "corvane/coordsys/datum_scale.h"

namespace corvane {
namespace {

// The published semi-major axis and inverse flattening of the GRS 1980 ellipsoid.
constexpr double kA = 6378137.0;
constexpr double kInverseF = 298.257222101;

TEST(KeyInProjection, ListAndZoneTypesRoundTrip) {
  ASSERT_EQ(KeyInProjections().size(), 5u);
  // The round trip proves that no two entries share a type. A reordered list would pass it too, so
  // the two checks after it pin positions 2 and 4.
  for (int index = 0; index < 5; ++index) EXPECT_EQ(KeyInProjectionIndex(KeyInProjectionType(index)), index);
  EXPECT_EQ(KeyInProjectionType(2), ZoneType::Lambert2Parallel);
  EXPECT_EQ(KeyInProjectionType(4), ZoneType::ObliqueMercatorAngle);
}

TEST(KeyInProjection, OtherTypesShowAsTheNearestKeyedOne) {
  EXPECT_EQ(KeyInProjectionType(KeyInProjectionIndex(ZoneType::PolarStereographic)), ZoneType::ObliqueStereographic);
  for (ZoneType other : {ZoneType::ScaleOnly, ZoneType::Krovak, ZoneType::UnitedKingdomNationalGrid})
    EXPECT_EQ(KeyInProjectionType(KeyInProjectionIndex(other)), ZoneType::TransverseMercator);
}

TEST(KeyInDatum, KindsByListEntry) {
  EXPECT_EQ(KeyInDatumType(0), DatumType::None);
  EXPECT_EQ(KeyInDatumType(1), DatumType::ThreeParameter);
  EXPECT_EQ(KeyInDatumType(2), DatumType::SevenParameter);
}

TEST(KeyInEllipsoid, EverySecondParameterGivesTheSameInverseFlattening) {
  // Here f is about 0.00335281, b about 6356752.314, e2 about 0.00669438 and secondE2 about
  // 0.0067395. They all describe one ellipsoid, so each row must lead back to kInverseF.
  const double f = 1 / kInverseF;
  const double b = kA * (1 - f);
  const double e2 = f * (2 - f);
  const double secondE2 = e2 / (1 - e2);
  const struct {
    EllipsoidParameter kind;
    double value;
  } cases[] = {
      {EllipsoidParameter::SemiMinorAxis, b},
      {EllipsoidParameter::Flattening, f},
      {EllipsoidParameter::InverseFlattening, kInverseF},
      {EllipsoidParameter::Eccentricity, std::sqrt(e2)},
      {EllipsoidParameter::EccentricitySquared, e2},
      {EllipsoidParameter::SecondEccentricity, std::sqrt(secondE2)},
      {EllipsoidParameter::SecondEccentricitySquared, secondE2},
  };
  for (const auto& [kind, value] : cases) {
    const std::optional<double> inverseF = InverseFlatteningFrom(kind, kA, value);
    ASSERT_TRUE(inverseF) << static_cast<int>(kind);
    EXPECT_NEAR(*inverseF, kInverseF, 1e-6) << static_cast<int>(kind);
  }
  // Ties the table to the list of texts: a kind added there without a row here fails.
  EXPECT_EQ(EllipsoidParameterTexts().size(), std::size(cases));
}

// Flattening 0.999 passes because 1 / 0.999 = 1.001001 lies just above the refused 1.001. A
// semi-minor axis 1 mm short of kA passes, half a millimetre short does not. A squared second
// eccentricity may exceed 1: 5.0 means e2 = 5 / 6 and an inverse flattening of about 1.69.
TEST(KeyInEllipsoid, ValuesOutsideTheirBoundsAreRefused) {
  const struct {
    EllipsoidParameter kind;
    double value;
    bool accepted;
  } cases[] = {
      {EllipsoidParameter::InverseFlattening, 1.001, false},
      {EllipsoidParameter::InverseFlattening, 1.0011, true},
      {EllipsoidParameter::SemiMinorAxis, kA - 0.001, true},
      {EllipsoidParameter::SemiMinorAxis, kA - 0.0005, false},
      {EllipsoidParameter::SemiMinorAxis, 0.0005, false},
      {EllipsoidParameter::Flattening, 0.999, true},
      {EllipsoidParameter::Flattening, 1.0, false},
      {EllipsoidParameter::EccentricitySquared, 0.0009, false},
      {EllipsoidParameter::SecondEccentricity, 0.001, false},
      {EllipsoidParameter::SecondEccentricitySquared, 5.0, true},
  };
  for (const auto& [kind, value, accepted] : cases)
    EXPECT_EQ(InverseFlatteningFrom(kind, kA, value).has_value(), accepted) << static_cast<int>(kind) << " " << value;
  // The inverse flattening is acceptable by itself, so the refusal comes from the zero semi-major
  // axis.
  EXPECT_FALSE(InverseFlatteningFrom(EllipsoidParameter::InverseFlattening, 0, kInverseF));
}

TEST(KeyInDatum, RotationsAndScaleConvertBothWays) {
  EXPECT_NEAR(ArcSecondsToRadians(3600), std::numbers::pi / 180, 1e-15);
  EXPECT_NEAR(RadiansToArcSeconds(ArcSecondsToRadians(-0.8421)), -0.8421, 1e-12);
  EXPECT_EQ(PpmToScaleFactor(0), 1.0);
  EXPECT_DOUBLE_EQ(PpmToScaleFactor(-20.4894), 1 - 20.4894e-6);
}

TEST(KeyInZone, FalseOriginLabelsFollowTheDisplayOrderAndOrientation) {
  const auto labels = [](int order, bool southWest, bool southAzimuth) {
    const FalseOriginLabels found =
        FalseOriginLabelsFor(static_cast<CoordinateDisplayOrder>(order), southWest, southAzimuth);
    return std::pair{found.first.number, found.second.number};
  };
  // In orders 0 and 1 southWest selects another pair of texts, and order 1 reverses the pair. In
  // orders 2 and 3 the texts stay 5952 and 5953, and changing one flag swaps them, as the two rows
  // of each order show.
  EXPECT_EQ(labels(0, false, false), std::pair(5950u, 5951u));
  EXPECT_EQ(labels(0, true, false), std::pair(6045u, 6046u));
  EXPECT_EQ(labels(1, false, true), std::pair(5951u, 5950u));
  EXPECT_EQ(labels(1, true, false), std::pair(6046u, 6045u));
  EXPECT_EQ(labels(2, true, false), std::pair(5953u, 5952u));
  EXPECT_EQ(labels(2, true, true), std::pair(5952u, 5953u));
  EXPECT_EQ(labels(3, false, true), std::pair(5952u, 5953u));
  EXPECT_EQ(labels(3, true, true), std::pair(5953u, 5952u));
}

}  // namespace
}  // namespace corvane
