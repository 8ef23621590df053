/*
 * Stores a map projection in a job that holds points, changes it for another, and checks where
 * keyed-in, computed, linked and GNSS points end up. The expected grid positions come from
 * Regridded, which has transformers of its own, so the job's result is not compared with itself.
 * Where a grid point is to be converted, it goes in after the first projection and before the
 * second, since the conversion runs from the system in force to the next one. The other cases are
 * a job with no system before, points that cannot be converted, and a disk too full for the
 * change.
 */
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/projection_transformer.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_file_merge.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/builders/new_gps_point.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/gnss_records.h"
#include "rtk/records/output_data.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using components::CoordinateKind;
using geodesy::ToRadians;
using testing::Contains;
using testing::Not;

// Coordinates are in metres. Grid positions are held to this, and the ends of lines computed in a
// direction to three times as much.
constexpr double kMillimetre = 0.001;
constexpr TextId kChangedFromTo{6541};
constexpr TextId kPointReexpressed{6544};
constexpr TextId kPointNotReexpressed{6543};

// Differs from zone 32 in its names and its central meridian, 15 degrees instead of 9, so a shift
// between the two comes from the meridian. The zone name has to change too, as the job's notes
// quote the old and the new one.
CCvanProjectionRecord Utm33() {
  CCvanProjectionRecord job = test::Utm32();
  job.m_strRecordName = job.m_strZoneName = "Zone 33";
  job.m_dOriginLng = ToRadians(15);
  return job;
}

/// Where a system puts a grid position of another.
CLocation Regridded(const CCvanProjectionRecord& from, const CCvanProjectionRecord& to, const CLocation& grid) {
  // Each transformer is bound to one system. WGS 84 is the form both understand, so the position
  // leaves the old system through it and enters the next one from it.
  CProjectionTransformer old;
  CProjectionTransformer next;
  EXPECT_EQ(old.Initialize(test::RecordsOf(from)), ResultCode::Ok);
  EXPECT_EQ(next.Initialize(test::RecordsOf(to)), ResultCode::Ok);
  // Convert takes and gives northing before easting, while CLocation holds easting in x: the pair
  // is swapped on the way in and swapped back on return. The height is handed through from the
  // input.
  const auto wgs84 = old.Convert(CoordinateKind::Grid, {grid.y, grid.x, grid.z}, CoordinateKind::Wgs84).value();
  const auto moved = next.Convert(CoordinateKind::Wgs84, wgs84, CoordinateKind::Grid).value();
  return {moved.second, moved.first, grid.z};
}

class Reprojection : public testing::Test {
 protected:
  void Store(const CCvanProjectionRecord& system) {
    // The mode goes first, so the engine is already set to a map projection when the record is
    // stored.
    engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
    ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(system), {}));
  }

  // The azimuth counts from grid east towards north, so 0 runs along x. The height difference is
  // 0, which leaves the new point level with its source.
  void AddPointInDirection(const QString& name, const QString& from, double azimuth, double distance) {
    CNewPointInDirection data(job, name);
    data.m_sourcePoint = &job.Point(from);
    data.m_azimuth = azimuth;
    data.m_horizontalDistance = distance;
    data.m_vdElevation = 0;
    ASSERT_TRUE(JobPointStore(job).StorePoint(data));
  }

  // Declared ahead of the job and so destroyed after it: the surveyor is there from the job's
  // opening until its closing is done.
  test::Surveyor surveyor;
  JobBuilder job;
  // Refers into the setup that the job owns, so it must stay declared below the job, as members
  // are built in that order.
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
};

TEST_F(Reprojection, KeyedInPointsFollowTheNextZone) {
  Store(test::Utm32());
  const CLocation grid{570000, 5540000, 300};
  job.AddPoint("1", grid);
  const CLocation local{ToRadians(50.1), ToRadians(10.2), 350};
  ASSERT_TRUE(
      JobPointStore(job).StorePoint(CNewKeyinPoint(job, "2", {}, local, corvane::CoordinateKind::LocalGeodetic)));
  const CLocation wgs84{ToRadians(50.2), ToRadians(10.1), 360};
  job.AddGeodeticPoint("3", wgs84);
  // Copied while zone 32 is in force, to compare with what the converted point gives afterwards.
  const CLocation geodeticOfOne = job.Point("1").GetGeodeticPosition();

  Store(Utm33());
  EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt(Regridded(test::Utm32(), Utm33(), grid), kMillimetre));
  // The same place on the earth, now in the other zone.
  EXPECT_THAT(job.Point("1").GetGeodeticPosition(), IsAt(geodeticOfOne, 1e-10));
  // Points given by latitude and longitude must keep them. The tolerance of 1e-10 radians is about
  // 0.6 mm on the ground.
  EXPECT_THAT(job.Point("2").GetGeodeticPosition(), IsAt(local, 1e-10));
  EXPECT_THAT(job.Point("3").GetGeodeticPosition(), IsAt(wgs84, 1e-10));
  EXPECT_THAT(job.Notes(), Contains(FormatResourceStringValue(kChangedFromTo, QString("Zone 32"), QString("Zone 33"))));
  // Besides the summary for the job, each converted point has a note. Only its beginning is
  // compared, which leaves open what follows the point's name.
  EXPECT_TRUE(std::ranges::any_of(job.Notes(), [](const QString& note) {
    return note.startsWith(
        FormatResourceStringValue(kPointReexpressed, QString("Zone 32"), QString("Zone 33"), QString("1"), QString()));
  }));

  // Read from the file again, the converted position shows that it was stored and not merely
  // worked out in memory.
  job.Reopen();
  EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt(Regridded(test::Utm32(), Utm33(), grid), kMillimetre));
}

TEST_F(Reprojection, APointInADirectionKeepsItsPlaceOnTheEarth) {
  Store(test::Utm32());
  job.AddPoint("1", {570000, 5540000, 300});
  AddPointInDirection("2", "1", ToRadians(40), 250);
  const CLocation before = job.Point("2").GetGeodeticPosition();

  Store(Utm33());
  // Zone 33's grid is turned and scaled against zone 32's here, and the line with it.
  const CLocation after = job.Point("2").GetGeodeticPosition();
  // A geodetic CLocation has latitude in x and longitude in y. Here 2e-9 radians allow about 13 mm
  // in latitude, more than for a keyed-in point, because the end is computed again from its start,
  // azimuth and distance.
  EXPECT_NEAR(after.x, before.x, 2e-9);
  EXPECT_NEAR(after.y, before.y, 2e-9);
}

// The line's length and the place of its end are checked apart. With 80 ppm of change along 8 km,
// the mean factor differs from the one at the start by about 40 ppm, some 0.32 m over the line.
TEST_F(Reprojection, ALongLineInADirectionIsScaledAndTurnedWithBothItsEnds) {
  Store(test::Utm32());
  const CLocation start{570000, 5540000, 300};
  job.AddPoint("1", start);
  // 8 km east, 350 km west of zone 33's meridian: against zone 32 its scale falls by 80 ppm along the line.
  AddPointInDirection("2", "1", ToRadians(10), 8000);  // 10 degrees north of east
  // Taken before the change, so that the expected end is converted as a point in its own right and
  // not through the line.
  const CLocation end = job.Point("2").GetGridLocation();

  Store(Utm33());
  const CLocation startAfter = Regridded(test::Utm32(), Utm33(), start);
  const CLocation endAfter = Regridded(test::Utm32(), Utm33(), end);
  const auto length = [](const CLocation& a, const CLocation& b) { return std::hypot(b.x - a.x, b.y - a.y); };
  EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt(startAfter, kMillimetre));
  // The factor at the start alone makes the line 0.34 m too long.
  EXPECT_NEAR(length(job.Point("1").GetGridLocation(), job.Point("2").GetGridLocation()), length(startAfter, endAfter),
              3 * kMillimetre);
  // The turn of the grid at the start alone, without the line's curve against its chord, puts the end 36 mm aside.
  const CLocation endNow = job.Point("2").GetGridLocation();
  EXPECT_NEAR(std::hypot(endNow.x - endAfter.x, endNow.y - endAfter.y), 0, 3 * kMillimetre);
}

TEST_F(Reprojection, WithoutAProjectionBeforeNothingIsConverted) {
  const CLocation grid{2000, 3000, 100};
  job.AddPoint("1", grid);
  // Counted after the point is in, so that the comparison below sees just the notes that the store
  // adds.
  const int notes = static_cast<int>(job.Notes().size());
  Store(test::Utm32());
  EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt(grid, kMillimetre));
  // Only the store's own note: no summary of a readjust.
  EXPECT_THAT(job.Notes(), Not(Contains(FormatResourceStringValue(kChangedFromTo, QString(), QString("Zone 32")))));
  EXPECT_LE(static_cast<int>(job.Notes().size()), notes + 1);
}

TEST_F(Reprojection, LinkedReferencePointsArePlacedOnceTheJobHasACoordinateSystem) {
  // 50 N 10 E in UTM zone 32, from `proj -V`.
  constexpr double kNorthing = 5539109.8153;
  constexpr double kEasting = 571666.4475;
  job.StartJob("Other");
  // R1 and R2 are one place in plan, given once as grid and once as latitude and longitude. After
  // the store each must therefore show the values the other was given.
  job.AddPoint("R1", {kEasting, kNorthing, 300});
  job.AddGeodeticPoint("R2", {ToRadians(50), ToRadians(10), 400});
  job.StartJob("Test");
  ASSERT_TRUE(JobFileMerge(job, {.mode = ImportMode::Reference}).Merge(JobBuilder::PathOf("Other"), "Other"));
  ASSERT_TRUE(job.Point("R2").IsExternalReference());
  EXPECT_FALSE(job.Point("R2").HasHorizontal());
  EXPECT_FALSE(job.Point("R1").HasGeodeticPosition());

  Store(test::Utm32());
  const CPointRecord& geodetic = job.Point("R2");
  EXPECT_NEAR(geodetic.GetNorthing(), kNorthing, kMillimetre);
  EXPECT_NEAR(geodetic.GetEasting(), kEasting, kMillimetre);
  // The latitude that was given must come through untouched, hence 1e-12. R1's computed one below
  // gets 2e-10, about 1.3 mm.
  EXPECT_NEAR(geodetic.GetLatitude(), ToRadians(50), 1e-12) << "the given position stays";
  const CPointRecord& grid = job.Point("R1");
  ASSERT_TRUE(grid.HasGeodeticPosition());
  EXPECT_NEAR(grid.GetLatitude(), ToRadians(50), 2e-10);
  EXPECT_NEAR(grid.GetLongitude(), ToRadians(10), 2e-10);
  EXPECT_THAT(grid.GetGridLocation(), IsAt({kEasting, kNorthing, 300}, kMillimetre));
}

TEST_F(Reprojection, PointsThatCannotBeConvertedAreNotedAndOfferedOnce) {
  Store(test::Utm32());
  job.AddPoint("1", {570000, 5540000, 300});
  // Far outside the geoid of the new system.
  job.AddPoint("2", {570000, 7540000, 300});
  job.AddPoint("3", {571000, 7541000, 300});
  // The geoid covers 45 to 55 degrees north. Point 1 lies near 50 and can be converted; points 2
  // and 3, some 2000 km further north, cannot.
  test::WriteGeoidFile("middle.ggf", "Middle", {.south = 45, .west = 5, .north = 55, .east = 15}, 40);
  CMorwickProjectionRecord next = test::RecordsOf(Utm33());
  ASSERT_EQ(next.SetGeoid("Middle", "middle.ggf"), ResultCode::Ok);

  // Announced before the store, which raises it. Two points fail, yet one question is expected.
  surveyor.ExpectMessage(FormatResourceStringValue(kChangedFromTo, QString("Zone 32"), QString("Zone 33")),
                         DialogResult::No);
  // The store succeeds although two points could not be converted: their failure does not hold
  // back the new system.
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(next, {}));
  const QString failed =
      FormatResourceStringValue(kPointNotReexpressed, QString("Zone 32"), QString("Zone 33"), QString("2"), QString());
  EXPECT_TRUE(std::ranges::any_of(job.Notes(), [&](const QString& note) { return note.startsWith(failed); }));
  // The point that failed keeps its keyed-in grid coordinates.
  EXPECT_THAT(job.Point("2").GetGridLocation(), IsAt({570000, 7540000, 300}, kMillimetre));
  EXPECT_NE(job.Point("1").GetGridLocation().x, 570000);
}

TEST_F(Reprojection, AChangeThatTheDiskCannotTakeWholeLeavesTheJobInItsOldSystem) {
  Store(test::Utm32());
  job.AddPoint("1", {570000, 5540000, 300});
  job.AddPoint("2", {571000, 5541000, 300});
  const auto zone = [&] { return job.GetCurrentSetup().GetProjectionEngine().GetZoneName(); };
  // The size before any attempt serves twice, as the base of each disk limit and as the size the
  // file must return to.
  const std::int64_t size = GetJobFileStats(job).size;
  const std::size_t notes = job.Notes().size();
  // Room for nothing; for the first point's note and key-in; for both points but not the projection record.
  for (const std::int64_t room : {0, 300, 700}) {
    SCOPED_TRACE(room);
    {
      // The limit ends with this scope, so the checks that follow look at the job with the disk
      // free again.
      const test::FullDisk disk(size + room);
      EXPECT_FALSE(job.CoordinateSystem().StoreProjection(test::RecordsOf(Utm33()), {"Zone 33 chosen."}));
    }
    // An unchanged size shows that what was written before the disk ran out has been taken off
    // again.
    EXPECT_EQ(GetJobFileStats(job).size, size);
    EXPECT_EQ(zone(), "Zone 32");
    EXPECT_EQ(job.Notes().size(), notes);
    EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({570000, 5540000, 300}, kMillimetre));
  }
  job.Reopen();
  EXPECT_EQ(zone(), "Zone 32");
  EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({570000, 5540000, 300}, kMillimetre));
  EXPECT_THAT(job.Point("2").GetGridLocation(), IsAt({571000, 5541000, 300}, kMillimetre));

  // With room again the same change is made whole.
  Store(Utm33());
  EXPECT_EQ(zone(), "Zone 33");
  EXPECT_THAT(job.Point("2").GetGridLocation(),
              IsAt(Regridded(test::Utm32(), Utm33(), {571000, 5541000, 300}), kMillimetre));
}

TEST_F(Reprojection, ABaseOnItsOwnAutonomousPositionCountsAsFixedOnceCalibrated) {
  Store(test::Utm32());
  CNewGpsPoint base(job, "Base", "GNSS");
  auto measurement = std::make_shared<CRtkPositionOutputData>();
  measurement->m_position = {ToRadians(50), ToRadians(10), 400};
  measurement->m_solutionType = SolutionType::Autonomous;
  base.m_position = measurement;
  ASSERT_TRUE(JobPointStore(job).StoreGnssObservation(base));
  GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
  ASSERT_TRUE(gnss.SetGnssBaseReceiver({.name = "Base"}, {}) && gnss.SetGnssBaseAntenna({}, AntennaMeasureType::Raw) &&
              gnss.SetGnssBase("Base", {}, false));
  // Looks the record up afresh at each call, so no pointer is carried across the second store.
  const auto method = [&] {
    const auto positions = job.GetRecordIndex().FindAll<CSurveyFileRecordGpsObservationCoordinate>();
    return positions.empty() ? GnssSurveyMethod::None : positions.front()->m_SurveyMethod;
  };
  ASSERT_EQ(method(), GnssSurveyMethod::Autonomous);

  CCvanProjectionRecord calibrated = test::Utm32();
  // Zone 32 again, with an adjustment on top that shifts by 2 m north and 3 m west; rotation 0 and
  // scale 1 neither turn nor stretch anything.
  calibrated.m_wProjectionRecordType = CSurveyFileRecordProjection::kZoneBasedSite;
  calibrated.m_strRecordName = "Calibrated";
  calibrated.m_dHorizOriginNorth = 5'540'000;
  calibrated.m_dHorizOriginEast = 570'000;
  calibrated.m_dHorizTranslationNorth = 2;
  calibrated.m_dHorizTranslationEast = -3;
  calibrated.m_dHorizRotation = 0;
  calibrated.m_dHorizScale = 1;
  Store(calibrated);
  EXPECT_EQ(method(), GnssSurveyMethod::AutonomousBase);
}

}  // namespace
}  // namespace corvane
