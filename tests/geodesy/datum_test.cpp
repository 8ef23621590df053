/*
 * Checks the shifts between a local datum and WGS 84 and the geoid of a calibrated site. Make
 * builds a datum on the Bessel ellipsoid, and ExpectTakes sends a position to WGS 84 and back,
 * comparing the way out with a given result. For the Molodensky and seven-parameter methods that
 * result comes from PROJ; for regression and grids it is worked out by hand. Positions are in
 * radians, and most grid and regression shifts in arc-seconds.
 */
#include "geodesy/datum.h"

#include <random>

#include "geodesy/geoid.h"
#include "support/geodesy/geodesy_kit.h"

namespace geodesy {
namespace {

using test::Apart;

constexpr Ellipsoid kBessel = Ellipsoid::FromInverseFlattening(6377397.155, 299.1528128);
const tGeodeticPosition kLocal{ToRadians(48.2), ToRadians(16.4), 250, 205};

Result<std::unique_ptr<Datum>> Make(const DatumParameters& parameters) {
  return Datum::Create(parameters, kBessel, test::LocateInHome);
}

// The expected vector is in PROJ's order, longitude before latitude, hence the swap in the
// comparison. A position without a height must come out without one, and the elevation passes
// through both ways unchanged.
void ExpectTakes(const DatumParameters& parameters, const tGeodeticPosition& local, const Vector3& lonLatHeight) {
  const auto datum = Make(parameters);
  ASSERT_TRUE(datum);
  const auto wgs84 = (*datum)->ToWgs84(local);
  EXPECT_LT(Apart(wgs84->Place(), {lonLatHeight.y, lonLatHeight.x}), 1e-6);
  EXPECT_EQ(wgs84->height.has_value(), local.height.has_value());
  if (local.height) EXPECT_NEAR(*wgs84->height, lonLatHeight.z, 1e-6);

  const auto back = (*datum)->ToLocal(*wgs84);
  EXPECT_LT(Apart(back->Place(), local.Place()), 1e-6);
  EXPECT_NEAR(back->height.value_or(0), local.height.value_or(0), 1e-6);
  EXPECT_EQ(back->elevation, local.elevation);
}

TEST(Datum, MolodenskyAgreesWithProjInFullAndAbridged) {
  const DatumParameters parameters{DatumMethod::Molodensky, {{582, 105, 414}}};
  // The differences are WGS 84 minus Bessel: 6378137 - 6377397.155 = 739.845 m for the semi-major
  // axis, and the flattening likewise.
  const std::string reference =
      "+proj=molodensky +ellps=bessel +dx=582 +dy=105 +dz=414 +da=739.845 +df=1.0037482572e-5";
  const Vector3 start{kLocal.longitude, kLocal.latitude, 250};
  ExpectTakes(parameters, kLocal, test::ProjReference(reference).Forward(start));
  // Without a height the datum uses the abridged formulas, whose shifts in latitude and longitude
  // do not depend on it, so the 250 m in start does no harm.
  ExpectTakes(parameters, {kLocal.latitude, kLocal.longitude},
              test::ProjReference(reference + " +abridged").Forward(start));
}

// Held against an independent implementation of the same formulas over the whole earth: every latitude band up to a
// few kilometres from the poles, both sides of the antimeridian, and heights from below the sea to high mountains.
TEST(Datum, MolodenskyAgreesWithProjOverTheWholeEarth) {
  const std::string reference =
      "+proj=molodensky +ellps=bessel +dx=582 +dy=105 +dz=414 +da=739.845 +df=1.0037482572e-5";
  const test::ProjReference full(reference);
  const test::ProjReference abridged(reference + " +abridged");
  const auto datum = Make({DatumMethod::Molodensky, {{582, 105, 414}}});
  ASSERT_TRUE(datum);
  constexpr double kMillimetre = 1e-3 * 1e-5;
  for (const double latitude : {-89.95, -75.0, -45.0, -10.0, 0.0, 30.0, 60.0, 85.0, 89.95}) {
    for (const double longitude : {-180.0, -179.5, -90.0, 0.0, 16.4, 120.0, 179.5}) {
      for (const double height : {-100.0, 0.0, 250.0, 5000.0}) {
        SCOPED_TRACE(testing::Message() << latitude << " " << longitude << " " << height);
        const tGeodeticPosition withHeight{ToRadians(latitude), ToRadians(longitude), height};
        const Vector3 start{withHeight.longitude, withHeight.latitude, height};
        const auto shifted = (*datum)->ToWgs84(withHeight);
        ASSERT_TRUE(shifted);
        const Vector3 expected = full.Forward(start);
        EXPECT_LT(Apart(shifted->Place(), {expected.y, expected.x}), kMillimetre);
        EXPECT_NEAR(shifted->height.value_or(0), expected.z, kMillimetre);

        const auto plain = (*datum)->ToWgs84({withHeight.latitude, withHeight.longitude});
        ASSERT_TRUE(plain);
        const Vector3 expectedPlain = abridged.Forward(start);
        EXPECT_LT(Apart(plain->Place(), {expectedPlain.y, expectedPlain.x}), kMillimetre);
      }
    }
  }
}

// The way back to the local datum is the position whose shift lands on the given one, near the poles as well, where
// the longitude's shift grows as the parallel shrinks.
TEST(Datum, MolodenskyFindsTheLocalPositionUpToThePoles) {
  const auto datum = Make({DatumMethod::Molodensky, {{582, 105, 414}}});
  ASSERT_TRUE(datum);
  // The fixed seed gives the same engine output on each run, so a failure can be repeated.
  std::mt19937 random(117);
  std::uniform_real_distribution<double> nearPole(89.5, 89.98), latitudes(-90, 90), longitudes(-180, 180),
      heights(-100, 4000);
  for (int trial = 0; trial < 6000; ++trial) {
    // Two trials in three lie close to a pole, on alternating sides, and one in five has no height
    // and so takes the abridged way. As 2, 3 and 5 share no factor, all combinations occur.
    const double sign = trial % 2 ? 1 : -1;
    const double latitude = trial % 3 ? sign * nearPole(random) : latitudes(random);
    tGeodeticPosition wgs84{ToRadians(std::min(latitude, 90 - 1e-9)), ToRadians(longitudes(random))};
    if (trial % 5) wgs84.height = heights(random);
    SCOPED_TRACE(testing::Message() << std::setprecision(12) << latitude << " " << ToDegrees(wgs84.longitude));
    const auto local = (*datum)->ToLocal(wgs84);
    ASSERT_TRUE(local) << static_cast<int>(local.GetStatus());
    const auto back = (*datum)->ToWgs84(*local);
    ASSERT_TRUE(back);
    // The local position itself is not known here, so it is judged by where its own shift lands.
    EXPECT_LT(Apart(back->Place(), wgs84.Place()), 1e-3);
    if (wgs84.height) EXPECT_NEAR(*back->height, *wgs84.height, 1e-3);
  }
}

TEST(Datum, SevenParametersAgreeWithProjAndInvertExactly) {
  // PROJ takes the rotations in arc-seconds and the scale in parts per million, the datum takes
  // radians and a factor: +s=2.4 is 1 + 2.4e-6. The sign of the rotations follows the coordinate
  // frame convention.
  const SevenParameters helmert{{577.3, 90.1, 463.9}, Vector3{-51.4, -14.7, -53.0} * kRadiansPerArcSecond, 1 + 2.4e-6};
  const test::ProjReference reference(
      "+proj=pipeline +step +proj=cart +ellps=bessel +step +proj=helmert +x=577.3 +y=90.1 +z=463.9 +rx=-51.4 +ry=-14.7"
      " +rz=-53 +s=2.4 +exact +convention=coordinate_frame +step +inv +proj=cart +a=6378137 +b=6356752.3142");
  ExpectTakes({DatumMethod::SevenParameter, helmert}, kLocal,
              reference.Forward({kLocal.longitude, kLocal.latitude, 250}));
  EXPECT_EQ((*Make({DatumMethod::SevenParameter, helmert}))->ToLocal({}).GetStatus(),
            Status::SevenParameterNeedsHeight);

  const Vector3 point = kBessel.ToCartesian(kLocal.Place(), 0);
  // The inverted parameters must undo the shift, not merely approximate it as reversed signs
  // would.
  const Vector3 miss = Helmert(helmert.Inverted()).Forward(Helmert(helmert).Forward(point)) - point;
  EXPECT_LT(std::sqrt(miss.Dot(miss)), 1e-8);
}

TEST(Datum, RegressionReadsItsFileAndRefusesABadOne) {
  const DatumParameters parameters{.method = DatumMethod::MultipleRegression, .fileName = "shifts.mrp"};
  // The first line is a scale and the origin in degrees, then come the terms for latitude,
  // longitude and height, each list led by its count. U is 0.5 * (44 - 40) = 2; -168 degrees
  // counts as 192, so V is 0.5 * (192 - 190) = 1. A term is a coefficient and the powers of U and
  // V, but the first of a list is a constant: 3 counts as 3 despite its powers of 7.
  test::WriteFile("shifts.mrp", "0.5 40 190\r\n2\r\n 3  7 7\r\n0.25 2 1\r\n1\r\n-2 0 0\r\n0\r\n");
  // U = 2 and V = 1, so the latitude shift is 3 + 0.25 * 4 seconds.
  const tGeodeticPosition local{ToRadians(44), ToRadians(-168), 10};
  ExpectTakes(parameters, local,
              {local.longitude - 2 * kRadiansPerArcSecond, local.latitude + 4 * kRadiansPerArcSecond, 10});

  // The first file lacks a number of the origin, the second ends before the terms it counts, and
  // the third has a power of 10, which is too high.
  for (const char* contents : {"0.5 40\n0\n0\n0\n", "0.5 40 190\n2\n1 0 0\n", "1 0 0\n2\n1 0 0\n1 10 0\n0\n0\n"}) {
    test::WriteFile("shifts.mrp", contents);
    EXPECT_EQ(Make(parameters).GetStatus(), Status::RegressionMalformed) << contents;
  }
}

TEST(Datum, GridShiftsCountLongitudeToTheWest) {
  const GridHeader header{.south = 46, .north = 50, .west = 14, .east = 18, .rowSpacing = 1, .columnSpacing = 1};
  // The node functions are linear, so interpolation gives them back exactly: 48.2 - 46 = 2.2
  // seconds and 16.4 / 4 = 4.1 seconds. The latter counts to the west and is therefore subtracted.
  // The height becomes 250 + 44 = 294 m.
  const DatumParameters parameters{
      .method = DatumMethod::Grid,
      .latitudeGrid = {"", test::MakeGrid(header, [](double latitude, double) { return latitude - 46; })},
      .longitudeGrid = {"", test::MakeGrid(header, [](double, double longitude) { return longitude / 4; })},
      .heightGrid = GridReference{"", test::MakeGrid(header, [](double, double) { return 44; })}};
  ExpectTakes(parameters, kLocal,
              {kLocal.longitude - 4.1 * kRadiansPerArcSecond, kLocal.latitude + 2.2 * kRadiansPerArcSecond, 294});
  EXPECT_EQ((*Make(parameters))->ToLocal({}).GetStatus(), Status::OutsideGrid);
}

// A shift grid whose nodes hold the largest float, or NaN, which reads as a node without a value, as a damaged or a
// foreign file may, moves no point: the shifts are arc-seconds and no datum moves a point by a degree, nor its height
// by a kilometre.
TEST(Datum, AGridOfShiftsNoDatumMakesIsRefused) {
  const GridHeader header{.south = 46, .north = 50, .west = 14, .east = 18, .rowSpacing = 1, .columnSpacing = 1};
  const auto constant = [&header](double node) {
    return GridReference{"", test::MakeGrid(header, [node](double, double) { return node; })};
  };
  struct Case {
    double latitude, longitude, height;
  };
  // Each case spoils a single grid. 3601 seconds is one more than a degree, and -1001 m is one
  // more than a kilometre downwards.
  for (const Case& nodes :
       {Case{3e38, 1, 0}, Case{1, -3e38, 0}, Case{3601, 1, 0}, Case{1, NAN, 0}, Case{1, 1, 3e38}, Case{1, 1, -1001}}) {
    SCOPED_TRACE(testing::Message() << nodes.latitude << " " << nodes.longitude << " " << nodes.height);
    const auto datum = Make({.method = DatumMethod::Grid,
                             .latitudeGrid = constant(nodes.latitude),
                             .longitudeGrid = constant(nodes.longitude),
                             .heightGrid = constant(nodes.height)});
    // The datum itself is created; the nodes are refused only when a point is shifted, in either
    // direction.
    ASSERT_TRUE(datum);
    EXPECT_FALSE((*datum)->ToWgs84(kLocal));
    EXPECT_FALSE((*datum)->ToLocal(kLocal));
  }
  // Exactly one degree is still accepted, in both signs. With no height grid the height stays as
  // it is.
  ExpectTakes(
      {.method = DatumMethod::Grid, .latitudeGrid = constant(-3600), .longitudeGrid = constant(3600)}, kLocal,
      {kLocal.longitude - 3600 * kRadiansPerArcSecond, kLocal.latitude - 3600 * kRadiansPerArcSecond, *kLocal.height});
}

TEST(Geoid, SiteCalibratedIsATiltedPlane) {
  const SiteTransformation site{kWgs84.ToCartesian({0, 0}, 0), {{0, 0, -30}, {0, 1e-4, 0}, 1}};
  const auto geoid = Geoid::Create({.method = GeoidMethod::SiteCalibrated, .calibration = site}, test::LocateInHome);
  // The plane is shifted by -30 m, and the separation has the opposite sign.
  EXPECT_NEAR(*(*geoid)->Separation({0, 0}), 30, 1e-9);
  // 1,000 m to the east the plane has risen 0.1 m, and the ellipsoid has curved away by s²/2a.
  EXPECT_NEAR(*(*geoid)->Separation({0, 1000 / kWgs84.a}), 30 - 0.1 + 1e6 / (2 * kWgs84.a), 1e-6);
}

}  // namespace
}  // namespace geodesy
