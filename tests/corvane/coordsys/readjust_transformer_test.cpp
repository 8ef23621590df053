/*
 * Checks how points are carried from an old coordinate system into a new one. Setup compares the
 * two sets of records and sorts the horizontal and the vertical side into a case; points are then
 * added, and ReadjustPoints fills in their new values, factors and messages according to case,
 * kind and flags. Expected positions come from a separate CProjectionTransformer that goes through
 * WGS 84, or from plain arithmetic for a ground scale. Setup has to come before ReadjustPoints,
 * and the transformer owns the points while the tests keep references to them.
 */
#include "corvane/coordsys/calibration/readjust_transformer.h"

#include "framework/text/resource_strings.h"
#include "support/program/coordinate_systems.h"

namespace corvane {
namespace {

using components::CoordinateKind;
using geodesy::ToRadians;
using Point = CGeoCalcConvertPoint;
using Case = ReadjustCase;
using testing::ElementsAre;

// The messages on a point are compared with the text loaded under these ids, so rewording a
// resource does not break a test, while a different choice of message does.
constexpr TextId kCalibrationPointHeld{17014};
constexpr TextId kCalibrationHeldHorizontally{17068};
constexpr TextId kGroundScaleNote{17073};
constexpr TextId kNewSystemFailed{17076};
constexpr TextId kFromLocalGeodetic{17078};
constexpr TextId kFromGrid{17079};
constexpr TextId kToLocalGeodeticHorizontally{17197};
constexpr TextId kToGridHorizontally{17198};
constexpr TextId kGridHeldVertically{17210};
constexpr TextId kGridHeld{17087};
constexpr TextId kPointHeld{17088};

// Tolerance for grid coordinates and heights in metres. Latitudes and longitudes are in radians
// and use 1e-10 instead, which is about 0.6 mm on the ground.
constexpr double kMillimetre = 0.001;

// Takes over the record of zone 32 and replaces just the names and the central meridian, so the
// two systems share datum and heights and differ horizontally alone.
CCvanProjectionRecord Utm33() {
  CCvanProjectionRecord job = test::Utm32();
  job.m_strRecordName = job.m_strZoneName = "Zone 33";
  job.m_dOriginLng = ToRadians(15);
  return job;
}

/// A site on the zone with a ground scale about a project point, and no offsets or adjustments.
CCvanProjectionRecord WithGround(CCvanProjectionRecord job, double scale) {
  job.m_wProjectionRecordType = CSurveyFileRecordProjection::kZoneBasedSite;
  job.m_strRecordName = "Ground";
  job.m_dGroundProjectLat = ToRadians(50);
  job.m_dGroundProjectLng = ToRadians(10);
  job.m_dGroundProjectHeight = 0;
  job.m_dGroundScale = scale;
  // With both offsets zero the project point itself stays in place, and a distance from it is
  // simply multiplied by the scale.
  job.m_dGroundFalseNorthOffset = 0;
  job.m_dGroundFalseEastOffset = 0;
  return job;
}

/// A horizontal calibration on top of the zone.
CCvanProjectionRecord Calibrated(CCvanProjectionRecord job) {
  job.m_wProjectionRecordType = CSurveyFileRecordProjection::kZoneBasedSite;
  job.m_strRecordName = "Calibrated";
  // The test points lie within about a kilometre of this origin, so the translation of 2 and -3 m
  // outweighs the scale, which adds 1 cm at 500 m.
  job.m_dHorizOriginNorth = 5'540'000;
  job.m_dHorizOriginEast = 570'000;
  job.m_dHorizTranslationNorth = 2;
  job.m_dHorizTranslationEast = -3;
  job.m_dHorizRotation = 1e-4;
  job.m_dHorizScale = 1.00002;
  return job;
}

// Takes east before north, whereas Coordinates holds the northing first for a grid position;
// callers swap first and second. The point comes as a unique_ptr because AddPoint takes it over.
std::unique_ptr<Point> GridPoint(const QString& name, double east, double north, double elevation,
                                 ReadjustFlags flags = {}) {
  auto point = std::make_unique<Point>(CDbId{}, east, north, elevation, Point::kGrid, Point::kGrid, flags);
  point->m_strName = name;
  return point;
}

// Latitude and longitude are in radians, and the target kind is local geodetic too, so m_dNewX
// will hold a latitude.
std::unique_ptr<Point> LocalPoint(const QString& name, double latitude, double longitude, double height,
                                  ReadjustFlags flags = {}) {
  auto point = std::make_unique<Point>(CDbId{}, latitude, longitude, height, Point::kLocalGeodetic,
                                       Point::kLocalGeodetic, flags);
  point->m_strName = name;
  return point;
}

QString Text(TextId id) {
  return LoadResourceString(id);
}

/// Where a conversion through the system of the record puts a position.
Coordinates Through(const CCvanProjectionRecord& job, CoordinateKind from, const Coordinates& position,
                    CoordinateKind to) {
  // A transformer of its own keeps the expected value independent of the class under test.
  // EXPECT_EQ is used because the ASSERT macros need a function that returns void.
  CProjectionTransformer transformer;
  EXPECT_EQ(transformer.Initialize(test::RecordsOf(job)), ResultCode::Ok);
  return transformer.Convert(from, position, to).value();
}

class ReadjustTransformer : public testing::Test {
 protected:
  // Sets up both systems and asks for scale and convergence as well. Tests that call Setup
  // directly do without the factors.
  bool Between(const CCvanProjectionRecord& oldSystem, const CCvanProjectionRecord& newSystem) {
    const bool set = readjust.Setup(test::RecordsOf(oldSystem), test::RecordsOf(newSystem));
    readjust.SetComputeFactors(true);
    return set;
  }

  // The reference points into the transformer's own point and has to survive later additions,
  // since tests add several points before reading the first.
  Point& Add(std::unique_ptr<Point> point) { return readjust.AddPoint(std::move(point)); }

  CProjectionReadjustTransformer readjust;
};

TEST_F(ReadjustTransformer, TellsTheCasesOfTwoSystems) {
  struct Row {
    const char* description;
    CCvanProjectionRecord oldSystem;
    CCvanProjectionRecord newSystem;
    Case horizontal;
    Case vertical;
  };
  // The base system for most rows. A calibration that sets horizontal values alone still turns the
  // vertical case into AdjustmentOnly, while a new zone, datum or ground scale leaves the heights
  // unchanged.
  const CCvanProjectionRecord zone = test::Utm32OnBessel();
  for (const auto& row : {
           Row{"the same system", zone, zone, Case::Unchanged, Case::Unchanged},
           Row{"the next zone", test::Utm32(), Utm33(), Case::Changed, Case::Unchanged},
           Row{"another datum", test::Utm32(), zone, Case::Changed, Case::Unchanged},
           Row{"a calibration added", zone, Calibrated(zone), Case::AdjustmentOnly, Case::AdjustmentOnly},
           Row{"a ground scale added", zone, WithGround(zone, 1.0001), Case::GroundScale, Case::Unchanged},
       }) {
    SCOPED_TRACE(row.description);
    // The same transformer is set up again for each row, so Setup must replace what the row before
    // left behind.
    ASSERT_TRUE(Between(row.oldSystem, row.newSystem));
    EXPECT_EQ(readjust.GetHorizontalCase(), row.horizontal);
    EXPECT_EQ(readjust.GetVerticalCase(), row.vertical);
    EXPECT_EQ(readjust.IsGroundScaleOnly(), row.horizontal == Case::GroundScale);
  }

  // The loop ended on the ground scale row, so the systems are set up anew before the summaries
  // are read.
  ASSERT_TRUE(Between(test::Utm32(), Utm33()));
  EXPECT_EQ(readjust.GetHorizontalSummary(),
            FormatResourceStringValue(TextId{17160}, QString("Zone 32"), QString("Zone 33")));
  EXPECT_EQ(readjust.GetVerticalSummary(), Text(TextId{17171}));

  // Nothing on either side changes nothing, and with no new system there is nothing to readjust into.
  ASSERT_TRUE(readjust.Setup({}, {}));
  EXPECT_TRUE(readjust.IsUnchanged());
  Add(GridPoint("1", 500000, 5500000, 100));
  EXPECT_FALSE(readjust.ReadjustPoints());
}

TEST_F(ReadjustTransformer, AnUnchangedSystemMovesNothingAndNamesTheHeldPoints) {
  const CCvanProjectionRecord zone = test::Utm32OnBessel();
  ASSERT_TRUE(Between(zone, zone));
  const ReadjustRules flags = readjust.GetFlags();
  EXPECT_FALSE(flags.testFlag(ReadjustRule::HoldGridHorizontal));
  EXPECT_FALSE(flags.testFlag(ReadjustRule::HoldGridVertical));
  EXPECT_FALSE(readjust.HorizontalReadjustOn());
  EXPECT_FALSE(readjust.VerticalReadjustOn());

  // The three points differ in their flags, apart from lying 100 m from each other: the
  // calibration point and the one on the current layer get a note that they are held, the plain
  // one gets none.
  Point& calibration = Add(GridPoint("C", 570000, 5540000, 300, ReadjustFlag::Calibration));
  Point& layer = Add(GridPoint("L", 570100, 5540000, 300, ReadjustFlag::OnCurrentLayer));
  Point& plain = Add(GridPoint("P", 570200, 5540000, 300));
  // Having points is not enough to have work. ReadjustPoints nevertheless succeeds and adds the
  // notes.
  EXPECT_FALSE(readjust.HasWork());
  ASSERT_TRUE(readjust.ReadjustPoints());
  EXPECT_THAT(calibration.m_astrMessages, ElementsAre(Text(kCalibrationPointHeld)));
  EXPECT_THAT(layer.m_astrMessages, ElementsAre(Text(kPointHeld)));
  EXPECT_TRUE(plain.m_astrMessages.isEmpty());
  EXPECT_EQ(readjust.CountHorizontalChanges() + readjust.CountVerticalChanges(), 0);
}

TEST_F(ReadjustTransformer, CarriesPointsIntoTheNextZone) {
  ASSERT_TRUE(Between(test::Utm32(), Utm33()));
  const Coordinates grid{5540000, 570000, 300};
  // Second is the easting and first the northing, the reverse of the helper's order.
  Point& keyed = Add(GridPoint("1", grid.second, grid.first, grid.third));
  const Coordinates local{ToRadians(50.2), ToRadians(11.5), 410};
  Point& geodetic = Add(LocalPoint("2", local.first, local.second, local.third));
  EXPECT_TRUE(readjust.HasWork());
  ASSERT_TRUE(readjust.ReadjustPoints());

  const Coordinates wgs84 = Through(test::Utm32(), CoordinateKind::Grid, grid, CoordinateKind::Wgs84);
  // Both zones are on one datum, so the way through WGS 84 changes the projection and nothing
  // else.
  const Coordinates expected = Through(Utm33(), CoordinateKind::Wgs84, wgs84, CoordinateKind::Grid);
  EXPECT_NEAR(keyed.m_dNewX, expected.second, kMillimetre);
  EXPECT_NEAR(keyed.m_dNewY, expected.first, kMillimetre);
  // Zone 33's central meridian is six degrees east: the point lies far west of it, on a larger scale.
  EXPECT_LT(keyed.m_dNewX, 200000);
  // Heights are the same on both sides.
  EXPECT_FALSE(IsSet(keyed.m_dNewZ));
  // No new height was computed, so the result falls back to the stored 300.
  EXPECT_EQ(keyed.GetResultZ(), 300);
  EXPECT_TRUE(keyed.HorizontalChanged());
  EXPECT_FALSE(keyed.VerticalChanged());
  // The notes come in the order of the conversion: where the point came from, then what it was
  // turned into.
  EXPECT_THAT(keyed.m_astrMessages, ElementsAre(Text(kFromGrid), Text(kToGridHorizontally)));
  double ratio = 0;
  double rotation = 0;
  ASSERT_TRUE(keyed.GetScaleAndRotationChange(ratio, rotation));
  // At about 10 degrees east the point moves from 1 degree off the old meridian to 5 degrees off
  // the new one. The scale grows by roughly 1.0015 and the convergence turns by more than 4
  // degrees, well past both limits.
  EXPECT_GT(ratio, 1.0005);
  EXPECT_GT(std::abs(rotation), ToRadians(1));

  // On one datum the local position stays where it is.
  EXPECT_NEAR(geodetic.m_dNewX, local.first, 1e-10);
  EXPECT_NEAR(geodetic.m_dNewY, local.second, 1e-10);
  EXPECT_THAT(geodetic.m_astrMessages, ElementsAre(Text(kFromLocalGeodetic), Text(kToLocalGeodeticHorizontally)));
  // The geodetic point was converted as well but stayed within the limit for a change, so the grid
  // point alone is counted.
  EXPECT_EQ(readjust.CountHorizontalChanges(), 1);
}

TEST_F(ReadjustTransformer, ACalibrationChangeMovesOnlyGeodeticPoints) {
  const CCvanProjectionRecord zone = test::Utm32OnBessel();
  const CCvanProjectionRecord calibrated = Calibrated(zone);
  ASSERT_TRUE(Between(zone, calibrated));
  Point& grid = Add(GridPoint("1", 570000, 5540000, 300));
  // Carries both calibration flags. What happens to such a point depends on the vertical case too,
  // as the next test shows with the same flags.
  Point& control =
      Add(GridPoint("2", 570500, 5540500, 300, ReadjustFlag::Calibration | ReadjustFlag::CalibrationHorizontal));
  const Coordinates local{ToRadians(50), ToRadians(10), 300};
  Point& geodetic = Add(LocalPoint("3", local.first, local.second, local.third));
  const Coordinates wgs84{ToRadians(50.01), ToRadians(10.01), 350};
  // Measured in WGS 84 but wanted on the grid, so unlike the point before it, its result has to
  // pass through the new calibration.
  Point& measured = Add(std::make_unique<Point>(CDbId{}, wgs84.first, wgs84.second, wgs84.third, Point::kWgs84,
                                                Point::kGrid, ReadjustFlags{}));
  ASSERT_TRUE(readjust.ReadjustPoints());

  EXPECT_FALSE(grid.Changed());
  EXPECT_THAT(grid.m_astrMessages, ElementsAre(Text(kGridHeld), Text(kGridHeldVertically)));
  // With only adjustments changed on both sides the calibration point is held altogether.
  EXPECT_EQ(control.m_astrMessages.front(), Text(kCalibrationPointHeld));
  EXPECT_FALSE(control.Changed());
  // A point measured on the earth keeps its place there, and the calibration moves it on the grid.
  EXPECT_NEAR(geodetic.m_dNewX, local.first, 1e-10);
  EXPECT_FALSE(geodetic.HorizontalChanged());
  const Coordinates calibratedGrid = Through(calibrated, CoordinateKind::Wgs84, wgs84, CoordinateKind::Grid);
  EXPECT_NEAR(measured.m_dNewX, calibratedGrid.second, kMillimetre);
  EXPECT_NEAR(measured.m_dNewY, calibratedGrid.first, kMillimetre);
  const Coordinates zoneGrid = Through(zone, CoordinateKind::Wgs84, wgs84, CoordinateKind::Grid);
  // Guards the comparison above: the two systems lie more than a metre apart here, so agreeing to
  // a millimetre proves that the calibration was applied.
  EXPECT_GT(std::abs(calibratedGrid.first - zoneGrid.first), 1);
}

TEST_F(ReadjustTransformer, ACalibrationPointUsedHorizontallyKeepsItsPlaceWhenHeightsChangeToo) {
  // The vertical side changes with the geoid that the new system drops.
  CCvanProjectionRecord zone = test::Utm32OnBessel();
  test::WriteGeoidFile("flat.ggf", "Flat", {45, 5, 55, 15}, 40);
  CMorwickProjectionRecord withGeoid = test::RecordsOf(zone);
  ASSERT_EQ(withGeoid.SetGeoid("Flat", "flat.ggf"), ResultCode::Ok);
  // Calls Setup directly because Between takes plain projection records, which have no place for
  // the geoid set here.
  ASSERT_TRUE(readjust.Setup(withGeoid, test::RecordsOf(Calibrated(zone))));
  EXPECT_EQ(readjust.GetHorizontalCase(), Case::AdjustmentOnly);
  EXPECT_EQ(readjust.GetVerticalCase(), Case::Changed);
  Point& control =
      Add(GridPoint("2", 570500, 5540500, 300, ReadjustFlag::Calibration | ReadjustFlag::CalibrationHorizontal));
  ASSERT_TRUE(readjust.ReadjustPoints());
  // The horizontal case is AdjustmentOnly as before, but the vertical one is now Changed, so the
  // point is held horizontally instead of altogether and gets another message.
  EXPECT_EQ(control.m_astrMessages.front(), Text(kCalibrationHeldHorizontally));
  EXPECT_FALSE(control.HorizontalChanged());
}

TEST_F(ReadjustTransformer, AGroundScaleIsAppliedAboutTheGroundPoint) {
  const CCvanProjectionRecord zone = test::Utm32();
  ASSERT_TRUE(Between(zone, WithGround(zone, 1.0001)));
  ASSERT_TRUE(readjust.IsGroundScaleOnly());
  const auto ground = test::RecordsOf(WithGround(zone, 1.0001)).GetGroundParameters();
  ASSERT_TRUE(ground);
  // The project point on the grid is taken from the record, so the expected values are plain
  // offsets from it.
  const geodesy::GridPoint origin = ground->groundPoint;
  Point& point = Add(GridPoint("1", origin.easting - 500, origin.northing + 1000, 250));
  ASSERT_TRUE(readjust.ReadjustPoints());

  // 1000 m north of the ground point becomes 1000 * 1.0001 = 1000.1, and 500 m west becomes
  // 500.05.
  EXPECT_NEAR(point.m_dNewY, origin.northing + 1000.1, kMillimetre);
  EXPECT_NEAR(point.m_dNewX, origin.easting - 500.05, kMillimetre);
  // The factors describe the ground scale alone, from 1 to 1.0001 without rotation; the scale of
  // the projection at this point does not enter.
  EXPECT_EQ(point.m_dOldCombinedScale, 1);
  EXPECT_EQ(point.m_dNewCombinedScale, 1.0001);
  EXPECT_EQ(point.m_dOldConvergence, 0);
  EXPECT_EQ(point.m_dNewConvergence, 0);
  EXPECT_THAT(point.m_astrMessages, ElementsAre(Text(kGroundScaleNote)));

  // And back to the grid.
  CProjectionReadjustTransformer back;
  // The way back divides by the scale: the 1000.1 m computed above must return to 1000. Feeding in
  // the first result makes this a round trip.
  ASSERT_TRUE(back.Setup(test::RecordsOf(WithGround(zone, 1.0001)), test::RecordsOf(zone)));
  Point& ground_point = back.AddPoint(GridPoint("1", point.m_dNewX, point.m_dNewY, 250));
  ASSERT_TRUE(back.ReadjustPoints());
  EXPECT_NEAR(ground_point.m_dNewY, origin.northing + 1000, kMillimetre);
  EXPECT_NEAR(ground_point.m_dNewX, origin.easting - 500, kMillimetre);
}

TEST_F(ReadjustTransformer, TheOppositeEvaluationSwapsTheHeldGrid) {
  ASSERT_TRUE(Between(test::Utm32(), Utm33()));
  // Copied before Evaluate runs again, because the second evaluation replaces the rules on the
  // same setup.
  const ReadjustRules standard = readjust.GetFlags();
  ASSERT_TRUE(readjust.Evaluate(ReadjustEvaluation::Opposite));
  const ReadjustRules opposite = readjust.GetFlags();
  // Both sides have to flip. The test leaves open which evaluation holds the grid, so that choice
  // can change without breaking it.
  EXPECT_NE(standard.testFlag(ReadjustRule::HoldGridHorizontal), opposite.testFlag(ReadjustRule::HoldGridHorizontal));
  EXPECT_NE(standard.testFlag(ReadjustRule::HoldGridVertical), opposite.testFlag(ReadjustRule::HoldGridVertical));
}

TEST_F(ReadjustTransformer, APointWithoutAHeightIsReadjustedOnlyWhereItCanBe) {
  // Only the vertical side changes: the new system has a geoid.
  const CCvanProjectionRecord zone = test::Utm32();
  test::WriteGeoidFile("flat.ggf", "Flat", {45, 5, 55, 15}, 40);
  CMorwickProjectionRecord withGeoid = test::RecordsOf(zone);
  ASSERT_EQ(withGeoid.SetGeoid("Flat", "flat.ggf"), ResultCode::Ok);
  ASSERT_TRUE(readjust.Setup(test::RecordsOf(zone), withGeoid));
  ASSERT_EQ(readjust.GetHorizontalCase(), Case::Unchanged);
  ASSERT_EQ(readjust.GetVerticalCase(), Case::Changed);

  // Two points without a height, one on the grid and one geodetic, stand next to a geodetic point
  // that has one.
  Point& grid = Add(GridPoint("1", 570000, 5540000, kUnset));
  Point& geodetic = Add(LocalPoint("2", ToRadians(50), ToRadians(10), kUnset));
  Point& measured = Add(LocalPoint("3", ToRadians(50), ToRadians(10), 300));
  ASSERT_TRUE(readjust.ReadjustPoints());
  for (const Point* point : {&grid, &geodetic}) {
    // The point loses its vertical flag instead of failing. With the flag kept, the unset new
    // height would count as a change.
    EXPECT_FALSE(point->HasFlag(ReadjustFlag::VerticalReadjust));
    EXPECT_FALSE(point->m_bError);
    EXPECT_FALSE(point->Changed());
  }
  // A height above the ellipsoid is the same whatever the geoid.
  EXPECT_FALSE(measured.m_bError);
  // This point did go through the conversion: 300 came out as 300, so it is flagged as readjusted
  // and still not counted as changed.
  EXPECT_TRUE(measured.HasFlag(ReadjustFlag::VerticalReadjust));
  EXPECT_NEAR(measured.m_dNewZ, 300, kMillimetre);
  EXPECT_FALSE(measured.VerticalChanged());
}

TEST_F(ReadjustTransformer, OnePointThatFailsLeavesTheOthersConverted) {
  // The new system's geoid does not reach the north.
  test::WriteGeoidFile("middle.ggf", "Middle", {40, 0, 58, 20}, 40);
  CMorwickProjectionRecord withGeoid = test::RecordsOf(test::Utm32());
  ASSERT_EQ(withGeoid.SetGeoid("Middle", "middle.ggf"), ResultCode::Ok);
  ASSERT_TRUE(readjust.Setup(test::RecordsOf(Utm33()), withGeoid));
  // Good points stand before and after the failing one, so stopping at the first failure would
  // show.
  Point& good = Add(GridPoint("1", 570000, 5540000, 300));
  // Latitude 65 lies beyond the geoid's northern edge at 58, whereas the two grid points lie near
  // 50.
  Point& bad = Add(std::make_unique<Point>(CDbId{}, ToRadians(65), ToRadians(10), 300, Point::kWgs84, Point::kGrid,
                                           ReadjustFlags{}));
  Point& after = Add(GridPoint("3", 571000, 5541000, 300));
  // One failure makes the whole call return false, so a caller has to look at m_bError to learn
  // which points failed.
  EXPECT_FALSE(readjust.ReadjustPoints());
  EXPECT_TRUE(bad.m_bError);
  ASSERT_EQ(bad.m_astrMessages.size(), 1);
  // Compared by its beginning, which leaves room for details after the fixed text.
  EXPECT_TRUE(bad.m_astrMessages.front().startsWith(Text(kNewSystemFailed))) << bad.GetMessagesText().toStdString();
  // A failed point keeps no half-finished result, not even the horizontal part.
  EXPECT_FALSE(IsSet(bad.m_dNewX));
  EXPECT_TRUE(good.HorizontalChanged());
  EXPECT_TRUE(after.HorizontalChanged());
}

}  // namespace
}  // namespace corvane
