/*
 * Checks the geodesic, normal section, Cartesian and matrix routines, mostly against GeographicLib
 * on the same ellipsoid. ExpectAsReference solves a line given in degrees again with kReference
 * and compares the distance and both azimuths, within limits that the caller picks to suit the
 * lines and the method. The direct solution is fed with the inverse's result, so the two are also
 * checked against each other. Nearly antipodal and equatorial lines have a test of their own,
 * because there the shortest line changes abruptly or is not unique.
 */
#include "geodesy/geodesic.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>

#include <random>

#include "support/geodesy/geodesy_kit.h"

namespace geodesy {
namespace {

const GeographicLib::Geodesic kReference(kWgs84.a, kWgs84.Flattening());

struct Line {
  DegreePosition from;
  DegreePosition to;
};

// Short lines that run east have their vertex between their ends; the rest cross the equator, the date line or a pole.
const Line kShortLines[] = {{{50, 10}, {51, 11}},       {{47, 8}, {47, 8.0001}},      {{47, 8}, {47.00001, 8}},
                            {{-33, 151}, {-33.4, 150}}, {{0, 179.5}, {0, -179.6}},    {{0, 10}, {0.7, 10.5}},
                            {{-0.4, 10}, {0, 9}},       {{-17, 180}, {-17.2, -179.5}}};
const Line kLongLines[] = {{{10, 5}, {52, 5}}, {{30, 0}, {-20, 40}}, {{80, 0}, {75, 180}}, {{-40, 170}, {35, -120}}};

// The remainder lies between -180 and 180, so directions on either side of north stay close: 359
// and 1 give -2, not 358. The sign remains, hence the callers compare with zero or take the
// absolute value.
double AngleApart(double first, double second) {
  return std::remainder(first - second, 360);
}

void ExpectAsReference(const Line& line, const Geodesic& found, double metres, double degrees) {
  Geodesic expected;
  kReference.Inverse(line.from.latitude, line.from.longitude, line.to.latitude, line.to.longitude, expected.distance,
                     expected.azimuthDegrees, expected.backAzimuthDegrees);
  SCOPED_TRACE(expected.distance);
  EXPECT_NEAR(found.distance, expected.distance, metres);
  EXPECT_NEAR(AngleApart(found.azimuthDegrees, expected.azimuthDegrees), 0, degrees);
  // The reference gives the azimuth at the far end as the line's onward direction, while
  // backAzimuthDegrees points back along the line; the 180 added turns one into the other.
  EXPECT_NEAR(AngleApart(found.backAzimuthDegrees, expected.backAzimuthDegrees + 180), 0, degrees);
}

TEST(Geodesic, InverseAndDirectAgreeWithGeographicLib) {
  for (const auto lines : {std::span<const Line>(kShortLines), std::span<const Line>(kLongLines)}) {
    for (const Line& line : lines) {
      const Geodesic found = csibGeodesicInverse(kWgs84, line.from, line.to);
      ExpectAsReference(line, found, 1e-5, 1e-7);
      const DegreePosition end = csibGeodesicDirect(kWgs84, line.from, found.azimuthDegrees, found.distance);
      EXPECT_LT(test::Apart(end.InRadians(), line.to.InRadians()), 1e-5) << found.distance;
    }
  }
  EXPECT_EQ(csibGeodesicInverse(kWgs84, {90, 10}, {90, 70}).distance, 0);
}

// The lines that an inverse by the vertex method alone gets wrong: nearly antipodal, and along the equator past the
// point where the shortest line leaves it.
TEST(Geodesic, InverseConvergesNearTheAntipodeAndOnTheEquator) {
  // On the equator the shortest line follows it up to (1 - f) * 180, about 179.4 degrees of
  // longitude here: 179.3 still runs along it, 179.5 leaves it.
  const Line lines[] = {
      {{0, 0}, {-0.1, 179.8}},     {{0, 0}, {0, 180}},        {{0, 0}, {0, 179.5}},           {{0, 0}, {0, -179.5}},
      {{0, 0}, {0, 179.3}},        {{0, 170}, {0, -170}},     {{0, 0}, {0.5, 179.5}},         {{30, 0}, {-30, 180}},
      {{-30, 12}, {29.9, -168.1}}, {{89.9, 0}, {-89.9, 180}}, {{45, 45}, {-45.000001, -135}}, {{0, 0}, {1e-9, 180}}};
  for (const Line& line : lines) {
    SCOPED_TRACE(testing::Message() << line.from.latitude << "," << line.from.longitude << " to " << line.to.latitude
                                    << "," << line.to.longitude);
    // Some of these ends are reached by several equally short lines, over either pole or bending
    // north or south of the equator, so the azimuth check also demands the reference's choice
    // among them.
    ExpectAsReference(line, csibGeodesicInverse(kWgs84, line.from, line.to), 1e-6, 1e-8);
  }
  // Along the equator while it is the shortest line, the other way round the date line.
  const Geodesic acrossTheDateLine = csibGeodesicInverse(kWgs84, {0, 170}, {0, -170});
  // The equator is a circle of radius a, so its arc has a closed form once 170 to -170 is taken as
  // 20 degrees and not as -340.
  EXPECT_DOUBLE_EQ(acrossTheDateLine.distance, kWgs84.a * ToRadians(20));
  EXPECT_EQ(acrossTheDateLine.azimuthDegrees, 90);
  EXPECT_EQ(acrossTheDateLine.backAzimuthDegrees, 270);
  // Exactly antipodal on the equator: over a pole, as every meridian is as short.
  const Geodesic halfWay = csibGeodesicInverse(kWgs84, {0, 0}, {0, 180});
  EXPECT_NEAR(halfWay.distance, 20003931.4586, 1e-4);
  EXPECT_EQ(halfWay.azimuthDegrees, 0);
}

TEST(Geodesic, InverseAgreesWithGeographicLibOverRandomPairsNearAndFarFromTheAntipode) {
  std::mt19937_64 random(20130101);
  std::uniform_real_distribution<double> sine(-1, 1);
  std::uniform_real_distribution<double> longitude(-180, 180);
  std::uniform_real_distribution<double> nearby(-0.5, 0.5);
  constexpr int kPairs = 20000;
  double worstDistance = 0;
  double worstAzimuth = 0;
  for (int pair = 0; pair < kPairs; ++pair) {
    Line line;
    // The arcsine of an evenly drawn sine spreads points evenly over a sphere; evenly drawn
    // latitudes would crowd them at the poles.
    line.from = {ToDegrees(std::asin(sine(random))), longitude(random)};
    if (pair % 2 == 0) {
      line.to = {ToDegrees(std::asin(sine(random))), longitude(random)};
    } else {
      // Within half a degree of the antipode of the first point.
      line.to = {std::clamp(-line.from.latitude + nearby(random), -90.0, 90.0),
                 std::remainder(line.from.longitude + 180 + nearby(random), 360)};
    }
    Geodesic expected;
    kReference.Inverse(line.from.latitude, line.from.longitude, line.to.latitude, line.to.longitude, expected.distance,
                       expected.azimuthDegrees, expected.backAzimuthDegrees);
    const Geodesic found = csibGeodesicInverse(kWgs84, line.from, line.to);
    worstDistance = std::max(worstDistance, std::abs(found.distance - expected.distance));
    // Near the antipode the azimuth is ill-conditioned; what counts there is a line as short as the reference's.
    if (pair % 2 == 0) {
      worstAzimuth = std::max(worstAzimuth, std::abs(AngleApart(found.azimuthDegrees, expected.azimuthDegrees)));
    }
  }
  EXPECT_LT(worstDistance, 1e-3);
  EXPECT_LT(worstAzimuth, 1e-9);
}

TEST(Geodesic, DirectPassesVerticesAndTheEquator) {
  DegreePosition expected;
  // The line starts just past its northern vertex, crosses the equator and rounds its southern
  // vertex, as 2.6e7 m is some 234 degrees of arc.
  kReference.Direct(40, 0, 100, 2.6e7, expected.latitude, expected.longitude);
  EXPECT_LT(test::Apart(csibGeodesicDirect(kWgs84, {40, 0}, 100, 2.6e7).InRadians(), expected.InRadians()), 1e-4);
}

TEST(Geodesic, ToVertexMeasuresFromTheEquatorToTheHighestPoint) {
  double quarter = 0;
  DegreePosition vertex;
  double ignored = 0;
  // Ninety degrees of arc from the equator end at the vertex, so the reference gives its longitude
  // and, in quarter, the distance to it.
  kReference.ArcDirect(0, 0, 30, 90, vertex.latitude, vertex.longitude, ignored, quarter);
  const ArcToVertex arc = csibGeodesicToVertex(kWgs84, 0, std::cos(ToRadians(30)));
  EXPECT_NEAR(arc.distance, quarter, 1e-5);
  EXPECT_NEAR(ToDegrees(arc.longitudeRadians), vertex.longitude, 1e-10);
}

TEST(NormalSection, IsCloseToTheGeodesicOnShortLines) {
  for (const Line& line : kShortLines) {
    const auto [distance, azimuth, back] = csibNormalSectionInverse(kWgs84, line.from, line.to);
    // A normal section is not the geodesic, so the limits are looser than for the inverse. Its
    // azimuths are in radians and are converted first.
    ExpectAsReference(line, {distance, ToDegrees(azimuth), ToDegrees(back)}, 1e-3, 2e-5);
  }
  const NormalSection fromPole = csibNormalSectionInverse(kWgs84, {90, 0}, {89, 77});
  EXPECT_NEAR(fromPole.distance, 111693.865, 1e-3);
  EXPECT_EQ(fromPole.azimuthRadians, kPi);
  EXPECT_EQ(csibNormalSectionInverse(kWgs84, {5, 180}, {5, -180}).distance, 0);
}

TEST(Cartesian, KeepsHeightsAtTheEquatorAndThePoles) {
  const GeographicLib::Geocentric reference(kWgs84.a, kWgs84.Flattening());
  for (const double latitude : {0.0, 1e-9, -1e-5, 45.0, 89.999999, -90.0}) {
    Vector3 point;
    reference.Forward(latitude, -120, 1234.5, point.x, point.y, point.z);
    const Vector3 miss = kWgs84.ToCartesian(test::Degrees(latitude, -120), 1234.5) - point;
    // The square of the miss is compared, so 1e-16 stands for 1e-8 m.
    EXPECT_LT(miss.Dot(miss), 1e-16);
    const auto position = csibCartesianToGeodetic(kWgs84, point);
    EXPECT_LT(test::Apart(position->Place(), test::Degrees(latitude, -120)), 1e-7);
    EXPECT_NEAR(*position->height, 1234.5, 1e-7);
  }
}

TEST(Cartesian, InvertsMatricesThatAreNotSingular) {
  const Matrix3 matrix{{{{2, 0, 1}, {1, 3, 0}, {0, 1, 4}}}};
  // The matrix times (1, 2, 3) is (2 + 3, 1 + 6, 2 + 12) = (5, 7, 14), so its inverse must lead
  // back to (1, 2, 3).
  const Vector3 miss = *csibInvertMatrix3(matrix) * Vector3{5, 7, 14} - Vector3{1, 2, 3};
  EXPECT_LT(miss.Dot(miss), 1e-28);
  EXPECT_FALSE(csibInvertMatrix3({{{{1, 2, 3}, {1, 2, 3}, {0, 1, 4}}}}));
}

}  // namespace
}  // namespace geodesy
