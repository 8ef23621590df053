/*
 * Compares projections with PROJ and GeographicLib, mostly over a lattice of places for each entry
 * of kCases. At, Cone and Skew turn degrees into parameters and Make creates the projection. In
 * the lattice test the inverse is fed with the reference's grid coordinates and not with
 * Forward's, so errors in the two directions cannot cancel out. Forward leaves out the false
 * origin, so it is subtracted from a reference that includes it or added to the result. The later
 * tests cover refused input, local frames and the kinds that need shift grids or tables.
 */
#include "geodesy/projection.h"

#include <GeographicLib/LocalCartesian.hpp>
#include <GeographicLib/TransverseMercatorExact.hpp>

#include "support/geodesy/geodesy_kit.h"

namespace geodesy {
namespace {

using enum ProjectionKind;
using enum CentralLine::Given;
using test::Apart;
using test::Degrees;

constexpr Ellipsoid kGrs80 = Ellipsoid::FromInverseFlattening(6378137, 298.257222101);
constexpr Ellipsoid kBessel = Ellipsoid::FromInverseFlattening(6377397.155, 299.1528128);
constexpr Ellipsoid kInternational = Ellipsoid::FromInverseFlattening(6378388, 297);
constexpr Ellipsoid kGrs67 = Ellipsoid::FromInverseFlattening(6378160, 298.247167427);

ProjectionParameters At(ProjectionKind kind, double latitude, double longitude, double scale = 1) {
  return {.kind = kind, .head = {Degrees(latitude, longitude), {}, scale}};
}

ProjectionParameters Cone(ProjectionKind kind, double latitude, double longitude, double first, double second) {
  ProjectionParameters parameters = At(kind, latitude, longitude);
  parameters.parallels = {ToRadians(first), ToRadians(second)};
  return parameters;
}

// Only the azimuth is still in degrees here; the two points that a line may hold have already been
// through Degrees. The fixed scale is why each reference string of these cases contains +k=0.9999.
ProjectionParameters Skew(double latitude, double longitude, CentralLine line) {
  ProjectionParameters parameters = At(ObliqueMercator, latitude, longitude, 0.9999);
  line.azimuth = ToRadians(line.azimuth);
  parameters.centralLine = line;
  return parameters;
}

std::unique_ptr<Projection> Make(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid = kGrs80) {
  auto projection = Projection::Create(parameters, ellipsoid, test::LocateInHome);
  EXPECT_EQ(projection.GetStatus(), Status::Ok);
  return std::move(*projection);
}

struct Case {
  // Also becomes part of the test's name, so it has to be unique and made of letters and digits.
  const char* name;
  ProjectionParameters parameters;
  // What follows +proj=, the projection's name first and then its parameters. It names no
  // ellipsoid, since the test appends the axes of the one below.
  const char* reference;
  /// The lattice, in degrees: its middle, and how far it reaches each way.
  double latitude;
  double longitude;
  double reach;
  double toleranceMetres = 1e-6;
  Ellipsoid ellipsoid = kGrs80;
};

// A reference may describe the same projection differently. HotinePointingSouth has the azimuth
// 150 against -30, the same line drawn the other way, and the lines due east are compared with
// somerc. In PolarTrueScale the latitude 71 is the parallel of true scale and the scale of 2 has
// to go unused, whereas PolarAtPole applies its 0.994. Krovak, NewZealand, Rd and Hungarian are
// given zeros, because their constants belong to the kind. The lattice near the pole ends at 86 +
// 3.9 = 89.9 degrees, short of the pole itself.
const Case kCases[] = {
    {"AlbersAlaska", Cone(Albers, 50, -154, 65, 55), "aea +lat_0=50 +lon_0=-154 +lat_1=65 +lat_2=55", 62, -160, 9},
    {"AlbersSouth", Cone(Albers, 0, 132, -18, -36), "aea +lon_0=132 +lat_1=-18 +lat_2=-36", -27, 135, 12},
    {"AlbersTangent", Cone(Albers, 40, 0, 40, 40), "aea +lat_0=40 +lat_1=40 +lat_2=40", 40, 0, 5},
    {"LambertOne", At(Lambert, 46.8, 2.3, 0.99987), "lcc +lat_0=46.8 +lat_1=46.8 +lon_0=2.3 +k_0=0.99987", 46, 2, 5},
    {"LambertSouth", Cone(Lambert, -37, 145, -36, -38), "lcc +lat_0=-37 +lon_0=145 +lat_1=-36 +lat_2=-38", -37, 145, 5},
    {"LambertFromPole", Cone(Lambert, 90, 4.4, 51.2, 49.8), "lcc +lat_0=90 +lon_0=4.4 +lat_1=51.2 +lat_2=49.8", 50, 4,
     2},
    {"Mercator", At(Mercator, 0, 170, 0.997), "merc +lon_0=170 +k=0.997", 20, 175, 40},
    {"Swiss", At(ObliqueCylindrical, 46.95, 7.44), "somerc +lat_0=46.95 +lon_0=7.44", 47, 8, 2},
    {"HotineFromEquator", Skew(57, -133.7, {AzimuthAtCentre, true, false, 323.13}),
     "omerc +lat_0=57 +lonc=-133.7 +alpha=323.13 +gamma=323.13 +k=0.9999 +no_uoff", 57, -134, 3},
    {"HotineByEquatorAzimuth", Skew(4, 115, {AzimuthAtEquator, true, true, 53.13}),
     "omerc +lat_0=4 +lonc=115 +gamma=53.13 +k=0.9999", 4, 115, 4},
    {"HotineSouthUnrectified", Skew(-19, 46, {AzimuthAtCentre, false, true, 19}),
     "omerc +lat_0=-19 +lonc=46 +alpha=19 +gamma=0 +k=0.9999", -19, 46, 4},
    {"HotineDueEast", Skew(47, 8, {AzimuthAtCentre, true, true, 90}), "somerc +lat_0=47 +lon_0=8 +k=0.9999", 47, 8, 2},
    {"HotineDueEastSouth", Skew(-40, 8, {AzimuthAtCentre, true, true, 90}), "somerc +lat_0=-40 +lon_0=8 +k=0.9999", -40,
     8, 2},
    {"HotinePointingSouth", Skew(45, -86, {AzimuthAtCentre, true, true, 150}),
     "omerc +lat_0=45 +lonc=-86 +alpha=-30 +gamma=-30 +k=0.9999", 45, -86, 3},
    {"HotineTwoPoints", Skew(40, 0, {TwoPoints, true, true, 0, Degrees(47.5, -122.3), Degrees(25.7, -80.2)}),
     "omerc +lat_0=40 +lat_1=47.5 +lon_1=-122.3 +lat_2=25.7 +lon_2=-80.2 +k=0.9999", 40, -100, 8},
    {"ObliqueStereographic", At(ObliqueStereographic, 46, 25, 0.99975), "stere +lat_0=46 +lon_0=25 +k=0.99975", 46, 25,
     4},
    {"ObliqueStereographicAtPole", At(ObliqueStereographic, 90, 0), "stere +lat_0=90", 80, 100, 8},
    {"PolarAtPole", At(PolarStereographic, -90, 0, 0.994), "stere +lat_0=-90 +k=0.994", -82, 175, 7},
    {"PolarTrueScale", At(PolarStereographic, 71, -45, 2), "stere +lat_0=90 +lat_ts=71 +lon_0=-45", 75, 45, 10},
    {"DoubleStereographic", At(DoubleStereographic, -17, 179, 0.9999), "sterea +lat_0=-17 +lon_0=179 +k=0.9999", -17,
     179, 4},
    // Out to 10° from the meridian, where state-plane and local zones may reach, and the grid and back agree with
    // the reference to a tenth of a millimetre everywhere.
    {"TransverseMercator", At(TransverseMercator, 49, -2, 0.9996), "tmerc +lat_0=49 +lon_0=-2 +k=0.9996", 50, -2, 10,
     1e-4},
    {"TransverseMercatorOverDateLine", At(TransverseMercator, 0, 177, 0.9996), "tmerc +lon_0=177 +k=0.9996", -17, 177,
     10, 1e-4},
    {"TransverseMercatorNearThePole", At(TransverseMercator, 0, 9, 0.9996), "tmerc +lon_0=9 +k=0.9996", 86, 9, 3.9,
     1e-4},
    {"TransverseMercatorAtTheEquator", At(TransverseMercator, 0, 9, 0.9996), "tmerc +lon_0=9 +k=0.9996", 0, 9, 10,
     1e-4},
    {"TransverseMercatorSouthOfItsOrigin", At(TransverseMercator, 40, -105, 0.9999),
     "tmerc +lat_0=40 +lon_0=-105 +k=0.9999", 30, -105, 10, 1e-4, kBessel},
    {"Cassini", At(Cassini, 52.4, 13.6), "cass +lat_0=52.4 +lon_0=13.6", 52, 13.6, 1, 1e-3},
    {"Krovak", At(Krovak, 0, 0), "krovak +lat_0=49.5 +lon_0=24.833333333333333 +k=0.9999", 49.5, 17, 2, 1e-3, kBessel},
    {"NewZealand", At(NewZealand, 0, 0), "nzmg", -41, 173, 5, 1e-3, kInternational},
    {"Rd", At(RdStereographic, 0, 0), "sterea +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k=0.9999079", 52.2, 5.4,
     1.4, 1e-3, kBessel},
    {"Hungarian", At(Hungarian, 0, 0), "somerc +lat_0=47.14439372222222 +lon_0=19.04857177777778 +k=0.99993", 47.2,
     19.5, 2.5, 1e-4, kGrs67},
};

class ProjectionAgainstProj : public testing::TestWithParam<Case> {};

TEST_P(ProjectionAgainstProj, AgreesOverALattice) {
  const Case& given = GetParam();
  const auto projection = Make(given.parameters, given.ellipsoid);
  // The case's string comes first so that its first word completes +proj=. Nine decimals give the
  // axes to a nanometre, finer than the tolerances of the cases.
  const test::ProjReference reference(
      QString::asprintf("+proj=%s +a=%.9f +b=%.9f", given.reference, given.ellipsoid.a, given.ellipsoid.b)
          .toStdString());
  const ProjectionKind kind = given.parameters.kind;
  // PROJ's nzmg adds the New Zealand false origin by itself, while the other strings ask for none.
  // It is taken off again because Forward returns coordinates without it.
  const GridPoint referenceOrigin = kind == NewZealand ? projection->Head().falseOrigin : GridPoint{};
  const double scaleTolerance = kind == Krovak ? 2e-7 : 5e-8;  // its formula leaves out the scale of the sphere

  for (int row = -4; row <= 4; ++row) {
    for (int column = -4; column <= 4; ++column) {
      // Quarter steps of the reach make 81 places: AlbersAlaska runs from 53 to 71 degrees north.
      // In the zone at 177 degrees the last column, 187, is wrapped to -173.
      const LatLon place = Degrees(given.latitude + given.reach * row / 4,
                                   std::remainder(given.longitude + given.reach * column / 4, 360));
      const tGeodeticPosition position{place.latitude, place.longitude};
      GridPoint expected = reference.Project(place) - referenceOrigin;
      // This kind's two coordinates are exchanged against the reference's; the quarter turn taken
      // off its grid north below belongs to the same exchange.
      if (kind == Hungarian) std::swap(expected.northing, expected.easting);

      const auto grid = projection->Forward(position);
      const auto back = projection->Inverse({expected.northing, expected.easting});
      ASSERT_TRUE(grid && back);
      ASSERT_LT(Apart(grid->Point(), expected), given.toleranceMetres) << row << ", " << column;
      ASSERT_LT(Apart(back->Place(), place), given.toleranceMetres) << row << ", " << column;
      if (kind == Cassini) continue;

      ASSERT_NEAR(*projection->PointScaleFactor(position), reference.ParallelScale(place), scaleTolerance)
          << row << ", " << column;
      if (kind == Albers) continue;  // its grid axes do not cross at right angles on the ground
      const double north = *projection->GridNorthAzimuth(position) - (kind == Hungarian ? kHalfPi : 0);
      // The remainder brings the difference to within half a turn, so azimuths that differ by a
      // whole turn count as equal.
      ASSERT_NEAR(std::remainder(north - reference.Convergence(place), kTwoPi), 0, 1e-6) << row << ", " << column;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ProjectionAgainstProj, testing::ValuesIn(kCases),
                         [](const auto& each) { return each.param.name; });

TEST(Projection, FailsRatherThanGiveNumbersForImpossiblePlaces) {
  EXPECT_EQ(Make(At(Mercator, 0, 0))->Forward({kHalfPi, 0}).GetStatus(), Status::ValueOutOfRange);
  // With its one parallel on the equator the cone's constant is sin 0 = 0 and no cone is left.
  // Creating it still succeeds; it is Forward that refuses.
  EXPECT_EQ(Make(At(Lambert, 0, 0))->Forward({0.1, 0.1}).GetStatus(), Status::ValueOutOfRange);
  // The pole is about 1.0e7 m from the equator along the meridian, so a northing of 2.1e7 lies
  // past the opposite side of the earth.
  EXPECT_EQ(Make(At(TransverseMercator, 0, 0))->Inverse({2.1e7, 0}).GetStatus(), Status::TransverseMercatorLatitude);
  EXPECT_EQ(Make(Cone(Albers, 50, 0, 65, 55))->Inverse({-9e7, 0}).GetStatus(), Status::AlbersLatitude);
  EXPECT_EQ(Make(At(Cassini, 50, 0))->PointScaleFactor({}).GetStatus(), Status::NoScaleFactor);
}

// Krüger's series, and the conformal latitude's, keep to the exact projection (by elliptic functions) by nanometres,
// each way and in the scale, from the equator to 84° and out to 10° from the meridian, on either ellipsoid.
TEST(Projection, TransverseMercatorKeepsToTheExactProjectionByNanometres) {
  // Five thousand times as strict as the 1e-4 m allowed to this kind in kCases.
  constexpr double kMetres = 2e-8;
  constexpr double kCentralMeridian = 9;
  for (const Ellipsoid& ellipsoid : {kGrs80, kBessel}) {
    const auto projection = Make(At(TransverseMercator, 0, kCentralMeridian, 0.9996), ellipsoid);
    const GeographicLib::TransverseMercatorExact exact(ellipsoid.a, ellipsoid.Flattening(), 0.9996);
    // Steps of 3.5 and 1.25 are exact in binary, so the loops reach 84 and 19 themselves and also
    // land on the equator and on the central meridian at 9.
    for (double latitude = -84; latitude <= 84; latitude += 3.5) {
      for (double longitude = -1; longitude <= 19; longitude += 1.25) {
        const LatLon place = Degrees(latitude, longitude);
        GridPoint expected;
        double convergence = 0;
        double scale = 0;
        exact.Forward(kCentralMeridian, latitude, longitude, expected.easting, expected.northing, convergence, scale);
        const auto grid = projection->Forward({place.latitude, place.longitude});
        const auto back = projection->Inverse({expected.northing, expected.easting});
        ASSERT_TRUE(grid && back);
        EXPECT_LT(Apart(grid->Point(), expected), kMetres) << latitude << ", " << longitude;
        EXPECT_LT(Apart(back->Place(), place), kMetres) << latitude << ", " << longitude;
        EXPECT_NEAR(*projection->PointScaleFactor({place.latitude, place.longitude}), scale, 1e-12)
            << latitude << ", " << longitude;
      }
    }
  }
}

TEST(Projection, HungarianInverseUndoesTheForward) {
  const auto projection = Make(At(Hungarian, 0, 0), kGrs67);
  const LatLon farEast = Degrees(48.1, 22.8);
  EXPECT_LT(Apart(projection->Inverse(*projection->Forward({farEast.latitude, farEast.longitude}))->Place(), farEast),
            1e-6);
}

TEST(Projection, LocalKindsAgreeWithTheTangentFrame) {
  const GeographicLib::LocalCartesian frame(47, 8, 500, GeographicLib::Geocentric(kWgs84.a, kWgs84.Flattening()));
  Vector3 local;
  // In the tangent frame x points east, y north and z up.
  frame.Forward(47.2, 8.3, 500, local.x, local.y, local.z);
  const tGeodeticPosition position{ToRadians(47.2), ToRadians(8.3), 500};

  ProjectionParameters plane = At(Plane, 47, 8, 1.001);
  plane.plane = {.rotation = kHalfPi, .originHeight = 500, .originElevation = 450};
  const auto onPlane = Make(plane, kWgs84)->Forward(position);
  // The quarter turn makes the northing the distance to the east and the easting the distance to
  // the south, both times the scale.
  EXPECT_LT(Apart(onPlane->Point(), GridPoint{local.x, -local.y} * 1.001), 1e-6);
  // The elevation follows the ellipsoidal height: 500 - 500 + 450 = 450. The frame's z would give
  // another number, as the earth's curve puts the place some 79 m below the tangent plane.
  EXPECT_EQ(onPlane->elevation, 450);
  const auto offPlane = Make(plane, kWgs84)->Inverse(*onPlane);
  EXPECT_LT(Apart(offPlane->Place(), position.Place()), 1e-6);
  EXPECT_EQ(offPlane->height, 500);

  const auto site = Make({.kind = DirectCalibration,
                          .calibration = {kWgs84.ToCartesian(Degrees(47, 8), 500), {{1000, 2000, 30}, {}, 1.001}}});
  // The calibration shifts x by 1000 and y by 2000; as y points north, the second shift goes to
  // the northing.
  const GridPoint expected{2000 + 1.001 * local.y, 1000 + 1.001 * local.x};
  EXPECT_LT(Apart(site->Forward(position)->Point(), expected), 1e-6);
  EXPECT_LT(
      Apart(site->Inverse({expected.northing, expected.easting, {}, 30 + 1.001 * local.z})->Place(), position.Place()),
      1e-6);
  EXPECT_EQ(site->Forward({0.8, 0.1}).GetStatus(), Status::CartesianNeedsHeight);
}

/// Shift grids over the British national grid, in metres.
constexpr GridHeader kBritishShiftGrids{.south = 0,
                                        .north = 1e6,
                                        .west = 0,
                                        .east = 7e5,
                                        .rowSpacing = 1e5,
                                        .columnSpacing = 1e5,
                                        .valueFlags = GridHeader::kInGridUnits};

TEST(Projection, UnitedKingdomAddsItsShiftGrids) {
  const GridHeader& header = kBritishShiftGrids;
  ProjectionParameters parameters{.kind = UnitedKingdom};
  // Interpolation meets linear shifts exactly, so the expected point has a closed form: north +
  // north / 1e5 - 80 is 1.00001 * north - 80, and the east likewise with + 90.
  parameters.northShiftGrid.image = test::MakeGrid(header, [](double north, double) { return -80 + north / 1e5; });
  parameters.eastShiftGrid.image = test::MakeGrid(header, [](double, double east) { return 90 + east / 1e5; });
  // The Bessel ellipsoid passed here must have no effect, as the reference is computed on GRS80.
  const auto projection = Make(parameters, kBessel);

  const LatLon place = Degrees(52.5, 1.5);
  const GridPoint plain =
      test::ProjReference("+proj=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=400000 +y_0=-100000 +ellps=GRS80")
          .Project(place);
  const auto grid = projection->Forward({place.latitude, place.longitude});
  EXPECT_LT(Apart(grid->Point() + projection->Head().falseOrigin, plain * 1.00001 + GridPoint{-80, 90}), 1e-4);
  EXPECT_LT(Apart(projection->Inverse(*grid)->Place(), place), 1e-5);
  // At 45 degrees the northing is about -545 km, south of the grids' limit of 0.
  EXPECT_EQ(projection->Forward({ToRadians(45), 0}).GetStatus(), Status::OutsideGrid);
}

// A correction grid whose nodes hold the largest float or a shift of more than a kilometre, as a damaged
// or foreign file may, moves no point, where the point was carried off by 3e38 m.
TEST(Projection, AShiftGridOfShiftsNoGridMakesIsRefused) {
  const GridHeader& header = kBritishShiftGrids;
  const LatLon place = Degrees(52.5, 1.5);
  // Each case spoils one grid and leaves the other harmless, so both are checked, each with a
  // shift too large in either sign. 1000.5 and -1001 lie just past the limit.
  for (const auto& [north, east] : {std::pair(3e38, 90.0), {-80, -3e38}, {-80, 1000.5}, {-1001, 90}}) {
    SCOPED_TRACE(testing::Message() << north << " " << east);
    ProjectionParameters parameters{.kind = UnitedKingdom};
    parameters.northShiftGrid.image = test::MakeGrid(header, [north](double, double) { return north; });
    parameters.eastShiftGrid.image = test::MakeGrid(header, [east](double, double) { return east; });
    const auto projection = Make(parameters, kBessel);
    EXPECT_EQ(projection->Forward({place.latitude, place.longitude}).GetStatus(), Status::GridFileUnreadable);
  }
  // A shift of exactly 1000 m either way is still accepted.
  ProjectionParameters parameters{.kind = UnitedKingdom};
  parameters.northShiftGrid.image = test::MakeGrid(header, [](double, double) { return -1000; });
  parameters.eastShiftGrid.image = test::MakeGrid(header, [](double, double) { return 1000; });
  EXPECT_TRUE(Make(parameters, kBessel)->Forward({place.latitude, place.longitude}));
}

TEST(Projection, DanishRegionsHaveTheirOwnMeridiansAndNeedTheirTables) {
  const auto region = [](DanishRegion which) { return Make({.kind = Denmark, .danishRegion = which}, kInternational); };
  const tGeodeticPosition aarhus{ToRadians(56.1), ToRadians(10.2)};
  const tGeodeticPosition roenne{ToRadians(55.1), ToRadians(14.7)};
  // Creating the projection succeeds without the tables, and Forward reports them missing. This
  // has to run before Denmark.dat is written below.
  EXPECT_EQ(region(DanishRegion::Jutland)->Forward(aarhus).GetStatus(), Status::DanishTablesMissing);

  // Made-up tables of the first degree: y = north - 6,100,000 + east'/1000 and x = -east', east' = east - 550,000.
  const QByteArray tables = "1  0 1 0.001 6100000  0 -1 0 550000\n1  6100000 1 0.001 0  550000 -1 0 0\n";
  test::WriteFile("Denmark.dat", tables.repeated(3));
  const auto jutland = region(DanishRegion::Jutland);
  const auto bornholm = region(DanishRegion::Bornholm);
  // The list holds raw pointers because a unique_ptr cannot be copied out of it; jutland and
  // bornholm keep ownership. Zone 32 has its central meridian at 9 degrees, zone 33 at 15.
  for (const auto& [projection, position, zone] :
       {std::tuple(jutland.get(), aarhus, "32"), {bornholm.get(), roenne, "33"}}) {
    const auto [north, east] =
        test::ProjReference(std::string("+proj=utm +ellps=intl +zone=") + zone).Project(position.Place());
    const auto grid = projection->Forward(position);
    // The easting is 500,000 less the x of the tables, which undoes their sign and leaves 500,000
    // + east'. An east' of 24,000 adds 24 m to the northing.
    EXPECT_LT(Apart(grid->Point(), {north - 6100000 + (east - 550000) / 1000, 500000 + (east - 550000)}), 1e-4);
    EXPECT_LT(Apart(projection->Inverse(*grid)->Place(), position.Place()), 1e-4);
  }
  // The tables are in place by now, so this refusal is about the place: 10.2 degrees east is far
  // west of the other region's 14.7.
  EXPECT_EQ(bornholm->Forward(aarhus).GetStatus(), Status::OutsideDanishRegion);
}

}  // namespace
}  // namespace geodesy
