/*
 * Tests the coordinate transformer on blocks built in code, with PROJ or hand-worked formulas
 * giving the expected values. Most tests start from the definition in Zone, change a part of it,
 * write it as a block and convert kPosition to the grid and back. The fixture points the registry
 * at a grids directory under the home path, and tests put their geoid, projection, shift and datum
 * files there before setting a block that names them. The last tests cover refused input and the
 * geometry calculations that run on a transformer.
 */
#include "components/records_kit.h"
#include "platform/files/bytes.h"
#include "platform/files/home.h"
#include "platform/system/registry.h"

namespace components {
namespace {

using enum CoordinateKind;
using geodesy::GridHeader;
using geodesy::GridPoint;
using geodesy::kRadiansPerArcSecond;
using geodesy::LatLon;
using geodesy::ProjectionKind;
using geodesy::tCsibDefinition;
using geodesy::ToRadians;
using test::Apart;
using test::Degrees;
using test::ProjReference;

// Marks a value as not given. As a height it is passed through, while as a northing or a scale
// factor it is refused.
constexpr double kUnset = -9.99e27;
const std::string kWgs84Axes = " +a=6378137 +b=6356752.3142";
const LatLon kPlace = Degrees(48.2, 10.3);
const Coordinates kPosition{kPlace.latitude, kPlace.longitude, 500};
// Northing comes first, so this is y_0=100000 and x_0=500000 in the PROJ strings.
const GridPoint kFalseOrigin{100000, 500000};

tCsibDefinition Zone() {
  return {.projection = {ProjectionKind::TransverseMercator, {Degrees(47, 9), kFalseOrigin, 0.9996}}};
}

// The same projection as Zone in PROJ's terms; a change to one has to be made in the other.
ProjReference ZoneReference() {
  return ProjReference("+proj=tmerc +lat_0=47 +lon_0=9 +k=0.9996 +x_0=500000 +y_0=100000" + kWgs84Axes);
}

QByteArray BlockOf(const tCsibDefinition& system) {
  return test::ToByteArray(*geodesy::WriteBlock(system, geodesy::kFieldBlockVersion));
}

/// Converts `position` to the grid, and expects the way back to return to it.
Coordinates ThereAndBack(const tCsibDefinition& system, const Coordinates& position = kPosition,
                         CoordinateKind to = Grid) {
  const auto transformer = TransformerOf(BlockOf(system));
  const Coordinates there = Convert(*transformer, Wgs84, position, to);
  const Coordinates back = Convert(*transformer, to, there, Wgs84);
  // Horizontal distance and height are checked separately, each to a hundredth of a millimetre. A
  // conversion that fails outright is already reported by Convert.
  EXPECT_LT(Apart(PlaceOf(back), PlaceOf(position)), 1e-5);
  EXPECT_NEAR(back.third, position.third, 1e-5);
  return there;
}

// For conversions that are expected to fail: it hands back the code, where Convert would report a
// test failure. The block itself still has to be accepted.
ResultCode ResultOf(const tCsibDefinition& system, const Coordinates& position, CoordinateKind to = Grid) {
  Coordinates ignored;
  return TransformerOf(BlockOf(system))->ConvertCoordinates(Wgs84, position, to, ignored);
}

class Transformer : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::Registry::Machine().Set("Software\\Morwick\\Share", "CurrentGeoDataDirectory",
                                                  platform::HomePath("grids")));
  }

  static void WriteGeodata(const QString& name, const QByteArray& contents) {
    test::WriteFile("grids/" + name, contents);
  }

  // Writes one grid after another, all with the same header, since projection and shift files hold
  // a northing grid followed by an easting grid.
  static QByteArray Grids(const GridHeader& header,
                          std::initializer_list<std::function<double(double, double)>> values) {
    QByteArray bytes;
    for (const auto& valueAt : values) bytes += test::ToByteArray(test::MakeGrid(header, valueAt));
    return bytes;
  }
};

// Written by hand as the field program lays a block out: a site on a grid that counts south and west.
TEST_F(Transformer, AppliesGroundCoordinatesAndACalibrationOnAMirroredGrid) {
  const LatLon projectPlace = Degrees(48.1, 10.2);
  // Reflects a point through the false origin, which stays where it is. A point 1000 m north of it
  // ends up 1000 m south, so the coordinates grow towards the south and west.
  const auto mirrored = [](const GridPoint& point) { return kFalseOrigin * 2 - point; };
  const GridPoint project = mirrored(ZoneReference().Project(projectPlace));
  const double scale = 1.0003;
  const GridPoint offset{-30000, 400000};
  // Ground coordinates scale the distance from the project point by 1.0003 and then take off the
  // offset.
  const GridPoint ground = project + (mirrored(ZoneReference().Project(kPlace)) - project) * scale - offset;
  const GridPoint origin = ground + GridPoint{-300, 400};
  // The block keeps the calibration origin unmirrored, without the ground offset, and scaled about
  // the false origin where ground coordinates are scaled about the project point. For a point p
  // with scale s, project + (p - project) * s less (false - project) * (s - 1) leaves false + (p -
  // false) * s.
  const GridPoint stored = mirrored(origin + offset - (kFalseOrigin - project) * (scale - 1));
  // The inclined plane's origin is also stored unmirrored and without the offset, but it keeps the
  // scaling about the project point.
  const GridPoint planeOrigin = mirrored(origin + offset);

  platform::ByteWriter writer;
  const auto numbers = [&writer](std::initializer_list<double> values) {
    for (const double value : values) writer.Write<double>(value);
  };
  // A bar stands for a zero byte, because a literal converted to a byte array would end at the
  // first real one.
  const auto text = [&writer](QByteArray bytes) { writer.WriteBytes(bytes.replace('|', '\0')); };
  text("MWK CSIB");
  numbers({10.5});
  text("Group||Zone||Site||");
  numbers({0, 0, 0});
  text("\1|||WGS 1984||World||");
  numbers({6378137, 6356752.3142});
  text("\x0ETM||");
  numbers({ToRadians(47), ToRadians(9), 100000, 500000, 0.9996, scale, offset.northing, offset.easting});
  text("\1|");
  numbers({projectPlace.latitude, projectPlace.longitude, 450});
  text("||||||||||\1Geoid Grid||Flat||FLAT.ggf|\1Site||");
  // After the origin come the shift, the rotation in radians and the scale. The shift is stored
  // for the unmirrored grid, so -5 and -7 turn into 5 and 7 in the expected result; the slopes of
  // the plane below change sign likewise.
  numbers({stored.northing, stored.easting, -5, -7, 0.01, 1.00002});
  text("\1Site||");
  numbers({planeOrigin.northing, planeOrigin.easting, 0.25, -1e-4, -2e-4});
  text("||");
  numbers({-1.5, -3, 1.5, 3});
  text("\1\1\4\2\2\1\3" + QByteArray(26, '|'));
  const GridHeader header{
      .north = 60, .east = 20, .rowSpacing = 10, .columnSpacing = 10, .valueFlags = GridHeader::kGlobal};
  // The block calls this file FLAT.ggf, so finding it must not depend on the case of the letters.
  WriteGeodata("flat.ggf", Grids(header, {[](double, double) { return 47; }}));

  const auto transformer = TransformerOf(writer.Bytes());
  const double cosine = 1.00002 * std::cos(0.01);
  const double sine = 1.00002 * std::sin(0.01);
  // The ground point lies 300 north and -400 east of the calibration origin. Rotating by 0.01 and
  // scaling gives c * 300 + s * 400 for the northing and s * 300 - c * 400 for the easting, to
  // which the shift is added.
  const GridPoint fromOrigin{5 + cosine * 300 + sine * 400, 7 + sine * 300 - cosine * 400};
  const Coordinates grid = Convert(*transformer, Wgs84, kPosition, Grid);
  EXPECT_LT(Apart(PointOf(grid), origin + fromOrigin), 1e-5);
  // Ellipsoidal height less the geoid's 47 m, plus the plane: 0.25 m at its origin and a slope
  // along each axis, taken at the calibrated point.
  EXPECT_NEAR(grid.third, 500 - 47 + 0.25 + 1e-4 * fromOrigin.northing + 2e-4 * fromOrigin.easting, 1e-6);
  const Coordinates back = Convert(*transformer, Grid, grid, Wgs84);
  EXPECT_LT(Apart(PlaceOf(back), kPlace), 1e-5);
  EXPECT_NEAR(back.third, 500, 1e-6);

  double factor = 0;
  double convergence = 0;
  const double pointScale = ZoneReference().ParallelScale(kPlace) * scale * 1.00002;
  ASSERT_EQ(transformer->GetCombinedScaleFactor(kPlace.latitude, kPlace.longitude, 638, factor), ResultCode::Ok);
  // The height of 638 m is a ten-thousandth of an earth radius of 6380 km, so it divides the
  // combined projection, ground and calibration scales by 1.0001.
  EXPECT_NEAR(factor, pointScale / 1.0001, 2e-8);
  ASSERT_EQ(transformer->GetConvergence(kPlace.latitude, kPlace.longitude, convergence), ResultCode::Ok);
  // The calibration turns the grid by 0.01 radians, which comes off the projection's own
  // convergence.
  EXPECT_NEAR(convergence, ZoneReference().Convergence(kPlace) - 0.01, 1e-7);

  // Reading the handwritten block and writing it again must reproduce it byte for byte, so the
  // reader may not drop or normalise anything that the block holds.
  EXPECT_EQ(BlockOf(geodesy::ReadBlock(geodesy::Bytes(writer.Bytes().begin(), writer.Bytes().end()))->definition),
            writer.Bytes());
}

// The adjustment is a Helmert transformation on the local datum, between the datum and the projection.
TEST_F(Transformer, AppliesASitesLlhAdjustmentAfterTheDatum) {
  const geodesy::SevenParameters llh{{10, -20, 30}, {1e-6, -2e-6, 3e-6}, 1.000005};
  tCsibDefinition system = Zone();
  // The same parameters fill both positions, so one Helmert step in the reference describes the
  // position and the height alike.
  system.localHelmert = geodesy::LocalHelmert{llh, llh};
  // PROJ takes rotations in arc seconds. Seventeen significant digits carry a double through text
  // without loss.
  const auto arcSeconds = [](double radians) {
    return QString::number(radians / kRadiansPerArcSecond, 'g', 17).toStdString();
  };
  // Goes to geocentric coordinates, applies the exact Helmert step, returns to latitude and
  // longitude and projects. The scale of 1.000005 becomes +s=5, in parts per million.
  const ProjReference adjusted(
      "+proj=pipeline +step +proj=cart" + kWgs84Axes +
      " +step +proj=helmert +exact +convention=coordinate_frame +x=10 +y=-20 +z=30 +rx=" + arcSeconds(1e-6) +
      " +ry=" + arcSeconds(-2e-6) + " +rz=" + arcSeconds(3e-6) + " +s=5 +step +inv +proj=cart" + kWgs84Axes +
      " +step +proj=tmerc +lat_0=47 +lon_0=9 +k=0.9996 +x_0=500000 +y_0=100000" + kWgs84Axes);
  const geodesy::Vector3 expected = adjusted.Forward({kPlace.longitude, kPlace.latitude, kPosition.third});

  // Without a geoid the elevation is the adjusted height.
  const Coordinates grid = ThereAndBack(system);
  EXPECT_LT(Apart(PointOf(grid), {expected.y, expected.x}), 1e-6);
  EXPECT_NEAR(grid.third, expected.z, 1e-3);
  const Coordinates local = ThereAndBack(system, kPosition, LocalGeodetic);
  EXPECT_NEAR(local.third, expected.z, 1e-6);
  // It moves the point by tens of metres, from where the site without it puts it.
  EXPECT_GT(Apart(PointOf(grid), PointOf(ThereAndBack(Zone()))), 10);
  // A block whose adjustment has no scale cannot be undone.
  system.localHelmert->elevation.scale = 0;
  // Calls the transformer directly, because TransformerOf would report the expected refusal as a
  // failure.
  EXPECT_EQ(CoordinateTransformer().SetCoordinateSystemBlock(BlockOf(system)), BlockStatus::Refused);
}

TEST_F(Transformer, MakesUpForWhatTheEnginesKindsLeaveOut) {
  // Changes the kind but keeps the origin, false origin and scale of Zone, so the references below
  // can use the same numbers.
  const auto projected = [](ProjectionKind kind, double ferro = geodesy::kFerroOffset) {
    tCsibDefinition system = Zone();
    system.projection.kind = kind;
    system.projection.ferroOffset = ferro;
    return system;
  };
  const ProjReference swiss("+proj=somerc +lat_0=47 +lon_0=9 +k=0.9996 +x_0=500000 +y_0=100000" + kWgs84Axes);
  EXPECT_LT(Apart(PointOf(ThereAndBack(projected(ProjectionKind::ObliqueCylindrical))), swiss.Project(kPlace)), 1e-6);

  const ProjReference mercator("+proj=merc +lat_ts=47" + kWgs84Axes);
  // The PROJ string has neither scale nor false origin, and its northing counts from the equator.
  // Taking the difference from the origin at 47, 9, scaling it by 0.9996 and adding the false
  // origin gives the expected grid point.
  EXPECT_LT(Apart(PointOf(ThereAndBack(projected(ProjectionKind::Mercator))),
                  (mercator.Project(kPlace) - mercator.Project(Degrees(47, 9))) * 0.9996 + kFalseOrigin),
            1e-6);

  // Raising the Ferro offset by 0.1 radians must act like moving the place 0.1 radians east. The
  // reference has Krovak's own origin, scale and ellipsoid, not those of Zone.
  const Coordinates shifted = Convert(
      *TransformerOf(BlockOf(projected(ProjectionKind::Krovak, geodesy::kFerroOffset + 0.1))), Wgs84, kPosition, Grid);
  const ProjReference krovak("+proj=krovak +lat_0=49.5 +lon_0=24.833333333333333 +k=0.9999 +ellps=bessel");
  EXPECT_LT(Apart(PointOf(shifted), krovak.Project({kPlace.latitude, kPlace.longitude + 0.1})), 1e-3);

  // Starts at 1 so that an output left unwritten cannot pass for the zero expected on the
  // projection's central meridian.
  double convergence = 1;
  ASSERT_EQ(TransformerOf(BlockOf(projected(ProjectionKind::Hungarian)))
                ->GetConvergence(ToRadians(47), ToRadians(19.04857177777778), convergence),
            ResultCode::Ok);
  EXPECT_NEAR(convergence, 0, 1e-8);
}

TEST_F(Transformer, TakesAGeoidOnTheDatumThatItsFileNames) {
  tCsibDefinition system = Zone();
  system.datum = {geodesy::DatumMethod::SevenParameter, {{0, 0, 40}, {}, 0}};
  // Moving the ellipsoid's centre 40 m along the polar axis changes the height by about 40 *
  // sin(latitude): 29.82 m at 48.2 degrees, which leaves 470.18. This is a first-order value,
  // hence the tolerance of 1 mm.
  const double localHeight = 500 - 40 * std::sin(kPlace.latitude);
  EXPECT_NEAR(ThereAndBack(system).third, localHeight, 1e-3);

  GridHeader header{.south = 48, .north = 49, .west = 10, .east = 11, .rowSpacing = 1, .columnSpacing = 1};
  WriteGeodata("local.ggf", Grids(header, {[](double, double) { return 2; }}));
  header.valueFlags = GridHeader::kGlobal;
  WriteGeodata("global.ggf", Grids(header, {[](double, double) { return 2; }}));
  system.geoid = {geodesy::GeoidMethod::Grid, {"local.ggf"}};
  // A geoid file without the global flag is taken off the height on the local datum, 470.18 - 2.
  // With the flag it is taken off the WGS 84 height, 500 - 2 = 498, whatever the datum does.
  EXPECT_NEAR(ThereAndBack(system).third, localHeight - 2, 1e-3);
  system.geoid.grid.fileName = "global.ggf";
  EXPECT_NEAR(ThereAndBack(system).third, 498, 1e-6);

  const Coordinates beyondGeoid{ToRadians(47.5), kPlace.longitude, 500};
  EXPECT_EQ(ResultOf(system, beyondGeoid), ResultCode::OutsideGrid);
  // The place is half a degree south of the geoid grid. Without an elevation to compute, a
  // horizontal conversion does not need the geoid and succeeds.
  EXPECT_EQ(ResultOf(system, beyondGeoid, GridHorizontal), ResultCode::Ok);
}

TEST_F(Transformer, UsesProjectionGridsAndShiftGrids) {
  const GridHeader degrees{.south = 48, .north = 49, .west = 10, .east = 11, .rowSpacing = 0.25, .columnSpacing = 0.25};
  // Both functions are linear in latitude and in longitude taken singly, so bilinear interpolation
  // between nodes reproduces them without error.
  const auto northing = [](double latitude, double longitude) {
    return (latitude - 48) * 111000 + (longitude - 10) * 800;
  };
  const auto easting = [](double latitude, double longitude) {
    return (longitude - 10) * (74000 - (latitude - 48) * 1200);
  };
  WriteGeodata("town.pjg", QByteArray(191, 0) + Grids(degrees, {northing, easting}));
  const GridHeader metres{
      .north = 1e5, .east = 1e5, .rowSpacing = 5e4, .columnSpacing = 5e4, .valueFlags = GridHeader::kInGridUnits};
  WriteGeodata("town.sgf", QByteArray(188, 0) + Grids(metres, {[](double north, double) { return north / 1e5; },
                                                               [](double, double) { return -2; }}));

  const tCsibDefinition system{.projection = {.kind = ProjectionKind::Grid, .combinedGridFile = "town.pjg"},
                               .shiftGridFile = "town.sgf"};
  // At 48.2, 10.3 the projection grids give 22440 north and 22128 east. The shift grid then adds
  // 22440 / 1e5 = 0.2244 to the northing and -2 to the easting.
  EXPECT_LT(Apart(PointOf(ThereAndBack(system)), {northing(48.2, 10.3) * 1.00001, easting(48.2, 10.3) - 2}), 1e-6);
  Coordinates ignored;
  // An easting of 90000 is about 1.2 degrees east of longitude 10, beyond the projection grid's
  // edge at 11, though still inside the shift grid.
  EXPECT_EQ(TransformerOf(BlockOf(system))->ConvertCoordinates(Grid, {5000, 90000}, Wgs84, ignored),
            ResultCode::OutsideGrid);
}

/// Message 1022 over one degree square, with residuals at the four nodes of its south-west quarter.
QByteArray RtdFile() {
  platform::ByteWriter writer;
  const auto numbers = [&writer](std::initializer_list<double> values) {
    for (const double value : values) writer.Write<double>(value);
  };
  writer.WritePadded("RTCM Trafo Data File", 96);
  writer.Write<std::uint32_t>(1022);
  writer.WriteBytes(QByteArray::fromHex("07 01 00 03 01"));
  // The centre and side lengths of the square: 48 to 49 degrees north and 10 to 11 degrees east.
  // The translation in metres follows.
  numbers({ToRadians(48.5), ToRadians(10.5), ToRadians(1), ToRadians(1), -600, -70, -400});
  numbers({kRadiansPerArcSecond, -2 * kRadiansPerArcSecond, 3 * kRadiansPerArcSecond, 1.000005, 4.1e6, 7e5, 4.7e6});
  numbers({6378137, 6356752.3142, 6377397.155, 6356078.963});
  writer.WriteBytes(QByteArray::fromHex("00 00 01 01"));
  numbers({ToRadians(0.5), ToRadians(0.5)});
  writer.WritePadded("", 31);
  // Three rows of residuals, for latitude, longitude and height. The angles are the same at all
  // four nodes, 1e-8 and -2e-8 radians, while the height goes from 1 m at 48 degrees to 2 m at
  // 48.5, so the test can tell whether it is interpolated.
  numbers({1.5, 0.5, 1.5, 0.5, 1e-8, 1e-8, 1.5, 0.5, 1.5, 1.5, 1e-8, 1e-8, 0, 0, 0, 0});
  numbers({2.5, 0.5, 1.5, 0.5, -2e-8, -2e-8, 2.5, 0.5, 1.5, 1.5, -2e-8, -2e-8, 0, 0, 0, 0});
  numbers({3.5, 0.5, 1.5, 0.5, 1, 1, 3.5, 0.5, 1.5, 1.5, 2, 2, 0, 0, 0, 0});
  return writer.Bytes();
}

TEST_F(Transformer, AppliesABroadcastDatumWithinItsGrid) {
  WriteGeodata("net.RTD", RtdFile());
  tCsibDefinition system = Zone();
  system.datum = {.method = geodesy::DatumMethod::Broadcast, .fileName = "net.RTD"};
  // The reference is the transformation without residuals, about the pivot point written in the
  // file and ending on the file's second ellipsoid.
  const geodesy::Vector3 expected =
      ProjReference(
          "+proj=pipeline +step +proj=cart" + kWgs84Axes +
          " +step +proj=molobadekas +x=-600 +y=-70 +z=-400 +rx=1 +ry=-2 +rz=3 +s=5 +px=4100000 +py=700000"
          " +pz=4700000 +exact +convention=coordinate_frame +step +inv +proj=cart +a=6377397.155 +b=6356078.963")
          .Forward({kPlace.longitude, kPlace.latitude, 500});

  const Coordinates local = ThereAndBack(system, kPosition, LocalGeodetic);
  EXPECT_LT(Apart(PlaceOf(local), {expected.y + 1e-8, expected.x - 2e-8}), 1e-6);
  // Height residuals are subtracted where the angular ones are added. Near latitude 48.2 the
  // interpolated value is 1 + 0.2 / 0.5, about 1.4 m.
  EXPECT_NEAR(local.third, expected.z - (1 + (geodesy::ToDegrees(expected.y) - 48) / 0.5), 1e-6);
  EXPECT_EQ(ResultOf(system, {ToRadians(48.8), kPlace.longitude}), ResultCode::OutsideGrid) << "no residuals yet";
  // Here the place is south of the whole square, where the one before was inside it but north of
  // the last residual nodes at 48.5.
  EXPECT_EQ(ResultOf(system, {ToRadians(47.9), kPlace.longitude}), ResultCode::OutsideGrid);

  // Cuts the file short under the same name. The refusal comes when the block is set, before any
  // conversion is asked for.
  WriteGeodata("net.RTD", RtdFile().chopped(40));
  EXPECT_EQ(CoordinateTransformer().SetCoordinateSystemBlock(BlockOf(system)), BlockStatus::Refused);
}

TEST_F(Transformer, RefusesBadBlocksAndBadCoordinates) {
  const GridHeader header{.north = 1, .east = 1, .rowSpacing = 1, .columnSpacing = 1};
  // The file is a well-formed grid placed one level above the geodata directory, so the refusal
  // has to come from the path and not from the contents.
  test::WriteFile("outside.ggf", Grids(header, {std::plus()}));
  // Makes the grids directory exist, so that the relative path from it leads to a real file.
  WriteGeodata("other", "");
  tCsibDefinition escaping = Zone();
  escaping.geoid = {geodesy::GeoidMethod::Grid, {"../outside.ggf"}};
  tCsibDefinition unsetScale = Zone();
  unsetScale.projection.head.scaleFactor = kUnset;

  const auto transformer = TransformerOf(BlockOf(Zone()));
  Coordinates output;
  EXPECT_EQ(transformer->ConvertCoordinates(Grid, {kUnset, 0}, Wgs84, output), ResultCode::InvalidCoordinates);
  // This northing is an ordinary number, unlike the unset one, but it lies too far out to belong
  // to a place, so the failure has a different code.
  EXPECT_EQ(transformer->ConvertCoordinates(Grid, {9e7, 0}, Wgs84, output), ResultCode::CannotConvert);
  const Coordinates withoutHeight = Convert(*transformer, Wgs84, {kPlace.latitude, kPlace.longitude, kUnset}, Grid);
  EXPECT_LT(Apart(PointOf(withoutHeight), ZoneReference().Project(kPlace)), 1e-5);
  // A missing height does not stop the horizontal conversion; it comes out still marked as
  // missing.
  EXPECT_EQ(withoutHeight.third, kUnset);

  for (const QByteArray& block : {BlockOf(escaping), BlockOf(unsetScale), BlockOf(Zone()).chopped(1)}) {
    EXPECT_EQ(transformer->SetCoordinateSystemBlock(block), BlockStatus::Refused);
    // A refused block also discards the one accepted earlier, so the transformer does not go on
    // converting with the old system.
    EXPECT_EQ(transformer->ConvertCoordinates(Wgs84, kPosition, Grid, output), ResultCode::NoCoordinateSystem);
  }
}

TEST_F(Transformer, GeometryGivesSightsAndCounterClockwiseAngles) {
  CoordinateGeometry geometry;
  GeodesicLine line;
  EXPECT_EQ(geometry.ComputeAzimuth(0, 0, 0, 0.001, line), ResultCode::NoCoordinateSystem);
  geometry.SetTransformer(TransformerOf(BlockOf(Zone())));

  // Along the equator, which is a circle.
  const double radius = geodesy::kWgs84.a + 1000;
  Inverse3D inverse;
  ASSERT_EQ(geometry.ComputeInverse3D({0, 0, 1000}, {0, 0.001, 1000}, inverse), ResultCode::Ok);
  EXPECT_NEAR(inverse.azimuth, geodesy::kHalfPi, 1e-12);
  EXPECT_NEAR(inverse.backAzimuth, 3 * geodesy::kHalfPi, 1e-12);
  // Both ends are at the same height, so the straight line dips below the horizontal by half the
  // angle between them, 0.0005 of 0.001 radians. The slope distance is the chord under that angle,
  // about 6379.137 m.
  EXPECT_NEAR(inverse.zenith, geodesy::kHalfPi + 0.0005, 1e-12);
  EXPECT_NEAR(inverse.slopeDistance, 2 * radius * std::sin(0.0005), 1e-8);

  // Puts the geodesic at the height of the sights above, so its length is the arc of the larger
  // circle: radius * 0.001.
  geometry.SetComputationHeight(1000);
  ASSERT_EQ(geometry.ComputeAzimuth(0, 0, 0, 0.001, line), ResultCode::Ok);
  // These angles count counter-clockwise from north, so due east is three quarters of a turn here
  // but a quarter in the inverse's azimuth.
  EXPECT_NEAR(line.angle, 3 * geodesy::kHalfPi, 1e-12);
  EXPECT_NEAR(line.backAngle, geodesy::kHalfPi, 1e-12);
  EXPECT_NEAR(line.distance, radius * 0.001, 1e-6);
}

}  // namespace
}  // namespace components
