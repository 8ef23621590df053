/*
 * Checks the converter's geometry against results obtained another way: numeric integration for
 * the spirals, the PROJ library for earth-centred coordinates, and closed formulas for the plane
 * helpers and observation reduction. The reduction tests build a CObservationReduction with Shot,
 * which fills the raw readings; Reduce then derives the reduced members from them, and Unreduce
 * goes back from the reduced members to the raw ones. Settings such as ppm, prism constant or
 * target kind must be in place before Reduce runs. Angles are in radians and distances in metres.
 */
#include <proj.h>

#include <cmath>
#include <numbers>

#include "converter/geometry/earth_centred.h"
#include "converter/geometry/observation_reduction.h"
#include "converter/geometry/plane_geometry.h"
#include "support/test_kit.h"

namespace converter {
namespace {

using std::numbers::pi;

/// ∫₀¹ f(t) dt by Simpson's rule.
template <typename Function>
double Integrate(Function f) {
  // Must stay even: Simpson's rule fits a parabola over each pair of steps.
  constexpr int kSteps = 2000;
  double sum = f(0) + f(1);
  // Odd points weigh 4 and inner even points 2, while the two ends, already in the sum, weigh 1.
  // The step is 1/2000, so the usual factor h/3 becomes the division by 3 * kSteps.
  for (int i = 1; i < kSteps; ++i) sum += (i % 2 ? 4 : 2) * f(static_cast<double>(i) / kSteps);
  return sum / (3 * kSteps);
}

TEST(ConverterGeometry, ClothoidSeriesMatchesTheFresnelIntegrals) {
  // At length L of a spiral that has turned by τ there, the direction at t·L is τ t².
  constexpr double kLength = 80;
  // A turn of 0 is a straight line, with x = 80 and y = 0, and covers the case where a formula
  // dividing by τ would fail.
  for (const double tau : {0.0, 0.1, 0.3, 0.6}) {
    const double x = kLength * Integrate([tau](double t) { return std::cos(tau * t * t); });
    const double y = kLength * Integrate([tau](double t) { return std::sin(tau * t * t); });
    EXPECT_NEAR(ClothoidX(tau, kLength), x, 1e-9 * kLength) << tau;
    EXPECT_NEAR(ClothoidY(tau, kLength), y, 1e-9 * kLength) << tau;
  }
}

TEST(ConverterGeometry, PlaneHelpers) {
  const CLocation origin{100, 200};
  const CLocation north = PolarPoint(origin, pi / 2, 10);
  EXPECT_NEAR(north.easting, 100, 1e-12);
  EXPECT_NEAR(north.northing, 210, 1e-12);
  // With an unset direction the point stays at the origin's northing, although a distance is
  // given.
  EXPECT_EQ(PolarPoint(origin, kUnset, 10).northing, 200);

  const CLocation c{0, 0}, a{1, 0}, e{0, 1};
  const auto quarter = AngleBetweenDirections(a, c, e);
  ASSERT_TRUE(quarter);
  // Seen from c, a lies east and e north, so the turn from a to e is a quarter and the complement
  // is the remaining three quarters.
  EXPECT_DOUBLE_EQ(quarter->counterClockwise, pi / 2);
  EXPECT_DOUBLE_EQ(quarter->complement, 3 * pi / 2);
  const auto none = AngleBetweenDirections(a, c, a);
  ASSERT_TRUE(none);
  // Equal directions count as a full turn and not as none; the two values still add up to 2π.
  EXPECT_DOUBLE_EQ(none->counterClockwise, 2 * pi);
  EXPECT_DOUBLE_EQ(none->complement, 0);
  // A point that coincides with the centre has no direction, so there is no result.
  EXPECT_FALSE(AngleBetweenDirections(c, c, e));

  const CLocation start{0, 0}, end{10, 0};
  // The line runs east, so left means a positive northing. 2 mm off the line counts as left and
  // 0.5 mm does not, which puts the tolerance between them.
  EXPECT_TRUE(IsLeftOfLine({5, 0.002}, start, end));
  EXPECT_FALSE(IsLeftOfLine({5, 0.0005}, start, end));
  EXPECT_FALSE(IsLeftOfLine({5, -3}, start, end));
  // A line without length has no left side.
  EXPECT_FALSE(IsLeftOfLine({5, 3}, start, start));

  const CLocation fresh;
  EXPECT_TRUE(fresh.IsSet2DOnly());
  EXPECT_EQ(fresh.easting, 0);
}

TEST(ConverterGeometry, EarthCentredCoordinatesAgreeWithProj) {
  PJ* cartesian = proj_create(PJ_DEFAULT_CTX, "+proj=cart +ellps=WGS84");
  ASSERT_NE(cartesian, nullptr);
  struct Geodetic {
    double latitude, longitude, height;  // Degrees and metres.
  };
  // The samples take in the origin of both angles, both hemispheres, a height below the ellipsoid,
  // a latitude close to the pole and a longitude close to the antimeridian.
  for (const Geodetic& g : {Geodetic{0, 0, 0}, Geodetic{47.3, 8.5, 430.2}, Geodetic{-33.9, 151.2, -20},
                            Geodetic{89.99, -120, 3000}, Geodetic{-60, -179.5, 0}}) {
    // PROJ takes the longitude first, whereas GeodeticToCartesian takes the latitude first.
    const PJ_COORD reference =
        proj_trans(cartesian, PJ_FWD, proj_coord(proj_torad(g.longitude), proj_torad(g.latitude), g.height, 0));
    const CartesianPosition ours = GeodeticToCartesian(g.latitude * pi / 180, g.longitude * pi / 180, g.height);
    EXPECT_NEAR(ours.x, reference.xyz.x, 1e-4) << g.latitude;
    EXPECT_NEAR(ours.y, reference.xyz.y, 1e-4) << g.latitude;
    EXPECT_NEAR(ours.z, reference.xyz.z, 1e-4) << g.latitude;
  }
  proj_destroy(cartesian);
  // On the equator at longitude 0 and height 0, x is the semi-major axis itself, so it is compared
  // without a tolerance.
  EXPECT_EQ(GeodeticToCartesian(0, 0, 0).x, 6378137);
}

CObservationReduction Shot(double horizontal, double zenith, double distance) {
  CObservationReduction shot;
  shot.m_rawHorizontalAngle = horizontal;
  shot.m_rawZenithAngle = zenith;
  shot.m_rawSlopeDistance = distance;
  return shot;
}

TEST(ObservationReduction, ScalesAddsThePrismConstantAndSplitsTheDistance) {
  CObservationReduction shot = Shot(1.0, pi / 3, 100);
  shot.m_ppm = 20;
  shot.m_prismConstant = -0.03;
  ASSERT_TRUE(shot.Reduce());
  // The scale applies to the raw distance before the prism constant is added: 100 * 1.00002 - 0.03
  // = 99.972. The other order would differ by 0.6 µm, which the comparison below would notice.
  const double slope = 100 * (1 + 20e-6) - 0.03;
  EXPECT_DOUBLE_EQ(shot.m_slopeDistance, slope);
  EXPECT_NEAR(shot.m_horizontalDistance, slope * std::sin(pi / 3), 1e-12);
  EXPECT_NEAR(shot.m_verticalDistance, slope * std::cos(pi / 3), 1e-12);
  EXPECT_EQ(shot.m_horizontalDistanceCopy, shot.m_horizontalDistance);
  EXPECT_EQ(shot.m_horizontalAngle, 1.0);

  // Undoes the steps in reverse: (99.972 + 0.03) / 1.00002 = 100.
  shot.Unreduce();
  EXPECT_NEAR(shot.m_rawSlopeDistance, 100, 1e-12);
  EXPECT_NEAR(shot.m_rawZenithAngle, pi / 3, 1e-15);
}

TEST(ObservationReduction, TurnsFaceTwoToFaceOneAndKeepsAnUnsetAngleUnset) {
  // A zenith angle beyond π marks face two. 2π - 1.2 is mirrored to 1.2, and the horizontal angle
  // turns by π to point the same way.
  CObservationReduction face2 = Shot(0.5, 2 * pi - 1.2, 50);
  ASSERT_TRUE(face2.Reduce());
  EXPECT_NEAR(face2.m_horizontalAngle, 0.5 + pi, 1e-12);
  EXPECT_NEAR(face2.m_zenithAngle, 1.2, 1e-12);
  EXPECT_NEAR(face2.m_horizontalDistance, 50 * std::sin(1.2), 1e-12);

  // Turning an unset angle by π would make it look like a real one, so it must come through
  // unchanged.
  CObservationReduction angleless = Shot(kUnset, 2 * pi - 1.2, 50);
  ASSERT_TRUE(angleless.Reduce());
  EXPECT_EQ(angleless.m_horizontalAngle, kUnset);

  // A missing distance does not make Reduce fail; the distances derived from it stay unset.
  CObservationReduction noDistance = Shot(0.5, 1.2, kUnset);
  ASSERT_TRUE(noDistance.Reduce());
  EXPECT_EQ(noDistance.m_horizontalDistance, kUnset);
  EXPECT_EQ(noDistance.m_slopeDistance, kUnset);
}

TEST(ObservationReduction, CorrectsForCurvatureAndRefraction) {
  // Over 1 km the line of sight drops by (1 − k) D² / 2R: the zenith angle shrinks by (1 − k) D / 2R.
  CObservationReduction shot = Shot(0, pi / 2, 1000);
  shot.m_curvatureAndRefraction = true;
  shot.m_refractionCoefficient = 0.14;
  ASSERT_TRUE(shot.Reduce());
  const double twiceRadius = 2 * PrimeVerticalRadius(0.5);
  // 860 m over twice a radius of about 6383 km is roughly 6.7e-5 rad, which raises the far end of
  // a level sight by some 67 mm.
  EXPECT_NEAR(shot.m_zenithAngle, pi / 2 - 0.86 * 1000 / twiceRadius, 1e-15);
  EXPECT_NEAR(shot.m_verticalDistance, 0.86 * 1000 * 1000 / twiceRadius, 1e-6);

  shot.Unreduce();
  EXPECT_NEAR(shot.m_rawZenithAngle, pi / 2, 1e-15);
}

TEST(ObservationReduction, TrackingPrismsCorrectDistanceAndZenith) {
  CObservationReduction shot = Shot(0, pi / 2, 100);
  shot.m_targetKind = PrismType::TrackingActive;
  shot.m_prismConstant = 0;
  ASSERT_TRUE(shot.Reduce());
  const double z = pi / 2;
  // The polynomial gives millimetres, hence the division by 1000. At π/2 it comes to about -0.019,
  // so 100 m becomes 99.999981 m.
  const double distance = 100 + (-12.0774850901667 * z * z + 37.9298060376605 * z - 29.799) / 1000;
  EXPECT_NEAR(shot.m_slopeDistance, distance, 1e-12);
  // The zenith correction divides by the corrected distance, not by the raw one.
  EXPECT_NEAR(shot.m_zenithAngle, z + std::cos(z) * 0.015 / distance, 1e-15);
}

}  // namespace
}  // namespace converter
