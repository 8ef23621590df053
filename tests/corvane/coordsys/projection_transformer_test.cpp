/*
 * Converts one known place through transformers set up from different records and compares the
 * results with figures worked out independently. The later tests cover what surrounds a
 * conversion: the site's own grid, the choice between geoid files, and the state left by a set-up
 * that fails. Initialize has to come before any conversion, and calling it again replaces the
 * system in use. The geoid tests write their grid files first, because the transformer looks for
 * them during set-up and again when a point falls outside the current file.
 */
#include "corvane/coordsys/projection_transformer.h"

#include "support/program/coordinate_systems.h"

namespace corvane {

using components::CoordinateKind;
namespace {

using enum components::CoordinateKind;
using geodesy::ToDegrees;
using geodesy::ToRadians;
using test::RecordsOf;
using test::Utm32;

constexpr double kMillimetre = 0.001;
// Latitude and longitude are in radians and the height is in metres, the order in which Convert
// takes geodetic coordinates.
constexpr Coordinates kPlace{ToRadians(50), ToRadians(10), 400};
/// That place in UTM zone 32, from `proj -V`.
constexpr geodesy::GridPoint kOnUtm{5539109.8153, 571666.4475};

// The tolerance is in metres for all three values, so this suits grid results; a thousandth of a
// radian would be kilometres on the ground. A missing result ends the helper before it is
// dereferenced, but not the calling test.
void ExpectAt(const std::optional<Coordinates>& actual, const Coordinates& expected) {
  ASSERT_TRUE(actual);
  EXPECT_NEAR(actual->first, expected.first, kMillimetre);
  EXPECT_NEAR(actual->second, expected.second, kMillimetre);
  EXPECT_NEAR(actual->third, expected.third, kMillimetre);
}

// EXPECT is used because an ASSERT cannot return from a function that yields a value.
CMorwickProjectionRecord WithGeoid(const QString& fileName) {
  auto record = RecordsOf(Utm32());
  EXPECT_EQ(record.SetGeoid("Valley", fileName), ResultCode::Ok);
  return record;
}

TEST(ProjectionTransformer, AgreesWithProjAndGeographicLib) {
  CProjectionTransformer transformer;
  ASSERT_EQ(transformer.Initialize(RecordsOf(test::Utm32OnBessel())), ResultCode::Ok);
  ExpectAt(transformer.Convert(Wgs84, kPlace, Grid), {5538644.3586, 571671.1995, 357.0440});

  // The same transformer is set up anew, so the factors below belong to plain UTM 32 and not to
  // the Bessel system above.
  ASSERT_EQ(transformer.Initialize(RecordsOf(Utm32())), ResultCode::Ok);
  const auto factors = transformer.GetGridScaleAndConvergence(kPlace.first, kPlace.second).value();
  EXPECT_NEAR(factors.scale, 0.99966308, 1e-8);
  // The tolerance is a hundredth of an arc second, written in degrees.
  EXPECT_NEAR(ToDegrees(factors.convergence), 0.76607685, 0.01 / 3600);
  constexpr double kMeanRadiusAt50Degrees = 6381823;
  // The factor is R / (R + h): 6381823 / 6382223, about 0.9999373.
  EXPECT_NEAR(transformer.GetElevationFactor(kPlace.first, kPlace.second, 400).value(),
              kMeanRadiusAt50Degrees / (kMeanRadiusAt50Degrees + 400), 1e-9);

  const auto line =
      transformer.ComputeGeodesicAzimuth({kPlace.first, kPlace.second}, {ToRadians(50.1), ToRadians(10.2)}, 0).value();
  // The expected angle is the clockwise azimuth from north less a quarter turn, here about -37.906
  // degrees, so zero points east.
  EXPECT_NEAR(ToDegrees(line.angle), 52.09352267 - 90, 1e-7);
  EXPECT_NEAR(line.distance, 18135.7552, kMillimetre);
}

TEST(ProjectionTransformer, TheJobsSiteMeansWhatItSaysOnEitherOrientation) {
  for (const bool southWest : {false, true}) {
    auto job = test::WithSite(Utm32());
    job.m_bSouthGrid = job.m_bWestGrid = southWest;
    // Without slopes the height change is the same everywhere, which lets one expected height
    // serve both orientations.
    job.m_dVertSlopeNorth = job.m_dVertSlopeEast = 0;
    // For a south-west grid both axes change sign, with the easting counted from 1,000,000:
    // 571666.4475 becomes 428333.5525 and the northing becomes negative.
    const geodesy::GridPoint grid = southWest ? geodesy::GridPoint{0, 1'000'000} - kOnUtm : kOnUtm;
    const geodesy::GridPoint ground = grid - geodesy::GridPoint{5'000'000, 500'000};
    // About an origin 100 m short of the project point, a scale of 1.01 adds a metre.
    job.m_dHorizOriginNorth = ground.northing - 100;
    job.m_dHorizOriginEast = ground.easting;
    job.m_dHorizRotation = 0;
    job.m_dHorizScale = 1.01;

    CProjectionTransformer transformer;
    ASSERT_EQ(transformer.Initialize(RecordsOf(job)), ResultCode::Ok);
    // The scale turns the 100 m north of the origin into 101 m and leaves the easting alone, as
    // the point shares the origin's easting. The other 2 m north, 3 m west and 0.5 m up are what
    // the site adds besides.
    ExpectAt(transformer.Convert(Wgs84, kPlace, Grid), {ground.northing + 1 + 2, ground.easting - 3, 400.5});
  }
}

// The adjustment moves the position on the local datum before the projection: a shift of 10 m along the earth's axis
// is, at 50 degrees north, 10·cos 50° along the meridian, which the site's grid scales by its factor there, and
// 10·sin 50° up.
TEST(ProjectionTransformer, ASitesLlhAdjustmentMovesWhatItConverts) {
  CProjectionTransformer transformer;
  const auto converted = [&transformer](const std::optional<geodesy::SevenParameters>& llh) {
    CMorwickProjectionRecord record = RecordsOf(test::WithSite(Utm32()));
    const auto site = components::RecordAs<components::ZoneBasedSiteRecord>(record.GetRecord());
    EXPECT_TRUE(site);
    // A failed EXPECT does not stop the lambda, so the test for null keeps the next call from
    // using a missing site.
    if (site) site->SetLlhAdjustment(llh);
    EXPECT_EQ(transformer.Initialize(record), ResultCode::Ok);
    return transformer.Convert(Wgs84, kPlace, Grid).value_or(Coordinates{});
  };
  const Coordinates plain = converted(std::nullopt);
  // The scale has to be read before the second call of the lambda, which sets the same transformer
  // up again with the adjustment.
  const double scale = transformer.GetGridScaleAndConvergence(kPlace.first, kPlace.second).value().scale;
  const Coordinates adjusted = converted(geodesy::SevenParameters{.translation = {0, 0, 10}});
  // Grid north and the meridian differ by the convergence, so the shift shows in both northing and
  // easting and its length is compared: about 6.43 m.
  EXPECT_NEAR(std::hypot(adjusted.first - plain.first, adjusted.second - plain.second),
              10 * std::cos(ToRadians(50)) * scale, kMillimetre);
  EXPECT_GT(adjusted.first, plain.first);
  EXPECT_NEAR(adjusted.third - plain.third, 10 * std::sin(ToRadians(50)), kMillimetre);
}

// The two files meet at 9 degrees east. The record starts with a file that does not exist, and
// set-up settles on the one covering the east.
TEST(ProjectionTransformer, MovesToTheGeoidFileThatCoversThePoint) {
  test::WriteGeoidFile("east.ggf", "Valley east", {49, 9, 51, 11}, 47);
  test::WriteGeoidFile("west.ggf", "Valley west", {49, 6, 51, 9}, 45);
  const auto record = WithGeoid("missing.ggf");
  CProjectionTransformer transformer;
  ASSERT_EQ(transformer.Initialize(record), ResultCode::Ok);
  EXPECT_EQ(record.GetGeoidFileName(), "east.ggf");

  // Mirroring the easting about the central meridian at 500,000 moves the point from 10 to 8
  // degrees east, inside the western file. Its height of 355 plus the separation of 45 gives 400.
  const Coordinates west{kOnUtm.northing, 1'000'000 - kOnUtm.easting, 355};
  EXPECT_FALSE(transformer.Convert(Grid, west, Wgs84, GeoidSwitch::Forbidden));
  EXPECT_EQ(transformer.GetError(), (ProjectionError{ProjectionErrorKind::OutsideGrid, ResultCode::OutsideGrid}));
  // Neither the choice made at set-up nor the refused conversion counts as a switch.
  EXPECT_FALSE(transformer.TakeGeoidFileSwitched());

  EXPECT_NEAR(transformer.Convert(Grid, west, Wgs84).value().third, 400, kMillimetre);
  EXPECT_EQ(record.GetGeoidFileName(), "west.ggf");
  EXPECT_FALSE(transformer.Convert(Wgs84, {ToRadians(52), ToRadians(8), 0}, Grid));
  // The notice of the switch outlasts the failed conversion at 52 degrees north and is cleared by
  // being taken, so the second call finds none.
  EXPECT_TRUE(transformer.TakeGeoidFileSwitched());
  EXPECT_FALSE(transformer.TakeGeoidFileSwitched());
}

TEST(ProjectionTransformer, ADamagedNeighbourLeavesItWorking) {
  test::WriteGeoidFile("east.ggf", "Valley east", {49, 9, 51, 11}, 47);
  const QString west = test::WriteGeoidFile("west.ggf", "Valley west", {49, 6, 51, 9}, 45);
  // The neighbour is first written whole and then cut to 80 bytes, so it exists but cannot serve
  // as a grid.
  test::WriteFile("GeoData/west.ggf", test::ReadFile(west).left(80));
  const auto record = WithGeoid("east.ggf");
  CProjectionTransformer transformer;
  ASSERT_EQ(transformer.Initialize(record), ResultCode::Ok);
  EXPECT_FALSE(transformer.Convert(Wgs84, {ToRadians(50), ToRadians(8), 0}, Grid));
  EXPECT_EQ(record.GetGeoidFileName(), "east.ggf");
  // After the failed move the eastern file still works: 400 less 47 gives 353.
  ExpectAt(transformer.Convert(Wgs84, kPlace, Grid), {kOnUtm.northing, kOnUtm.easting, 353});
}

TEST(ProjectionTransformer, AFailedSetUpForgetsTheFormerSystem) {
  auto withoutDatum = RecordsOf(Utm32());
  withoutDatum.GetZone()->SetDatum(nullptr);
  auto withoutShiftGrid = RecordsOf(Utm32());
  ASSERT_EQ(withoutShiftGrid.SetShiftGridFileName("missing.sgf"), ResultCode::Ok);

  // A missing geoid file still returns Ok from Initialize although no transformer results, so
  // callers have to ask HasTransformer or look at the error as well.
  const std::tuple<CMorwickProjectionRecord, ResultCode, ProjectionErrorKind> cases[] = {
      {WithGeoid("missing.ggf"), ResultCode::Ok, ProjectionErrorKind::GeoidFileMissing},
      {withoutDatum, ResultCode::Fail, ProjectionErrorKind::TransformerNotSetUp},
      {withoutShiftGrid, ResultCode::Fail, ProjectionErrorKind::BlockRefused},
  };
  for (const auto& [record, result, kind] : cases) {
    CProjectionTransformer transformer;
    // A working system comes first, so that a conversion succeeding after the second set-up would
    // reveal leftovers of it.
    ASSERT_EQ(transformer.Initialize(RecordsOf(Utm32())), ResultCode::Ok);
    EXPECT_EQ(transformer.Initialize(record), result);
    EXPECT_FALSE(transformer.HasTransformer());
    EXPECT_FALSE(transformer.Convert(Wgs84, kPlace, Grid));
    EXPECT_EQ(transformer.GetError().kind, kind);
  }
}

}  // namespace
}  // namespace corvane
