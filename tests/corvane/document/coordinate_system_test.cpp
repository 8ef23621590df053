/*
 * Checks how a job gets, keeps, changes and refuses its coordinate system. A projection record is
 * stored through the job's coordinate system, put in force in the projection engine and used to
 * convert points between grid and latitude, longitude and height. Reopening the job shows what its
 * file really carries, including when the geoid file is missing or damaged. Further tests bring a
 * system in from another job, a legacy file, a reference network or the choices for a new job.
 * Messages are announced to the surveyor before the step that raises them.
 */
#include <map>

#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/files/geodata_files.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/legacy_projection_block.h"
#include "corvane/coordsys/projection_transformer.h"
#include "corvane/document/coordinate_system_takeover.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_file_merge.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_screens.h"
#include "corvane/document/legacy_job_import.h"
#include "corvane/document/new_job_options.h"
#include "corvane/document/reference_file.h"
#include "corvane/document/selection_export.h"
#include "corvane/jobdata/selection.h"
#include "corvane/setup/current_setup.h"
#include "framework/files/legacy_job_file.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/job_records.h"
#include "platform/files/file.h"
#include "platform/files/paths.h"
#include "rtk/records/datum_messages.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using geodesy::ToRadians;
using testing::Contains;

// Metres on the grid; angles are compared to 1e-9 radian instead, which is about 6 mm on the
// ground.
constexpr double kMillimetre = 0.001;
/// 50 N 10 E in UTM zone 32, from `proj -V`.
constexpr double kNorthing = 5539109.8153;
// About 71.7 km east of the central meridian at 9 E, whose easting in UTM is 500000.
constexpr double kEasting = 571666.4475;
// The same separation over the whole grid, so an ellipsoid height of 400 gives an elevation of 353
// wherever the point lies within it.
constexpr float kSeparation = 47;
constexpr TextId kGeoidFileMissing{4718};
constexpr TextId kCannotBeUsed{4739};

// Gives each test a station job, the engine of its current setup and a level geoid in the geodata
// folder. No zone is in force until a test calls StoreZone, as several tests need a job without
// one.
class JobCoordinateSystem : public testing::Test {
 protected:
  JobCoordinateSystem() {
    // Runs after the members are built, so the job already exists when the geoid file appears. The
    // area from 45 to 55 N and 5 to 15 E holds the test position at 50 N 10 E.
    test::WriteGeoidFile("level.ggf", "Level", {.south = 45, .west = 5, .north = 55, .east = 15}, kSeparation);
  }

  /// UTM zone 32 with the level geoid.
  static CMorwickProjectionRecord ZoneWithGeoid() {
    CMorwickProjectionRecord record = test::RecordsOf(test::Utm32());
    // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that returns
    // void.
    EXPECT_EQ(record.SetGeoid("Level", "level.ggf"), ResultCode::Ok);
    return record;
  }

  // A failed ASSERT in here leaves only this helper, not the test that called it. The text given
  // with the record ends up among the job's notes.
  void StoreZone() {
    engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
    ASSERT_TRUE(job.CoordinateSystem().StoreProjection(ZoneWithGeoid(), {"From the test"}));
  }

  // Expects "G" to have been added by latitude and longitude and "N" by grid coordinates, both at
  // the same place. One proves the way onto the grid and the other the way back, each with the
  // geoid separation between 400 and 353.
  void ExpectPositionsOnTheZone() {
    const CPointRecord& geodetic = job.Point("G");
    EXPECT_NEAR(geodetic.GetGridLocation().y, kNorthing, kMillimetre);
    EXPECT_NEAR(geodetic.GetGridLocation().x, kEasting, kMillimetre);
    EXPECT_NEAR(geodetic.GetGridLocation().z, 400 - kSeparation, kMillimetre);
    const CPointRecord& grid = job.Point("N");
    ASSERT_TRUE(grid.HasGeodeticPosition());
    EXPECT_NEAR(grid.GetLatitude(), ToRadians(50), 1e-9);
    EXPECT_NEAR(grid.GetLongitude(), ToRadians(10), 1e-9);
    EXPECT_NEAR(grid.GetGeodeticHeight(), 400, kMillimetre);
  }

  // The order of these members matters: the engine reference is taken from the job, so the job
  // must be built first. The surveyor is built before the job and destroyed after it.
  test::Surveyor surveyor;
  StationJob job;
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
};

TEST_F(JobCoordinateSystem, PointsConvertBothWaysThroughTheZoneAlsoAfterReopening) {
  StoreZone();
  EXPECT_TRUE(engine.IsTransformerReady());
  job.AddGeodeticPoint("G", {ToRadians(50), ToRadians(10), 400});
  // Locations are given as easting, northing, elevation, the reverse of the latitude and longitude
  // order used for "G".
  job.AddPoint("N", {kEasting, kNorthing, 400 - kSeparation});
  ExpectPositionsOnTheZone();
  EXPECT_THAT(job.Notes(), Contains("From the test"));

  job.Reopen();
  EXPECT_TRUE(engine.HasMapProjection());
  EXPECT_EQ(engine.GetGeoidFileName(), "level.ggf");
  ExpectPositionsOnTheZone();
}

// A geoid grid cut short or whose area is turned about says so in one sentence before what the job is left with,
// where a stray blank stood between them; a GNSS point keeps its measured place, as the grid is mended elsewhere.
TEST_F(JobCoordinateSystem, AJobWhoseGeoidGridIsDamagedSaysSoAsItOpens) {
  StoreZone();
  job.AddGeodeticPoint("G", {ToRadians(50), ToRadians(10), 400});
  const QString grid = GetGeodataFolder() + "level.ggf";
  // Kept so that the intact grid can be put back, and so that both damaged copies start from the
  // same bytes.
  const QByteArray sound = test::ReadFile(grid);
  QByteArray southOfItsNorth = sound;
  constexpr qsizetype kSouthAt = 72;
  const double beyondTheNorth = 60;
  // Overwrites the eight bytes of the southern edge with 60, which lies beyond the northern edge
  // of 55. The file keeps its length, so only the values can give the damage away, unlike the copy
  // that is four bytes short.
  southOfItsNorth.replace(kSouthAt, sizeof beyondTheNorth,
                          QByteArray::fromRawData(reinterpret_cast<const char*>(&beyondTheNorth), 8));
  for (const QByteArray& damaged : {sound.chopped(4), southOfItsNorth}) {
    ASSERT_TRUE(platform::ReplaceFile(grid, damaged));
    surveyor.ExpectMessage(
        "The coordinate system holds a value that is not possible, or needs a file that is not in the geodata folder. "
        "The coordinate system could not be set up, so the job has none for now.");
    job.Reopen();
    EXPECT_FALSE(engine.IsTransformerReady());
    // The measured height does not depend on the geoid and must survive the failed setup.
    EXPECT_NEAR(job.Point("G").GetGeodeticHeight(), 400, kMillimetre);
  }
  ASSERT_TRUE(platform::ReplaceFile(grid, sound));
  job.Reopen();
  EXPECT_NEAR(job.Point("G").GetGridLocation().y, kNorthing, kMillimetre);
  EXPECT_NEAR(job.Point("G").GetGridLocation().z, 400 - kSeparation, kMillimetre);

  // A grid of other separations in its place moves the elevation, which is told as the grid's doing, where it was
  // put down to damage to the job file alone.
  test::WriteGeoidFile("level.ggf", "Level", {.south = 45, .west = 5, .north = 55, .east = 15}, kSeparation + 5);
  surveyor.ExpectMessage("or a grid file of its coordinate system, such as its geoid, that changed since: G.");
  job.Reopen();
  EXPECT_NEAR(job.Point("G").GetGridLocation().z, 400 - kSeparation - 5, kMillimetre);
}

TEST_F(JobCoordinateSystem, GivesTheProjectionsFactorsAtAPointOfEitherKind) {
  // UTM has 0.9996 on its central meridian, and the distance of about 72 km from it adds some
  // 0.00006.
  constexpr double kScale = 0.99966308;        // `proj -V`
  // Close to the one degree from the central meridian times the sine of 50 degrees, 0.766.
  constexpr double kConvergence = 0.76607685;  // degrees
  job.AddPoint("N", {kEasting, kNorthing, 400 - kSeparation});
  // With no system in force the factor has no value, and the surveyor is told so.
  surveyor.ExpectMessage(TextId{1153});
  EXPECT_FALSE(engine.GetPointGridScaleFactor(job.Point("N"), false));

  // Another system answers without being in force.
  CProjectionTransformer other;
  // A transformer handed in with the call is used in place of the job's own, which is still not
  // set up here.
  ASSERT_EQ(other.Initialize(ZoneWithGeoid()), ResultCode::Ok);
  EXPECT_NEAR(engine.GetPointGridScaleFactor(job.Point("N"), false, &other).value(), kScale, 1e-8);

  StoreZone();
  job.AddGeodeticPoint("G", {ToRadians(50), ToRadians(10), 400});
  // "G" came with latitude and longitude and "N" with grid coordinates, and both must give the
  // same factors.
  for (const char* name : {"G", "N"}) {
    const CPointRecord& point = job.Point(name);
    const auto factors = engine.GetPointGridScaleAndConvergence(point, false).value();
    EXPECT_NEAR(factors.scale, kScale, 1e-8) << name;
    // A hundredth of an arc second, written in degrees.
    EXPECT_NEAR(geodesy::ToDegrees(factors.convergence), kConvergence, 0.01 / 3600) << name;
    EXPECT_NEAR(geodesy::ToDegrees(engine.GetPointConvergence(point, false).value()), kConvergence, 0.01 / 3600);
    // A height given with the call replaces the point's own: at 0 nothing is reduced and the
    // factor is 1. With kUnset the point's height is taken, and 400 above the ellipsoid makes the
    // factor slightly smaller than 1.
    EXPECT_NEAR(engine.GetPointElevationFactor(point, 0, false).value(), 1, 1e-12);
    const double elevation = engine.GetPointElevationFactor(point, kUnset, false).value();
    EXPECT_LT(elevation, 1);
    // The combined factor is the product of the grid scale and the elevation factor at the point's
    // own height.
    EXPECT_NEAR(engine.GetPointCombinedScaleFactor(point, false).value(), kScale * elevation, 1e-9);
  }
  const auto inverse = engine.ComputeInverseBetweenPoints(job.Point("G"), job.Point("N")).value();
  // Both points are the same place, reached from opposite sides, so next to nothing may remain
  // between them.
  EXPECT_LT(inverse.slopeDistance, kMillimetre);

  // The system stays stored, but in this mode the engine gives no inverse between the points.
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::Localization));
  EXPECT_FALSE(engine.ComputeInverseBetweenPoints(job.Point("G"), job.Point("N")));
}

TEST_F(JobCoordinateSystem, AProjectionThatLostItsRecordWritesANewOne) {
  StoreZone();
  // True means that the engine's record was already there. False, further down, means that one had
  // to be written, not that writing it failed.
  EXPECT_TRUE(job.CoordinateSystem().EnsureProjectionRecord());
  const std::size_t before = job.GetRecordIndex().FindAll<CSurveyFileRecordProjection>().size();
  // Only the id is cleared; the engine still holds the projection and can write the new record
  // from it.
  engine.SetRecordId({});
  EXPECT_FALSE(job.CoordinateSystem().EnsureProjectionRecord());
  const auto after = job.GetRecordIndex().FindAll<CSurveyFileRecordProjection>();
  ASSERT_EQ(after.size(), before + 1);
  EXPECT_EQ(after.back()->m_zoneName, "Zone 32");
  EXPECT_EQ(engine.GetRecordId(), after.back()->GetId());
}

// A job written before coordinate systems were kept takes the projection's defaults as its own record when it is
// opened, once: the next opening finds that record and writes no other.
TEST_F(JobCoordinateSystem, AJobWithoutAProjectionRecordIsGivenTheDefaultsOnce) {
  // The file is made directly, with a note and nothing else, because a job started by the program
  // would already have a projection record.
  const QString path = JobBuilder::PathOf("Older");
  {
    CSurveyFile file;
    ASSERT_TRUE(file.Create(path));
    CSurveyFileRecordNote note(NoteType::Program, CDbId(), "Before coordinate systems");
    ASSERT_TRUE(file.WriteRecord(note) && file.Close());
  }
  // Set to something other than the default, so that the mode found after opening must come from
  // the record given to the job and not from what the engine held before.
  engine.SetVerticalMode(static_cast<int>(VerticalProjectionMode::EllipsoidHeights));
  // Asks the index anew at each call, since the records are replaced when a job is opened.
  const auto projections = [&] { return job.GetRecordIndex().FindAll<CSurveyFileRecordProjection>(); };

  ASSERT_TRUE(JobLifeCycle(job).OpenJob(path));
  ASSERT_EQ(projections().size(), 1);
  const CDbId given = projections().front()->GetId();
  EXPECT_EQ(projections().front()->m_verticalProjectionMode, VerticalProjectionMode::GeoidOrCalibration);
  EXPECT_EQ(engine.GetRecordId(), given);
  EXPECT_EQ(engine.GetVerticalMode(), static_cast<int>(VerticalProjectionMode::GeoidOrCalibration));

  // The first opening could have added the record in memory only. The same id after a second
  // opening shows that it reached the file.
  job.Reopen();
  ASSERT_EQ(projections().size(), 1) << "the defaults were not kept in the file, or were written again";
  EXPECT_EQ(projections().front()->GetId(), given);
  EXPECT_TRUE(job.Notes().contains("Before coordinate systems"));
}

TEST_F(JobCoordinateSystem, ACalibrationStartsAtOnceOnlyFromAMeasuredPosition) {
  job.AddPoint("A", {1000, 2000, 10});
  EXPECT_EQ(engine.GetCalibrationStartHint(), 2);
  job.AddPoint("B", {1100, 2000, 10});
  EXPECT_EQ(engine.GetCalibrationStartHint(), 2);
  EXPECT_EQ(engine.CountCalibrationPoints().points, 0);
  StoreZone();
  // No point was added since the hint was 2: the zone alone brings it to 1.
  EXPECT_EQ(engine.GetCalibrationStartHint(), 1);
  EXPECT_EQ(engine.GetVerticalHint(), 1);
}

TEST_F(JobCoordinateSystem, TheNewestProjectionRecordIsInForce) {
  StoreZone();
  CMorwickProjectionRecord bessel = test::RecordsOf(test::Utm32OnBessel());
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(bessel, {}));
  // One record was in the job from its start, and each of the two stores added another. Older ones
  // stay, and the last one counts.
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordProjection>().size(), 3);
  job.Reopen();
  EXPECT_EQ(engine.GetDatumName(), "Potsdam");
  // The newer record names no geoid, and the one of the record before it is not carried over.
  EXPECT_FALSE(engine.HasGeoid());
}

TEST_F(JobCoordinateSystem, TheGridOrientationIsANewProjectionRecordUnlessTheSystemHasItsOwn) {
  // Counts anew at each call, as the test compares the number before and after each step.
  const auto records = [&] { return job.GetRecordIndex().FindAll<CSurveyFileRecordProjection>().size(); };
  const std::size_t before = records();
  ASSERT_TRUE(
      job.CoordinateSystem().SetProjectionOptions(/*southAzimuth=*/true, /*southGrid=*/true, /*westGrid=*/true));
  EXPECT_EQ(records(), before + 1);
  // The azimuth mode alone changes no grid, and is not written.
  ASSERT_TRUE(job.CoordinateSystem().SetAzimuthMode(0));
  EXPECT_FALSE(job.GetGridOrientation().southAzimuth);
  EXPECT_TRUE(job.GetGridOrientation().growsSouth && job.GetGridOrientation().growsWest);
  job.Reopen();
  EXPECT_TRUE(job.GetGridOrientation().southAzimuth);
  EXPECT_TRUE(job.GetGridOrientation().growsSouth && job.GetGridOrientation().growsWest);

  // A zone of the database runs north and east.
  surveyor.ExpectMessage("The directions of the grid and of azimuths now follow the coordinate system");
  StoreZone();
  const std::size_t withZone = records();
  // With a zone in force the directions belong to it. The refusal comes with an error kind to ask
  // for, writes no record and leaves the orientation as the zone has it.
  EXPECT_FALSE(job.CoordinateSystem().StoreProjectionOptions(false, true, true));
  EXPECT_EQ(engine.GetError().kind, ProjectionErrorKind::OrientationConflict);
  EXPECT_FALSE(job.CoordinateSystem().SetAzimuthMode(1));
  EXPECT_EQ(records(), withZone);
  EXPECT_FALSE(job.GetGridOrientation().growsSouth);
}

TEST_F(JobCoordinateSystem, AJobWhoseGeoidIsMissingIsOpenedWithoutAndKeepsItsRecord) {
  StoreZone();
  job.AddPoint("N", {kEasting, kNorthing, 400 - kSeparation});
  const auto records = job.GetRecordIndex().FindAll<CSurveyFileRecordProjection>();
  // The file goes while the job is open, so its absence is noticed only at the next opening.
  ASSERT_TRUE(RemoveFile(GetGeodataFolder() + "level.ggf"));

  // Two messages are due, first the missing file and then what it means for the job.
  surveyor.ExpectMessage(kGeoidFileMissing);
  surveyor.ExpectMessage(LoadResourceString(kCannotBeUsed));
  job.Reopen();
  EXPECT_FALSE(engine.HasProjection());
  EXPECT_FALSE(job.Point("N").HasGeodeticPosition());
  // Neither a record without a projection nor another message, also at a further recalculation.
  job.ReduceAllRecords();
  const auto after = job.GetRecordIndex().FindAll<CSurveyFileRecordProjection>();
  ASSERT_EQ(after.size(), records.size());
  // The record still names its zone and geoid, so the system can return with the file.
  EXPECT_EQ(after.back()->m_geoidName, "Level");
  EXPECT_EQ(after.back()->m_zoneType, ZoneType::TransverseMercator);
}

// A job opened where its geoid's file is missing is worked out without its coordinate system, as the surveyor is
// told: its points stand elsewhere or nowhere for that alone, and are not named as damage to the job file, there or
// once the file is back.
TEST_F(JobCoordinateSystem, AJobWhoseGeoidIsMissingNamesNoPointAsMovedThereOrOnceItIsBack) {
  StoreZone();
  job.AddPoint("N", {kEasting, kNorthing, 400 - kSeparation});
  job.AddGeodeticPoint("G", {ToRadians(50), ToRadians(10), 400});
  ASSERT_TRUE(RemoveFile(GetGeodataFolder() + "level.ggf"));

  surveyor.ExpectMessage(kGeoidFileMissing);
  surveyor.ExpectMessage(LoadResourceString(kCannotBeUsed));
  job.Reopen();
  // "G" has only its latitude, longitude and height, so without a projection it has no place on
  // the grid at all.
  EXPECT_FALSE(job.Point("G").HasHorizontal());

  test::WriteGeoidFile("level.ggf", "Level", {.south = 45, .west = 5, .north = 55, .east = 15}, kSeparation);
  // No message is announced for this opening, so one that named "G" or "N" as moved would be
  // unexpected.
  job.Reopen();
  ExpectPositionsOnTheZone();
}

// An opening without the geoid's file works the shots out without the projection's scale, and keeps the positions
// that the job stored with it: once the file is back, every point stands where the job with its geoid puts it, and
// none is named as moved by damage to the job file.
TEST_F(JobCoordinateSystem, AJobOpenedOnceWithoutItsGeoidStandsWhereItsGeoidPutsItOnceItIsBack) {
  StoreZone();
  // Makes the scale follow the projection, so the place of the shot depends on the system being in
  // force. Without this the shot would not show whether the system was missing.
  ASSERT_TRUE(job.CoordinateSystem().SetScaleFactor(ScaleMode::Projection, kUnset, ToRadians(50), ToRadians(10), 400,
                                                    /*scaleFlag=*/true));
  job.AddPoint("N", {kEasting, kNorthing, 400 - kSeparation});
  job.AddPoint("B", {kEasting, kNorthing + 800, 400 - kSeparation});
  job.AddGeodeticPoint("G", {ToRadians(50.001), ToRadians(10.002), 410});
  // The station is set on "N" with "B", 800 to the north, as its backsight. "S" is then known only
  // through the shot, unlike the other three points, which are stored with positions of their own.
  job.Occupy("N", "B");
  job.Shoot("S", {kEasting + 600, kNorthing + 500, 360});
  // The positions while the geoid is present are the standard for every later opening. They are
  // copied out, as the job is worked out again each time.
  std::map<QString, CLocation> withGeoid;
  for (const char* name : {"N", "B", "G", "S"}) withGeoid[name] = job.Point(name).GetGridLocation();
  const auto expectWhereTheGeoidPutsThem = [&](const char* when) {
    for (const auto& [name, position] : withGeoid) {
      const CLocation now = job.Point(name).GetGridLocation();
      EXPECT_NEAR(now.y, position.y, kMillimetre) << qPrintable(name) << when;
      EXPECT_NEAR(now.x, position.x, kMillimetre) << qPrintable(name) << when;
      EXPECT_NEAR(now.z, position.z, kMillimetre) << qPrintable(name) << when;
    }
  };

  ASSERT_TRUE(RemoveFile(GetGeodataFolder() + "level.ggf"));
  surveyor.ExpectMessage(kGeoidFileMissing);
  surveyor.ExpectMessage(LoadResourceString(kCannotBeUsed));
  job.Reopen();
  // Guards the test itself: if the shot did not move without the projection, the checks below
  // would prove nothing. A scale near 0.99966 is worth about 17 cm over the 500 of northing, far
  // above the 1 cm asked for.
  ASSERT_GT(std::abs(job.Point("S").GetGridLocation().y - withGeoid["S"].y), 10 * kMillimetre)
      << "the shot is worked out with the projection's scale also without it";

  test::WriteGeoidFile("level.ggf", "Level", {.south = 45, .west = 5, .north = 55, .east = 15}, kSeparation);
  job.Reopen();
  expectWhereTheGeoidPutsThem(" once the geoid is back");
  // A second opening shows that the first one left nothing in the file that would move the points
  // later.
  job.Reopen();
  expectWhereTheGeoidPutsThem(" reopened");
}

TEST_F(JobCoordinateSystem, ARecordThatTheProjectionRefusesChangesNothing) {
  StoreZone();
  const std::size_t before = job.GetRecordIndex().GetCount();
  CMorwickProjectionRecord record = ZoneWithGeoid();
  // The record accepts the name of a geoid without looking for its file; the refusal comes only
  // when the projection is to use it.
  ASSERT_EQ(record.SetGeoid("Nowhere", "nowhere.ggf"), ResultCode::Ok);
  surveyor.ExpectMessage(TextId{3615}, DialogResult::Cancel);
  surveyor.ExpectMessage(TextId{17091});
  EXPECT_FALSE(job.CoordinateSystem().StoreProjection(record, {"Not stored"}));
  // Neither the record nor its note "Not stored" may be written, so the count covers all records
  // and not just projections.
  EXPECT_EQ(job.GetRecordIndex().GetCount(), before);
  EXPECT_TRUE(engine.IsTransformerReady()) << engine.GetErrorText().toStdString() << engine.HasRecord();
  // The engine must go back to the system it had, with its geoid, after trying the refused one.
  EXPECT_EQ(engine.GetGeoidName(), "Level");
}

// A job on another datum is merged only once the surveyor has been told: its grid points come as they are, and its
// measured positions keep their latitude and longitude, on this job's grid.
TEST_F(JobCoordinateSystem, AJobOnAnotherSystemIsMergedOnlyAfterAWarning) {
  StoreZone();
  job.AddGeodeticPoint("G", {ToRadians(50), ToRadians(10), 400});
  job.AddPoint("N", {kEasting, kNorthing, 400 - kSeparation});
  // The path must be taken before StartJob, which makes another file the open job.
  const QString otherPath = job.GetJobFilePath();
  job.StartJob("Second");
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32OnBessel()), {}));
  job.AddPoint("1", {500000, 5500000, 10});
  // The bytes of the whole file are kept, so that a cancelled merge can be shown to have written
  // nothing at all.
  const QByteArray before = test::ReadFile(job.GetJobFilePath());

  // Cancel ends the merge before anything is taken over; the same warning answered with Ok lets it
  // run.
  surveyor.ExpectMessage(TextId{4260}, DialogResult::Cancel);
  EXPECT_FALSE(
      JobFileMerge(job, {.mode = ImportMode::Merge, .offerSystem = true, .report = true}).Merge(otherPath, otherPath));
  EXPECT_EQ(test::ReadFile(job.GetJobFilePath()), before);
  EXPECT_EQ(job.PointNames(), "1");

  surveyor.ExpectMessage(TextId{4260}, DialogResult::Ok);
  ASSERT_TRUE(
      JobFileMerge(job, {.mode = ImportMode::Merge, .offerSystem = true, .report = true}).Merge(otherPath, otherPath));
  job.Reopen();
  EXPECT_EQ(engine.GetDatumName(), "Potsdam");
  // Grid coordinates are taken as numbers and not converted, although the two jobs differ in
  // datum.
  EXPECT_THAT(job.Point("N").GetGridLocation(), IsAt({kEasting, kNorthing, 400 - kSeparation}));
  const CPointRecord& geodetic = job.Point("G");
  ASSERT_TRUE(geodetic.HasGeodeticPosition());
  EXPECT_NEAR(geodetic.GetLatitude(), ToRadians(50), 1e-9);
  EXPECT_NEAR(geodetic.GetLongitude(), ToRadians(10), 1e-9);
  // On the old datum the same place lies some hundred metres off.
  EXPECT_GT(std::hypot(geodetic.GetGridLocation().x - kEasting, geodetic.GetGridLocation().y - kNorthing), 50);
}

TEST_F(JobCoordinateSystem, AnotherJobsSystemIsOfferedToAJobWithoutOne) {
  StoreZone();
  // A copy and not a pointer, because the record belongs to the job that StartJob closes in the
  // next steps.
  const CSurveyFileRecordProjection other = *job.GetRecordIndex().FindAll<CSurveyFileRecordProjection>().back();
  const QString otherPath = job.GetJobFilePath();
  job.StartJob("Second");
  ASSERT_FALSE(engine.HasProjection());

  // Without a record the call fails, while an empty record is a job without a system: nothing to
  // take over, so it succeeds with no question.
  EXPECT_FALSE(CoordinateSystemTakeover(job).FromJobFile(otherPath, nullptr, false, true, false));
  CSurveyFileRecordProjection none;
  EXPECT_TRUE(CoordinateSystemTakeover(job).FromJobFile(otherPath, &none, false, true, false));

  surveyor.ExpectMessage(TextId{4257}, DialogResult::No);
  // Declining the offer is an answer and not a failure, so the result is still true. Only the
  // cancelled warning further down returns false and stops the caller.
  EXPECT_TRUE(CoordinateSystemTakeover(job).FromJobFile(otherPath, &other, false, true, false));
  EXPECT_FALSE(engine.HasProjection());

  surveyor.ExpectMessage("The control file has a coordinate system", DialogResult::Yes);
  // The first flag makes the question speak of the control file. The last one, used below, is for
  // a reference file, whose system is compared with the job's but not taken.
  EXPECT_TRUE(CoordinateSystemTakeover(job).FromJobFile(otherPath, &other, true, true, false));
  EXPECT_TRUE(engine.IsTransformerReady());
  EXPECT_EQ(engine.GetGeoidName(), "Level");
  EXPECT_THAT(job.Notes(), Contains("Coordinate system taken over from the job " + GetFileNameFromPath(otherPath)));

  // The same system needs no word; another one is only warned of.
  EXPECT_TRUE(CoordinateSystemTakeover(job).FromJobFile(otherPath, &other, false, true, true));
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32OnBessel()), {}));
  surveyor.ExpectMessage("The coordinate system of the reference file differs", DialogResult::Cancel);
  EXPECT_FALSE(CoordinateSystemTakeover(job).FromJobFile(otherPath, &other, false, true, true));
  // A warning never changes the job's own system, whatever the other file holds.
  EXPECT_EQ(engine.GetDatumName(), "Potsdam");
}

TEST_F(JobCoordinateSystem, ALegacyJobCarriesTheSystemToAJobWithoutOne) {
  StoreZone();
  const QString legacy = GetProgramFolder() + "old.job";
  // The file is written while the zone is in force, so it carries the system of the first job into
  // the new one.
  ASSERT_TRUE(SelectionExport(job).ToLegacyJob(legacy, CSelection()));
  job.StartJob("Second");
  ASSERT_FALSE(engine.HasProjection());

  surveyor.ExpectMessage("The imported job has a coordinate system", DialogResult::No);
  // The import itself succeeds although the surveyor declined the system.
  ASSERT_TRUE(LegacyJobImport(job).Import(legacy, true, legacy));
  EXPECT_FALSE(engine.HasProjection());

  // A new job from it takes the system without a question.
  ASSERT_TRUE(LegacyJobImport(job).StartNewJob(legacy, /*fullCheck=*/true, /*takeOver=*/false, legacy));
  EXPECT_TRUE(engine.IsTransformerReady());
  EXPECT_EQ(engine.GetZoneName(), "Zone 32");
  EXPECT_EQ(engine.GetGeoidName(), "Level");
  EXPECT_THAT(job.Notes(), Contains("Coordinate system taken over from the legacy job old.job"));
  // Points added now must convert as in the first job, which shows that zone, datum and geoid all
  // survived the legacy format.
  job.AddGeodeticPoint("G", {ToRadians(50), ToRadians(10), 400});
  job.AddPoint("N", {kEasting, kNorthing, 400 - kSeparation});
  ExpectPositionsOnTheZone();

  // The same system again passes; another is warned of, and the surveyor may stop.
  ASSERT_TRUE(JobReferenceFile(job).LinkReferenceFile(legacy, /*quiet=*/false, /*checkSystem=*/true));
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32OnBessel()), {}));
  surveyor.ExpectMessage("The coordinate system of the control file differs", DialogResult::Cancel);
  // Cancelling the warning stops the start of the job. With Ok, as for the reference file next,
  // the file is linked although the systems differ, and the job keeps its own.
  EXPECT_FALSE(LegacyJobImport(job).StartNewJob(legacy, /*fullCheck=*/false, /*takeOver=*/false, legacy));
  surveyor.ExpectMessage("The coordinate system of the reference file differs", DialogResult::Ok);
  EXPECT_TRUE(JobReferenceFile(job).LinkReferenceFile(legacy, /*quiet=*/false, /*checkSystem=*/true));
  EXPECT_EQ(engine.GetDatumName(), "Potsdam");
}

/// Starts the job "New" with the control file's data, as the new-job wizard hands them over.
bool StartNewJobFrom(CCorvaneDoc& job, const QString& control) {
  // Stands in for the wizard: it returns the prepared options at once, so NewJob runs without a
  // screen.
  struct NewJobScreens : JobScreens {
    std::optional<NewJobOptions> AskForNewJob() override { return options; }
    std::optional<NewJobOptions> options;
  } screens;
  screens.options = NewJobOptions{
      .jobPath = JobBuilder::PathOf("New"), .controlFileUse = ControlFileUse::Import, .controlFile = control};
  job.SetScreens(&screens);
  // The result is held back until the screens are detached. They live on this stack frame, and the
  // job would otherwise keep a pointer to an object that is gone.
  const bool started = JobLifeCycle(job).NewJob();
  job.SetScreens(nullptr);
  return started;
}

TEST_F(JobCoordinateSystem, ANewJobTakesTheSystemOfItsLegacyControlFileWithoutAQuestion) {
  StoreZone();
  // Here the legacy file lies in the folder of the new job itself.
  const QString legacy = GetFolderFromPath(JobBuilder::PathOf("New")) + "old.job";
  ASSERT_TRUE(SelectionExport(job).ToLegacyJob(legacy, CSelection()));
  // No message is announced beforehand, so a question about the coordinate system would show up as
  // unexpected.
  ASSERT_TRUE(StartNewJobFrom(job, legacy));

  EXPECT_EQ(job.GetJobFilePath(), JobBuilder::PathOf("New"));
  EXPECT_TRUE(engine.IsTransformerReady());
  EXPECT_EQ(engine.GetZoneName(), "Zone 32");
  EXPECT_THAT(job.Notes(), Contains("Coordinate system taken over from the legacy job old.job"));
}

// The surveyor chose in the new-job wizard to take the control file's coordinate system, so a job file of this
// program is not asked about again.
TEST_F(JobCoordinateSystem, ANewJobTakesTheSystemOfItsJobControlFileWithoutAQuestion) {
  StoreZone();
  job.AddPoint("CP1", {5000, 2000, 100});
  // The control file is the very job that is open, so NewJob has to leave it and then read it as a
  // source.
  ASSERT_TRUE(StartNewJobFrom(job, job.GetJobFilePath()));

  EXPECT_EQ(job.GetJobFilePath(), JobBuilder::PathOf("New"));
  EXPECT_EQ(engine.GetZoneName(), "Zone 32");
  // The points come along with the system, as the control file was chosen for import.
  EXPECT_TRUE(job.GetPointDatabase().FindPointByName("CP1"));
}

TEST_F(JobCoordinateSystem, ALegacySystemThatCannotBeUsedLeavesTheJobWithoutOneAndANote) {
  CCvanProjectionRecord broken = test::Utm32();
  broken.m_wHvnProjectionH = HorizontalProjectionMode::MapProjection;
  broken.m_wProjectionRecordType = static_cast<std::uint16_t>(ZoneType::TransverseMercator);
  // A grid that increases to the south and the east.
  broken.m_bSouthGrid = true;
  // The block must have its full size before the record is written into it. The job file then
  // holds this block and no points.
  QByteArray block(kProjectionBlockSize, '\0');
  ASSERT_TRUE(ProjectionRecordToBlock(broken, block));
  const QString legacy = GetProgramFolder() + "broken.job";
  CJobFile file;
  ASSERT_TRUE(file.Create(legacy) && file.WriteCoordinateSystemBlock(block) && file.Close());

  surveyor.ExpectMessage(TextId{1444});
  surveyor.ExpectMessage(TextId{2408});
  // An unusable system does not make the import fail. It returns true, and the two messages and
  // the note tell what was left out.
  ASSERT_TRUE(LegacyJobImport(job).Import(legacy, /*intoOpenJob=*/false, legacy));
  EXPECT_FALSE(engine.HasProjection());
  EXPECT_THAT(job.Notes(), Contains("The coordinate system of the legacy job could not be used."));
}

// A zone's or a keyed ground scale of 1e-10 put every point of the job within a hair of one spot, and one of 1e300 far
// off the earth: no scale field of the program takes them, and they are refused as a scale of 0 is.
TEST_F(JobCoordinateSystem, ALegacySystemWhoseScaleNoJobCanHaveLeavesTheJobWithoutOne) {
  // Changes the scale of the zone itself; the next helper leaves the zone sound and changes the
  // ground scale of a site built on it. The two are refused with different words.
  const auto zoneScale = [](double scale) {
    CCvanProjectionRecord zone = test::Utm32();
    zone.m_dScaleFactor = scale;
    return zone;
  };
  const auto groundScale = [](double scale) {
    CCvanProjectionRecord site = test::WithSite(test::Utm32());
    site.m_dGroundScale = scale;
    return site;
  };
  // One sentence, then what the job is left with.
  constexpr auto kBlockRefused =
      "The coordinate system holds a value that is not possible, or needs a file that is not in the geodata folder. "
      "The job is left without a coordinate system.";
  // A null refusal marks a system that must be accepted. The value 1e-300 is there because it is
  // not zero and would pass a plain test for zero, and 0.9996 and 1.0004 show that ordinary scales
  // still pass.
  const struct {
    CCvanProjectionRecord record;
    const char* refusal;
  } cases[] = {
      {zoneScale(0), "The coordinate system could not be set from these values."},
      {zoneScale(1e-10), "The coordinate system could not be set from these values."},
      {zoneScale(1e-300), "The coordinate system could not be set from these values."},
      {zoneScale(1e300), "The coordinate system could not be set from these values."},
      {zoneScale(0.9996), nullptr},
      {groundScale(0), kBlockRefused},
      {groundScale(1e-10), kBlockRefused},
      {groundScale(1e300), kBlockRefused},
      {groundScale(1.0004), nullptr},
  };
  const QString legacy = GetProgramFolder() + "scaled.job";
  for (const auto& [record, refusal] : cases) {
    // Both scales are added to any failure message, because the loop gives the cases no name of
    // their own.
    SCOPED_TRACE(record.m_dScaleFactor);
    SCOPED_TRACE(record.m_dGroundScale);
    QByteArray block(kProjectionBlockSize, '\0');
    ASSERT_TRUE(ProjectionRecordToBlock(record, block));
    CJobFile file;
    ASSERT_TRUE(file.Create(legacy) && file.WriteCoordinateSystemBlock(block) && file.Close());
    // A refused case raises two messages. Of the accepted ones only the site raises any, as its
    // ground coordinates are pointed out to the surveyor.
    if (refusal) {
      surveyor.ExpectMessage(refusal);
      surveyor.ExpectMessage("The job is left without a coordinate system.");
    } else if (record.m_wProjectionRecordType == CSurveyFileRecordProjection::kZoneBasedSite) {
      surveyor.ExpectMessage("The site has ground coordinates");
    }
    ASSERT_TRUE(LegacyJobImport(job).Import(legacy, /*intoOpenJob=*/false, legacy));
    EXPECT_EQ(engine.IsTransformerReady(), !refusal);
    // Starts a fresh job, so that a system accepted in one case is not still in force in the next.
    job.StartJob(refusal ? "Scaled" : "Sound");
  }
}

TEST_F(JobCoordinateSystem, ATransformationFromTheReferenceNetworkBecomesTheJobsDatum) {
  // The zone comes first, on its own datum: the transformation replaces the datum of a projection
  // that is already there.
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  // The translation is in metres, and the scale of 1 - 7e-6 shortens by 7 mm in a kilometre. The
  // tests below change only the translation, so everything else about the transformation stays the
  // same.
  CDatumRTCMParameters parameters{.m_messageNumber = 1021,
                                  .m_sourceName = "ETRS89",
                                  .m_targetName = "Potsdam",
                                  .m_systemIdentification = 7,
                                  .m_computationIndicator = 1,
                                  .m_originLatitude = ToRadians(49),
                                  .m_originLongitude = ToRadians(9),
                                  .m_latitudeExtension = ToRadians(2),
                                  .m_longitudeExtension = ToRadians(2),
                                  .m_translation = {-590, -70, -415},
                                  .m_scale = 1 - 7e-6,
                                  .m_targetSemiMajorAxis = 6377397.155,
                                  .m_targetSemiMinorAxis = 6356078.9628};
  const auto projections = [&] { return job.GetRecordIndex().FindAll<CSurveyFileRecordProjection>().size(); };

  ASSERT_TRUE(engine.ApplyRtcmTransformation(parameters, {}));
  // The received values are saved as a file in the geodata folder, and the record refers to them
  // by this name.
  const QString name = engine.GetRecord().GetRtdFileName();
  EXPECT_TRUE(engine.UsesRtdDatum());
  EXPECT_TRUE(FileExistsInFolder(GetGeodataFolder(), name));
  EXPECT_TRUE(engine.IsTransformerReady());
  EXPECT_THAT(job.Notes(), Contains("Transformation received from the reference network: " + name));

  // The same again changes nothing; another translation is saved and put in force.
  const std::size_t stored = projections();
  ASSERT_TRUE(engine.ApplyRtcmTransformation(parameters, {}));
  EXPECT_EQ(projections(), stored);
  // One metre in one axis is enough to count as another transformation. The file name stays the
  // same, so it does not depend on the translation.
  parameters.m_translation = {-591, -70, -415};
  surveyor.ExpectMessage(TextId{7297});
  ASSERT_TRUE(engine.ApplyRtcmTransformation(parameters, {}));
  EXPECT_GT(projections(), stored);
  EXPECT_EQ(engine.GetRecord().GetRtdFileName(), name);
  EXPECT_TRUE(engine.IsTransformerReady());

  // One that cannot be saved leaves the job converting through the transformation in force.
  parameters.m_translation = {-592, -70, -415};
  {
    // The disk is full only within these braces; the guard ends with them and later writes work
    // again.
    const test::FullDisk full(0);
    EXPECT_FALSE(engine.ApplyRtcmTransformation(parameters, {}));
  }
  // The failed save must not have torn down the transformation that was in use before it.
  EXPECT_TRUE(engine.IsTransformerReady());
}

// Adds a database that holds the zone with its geoid, and the remembered choices from which a new
// job gets its system. The tests change single choices and apply them again to the same job.
class NewJobCoordinateSystem : public JobCoordinateSystem {
 protected:
  NewJobCoordinateSystem() {
    EXPECT_EQ(test::OpenCurrentDatabase(), ResultCode::Ok);
    // The database has to be open before the record is added. Assertions in a constructor can only
    // be of the EXPECT kind.
    EXPECT_EQ(database.AddRecordToDatabase(ZoneWithGeoid().GetRecord()), ResultCode::Ok);
    engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
    // Assigning the whole structure puts every choice not named here back to its default. The
    // choices are reached through a shared reference, so a value set by one test could otherwise
    // reach the next.
    choices = {.zoneName = "Zone 32", .zoneGroupName = "UTM", .datumName = "WGS 1984"};
  }

  CCoordinateSystemSelect& database = CCoordinateSystemSelect::Instance();
  CoordinateSystemChoices& choices = GetCoordinateSystemChoices();
};

TEST_F(NewJobCoordinateSystem, TakesTheRememberedZoneDatumAndGeoid) {
  choices.geoidModelName = "Level";
  ASSERT_TRUE(job.CoordinateSystem().ApplyNewJobCoordinateSystem());
  EXPECT_TRUE(engine.IsTransformerReady());
  EXPECT_EQ(engine.GetZoneName(), "Zone 32");
  EXPECT_EQ(engine.GetGeoidName(), "Level");
  EXPECT_THAT(job.Notes(), Contains("Coordinate system: a zone with its datum."));

  // Without a geoid name the zone's own geoid goes; an unknown one leaves it.
  choices.geoidModelName = "Unknown";
  ASSERT_TRUE(job.CoordinateSystem().ApplyNewJobCoordinateSystem());
  EXPECT_EQ(engine.GetGeoidName(), "Level");
  choices.geoidModelName.clear();
  ASSERT_TRUE(job.CoordinateSystem().ApplyNewJobCoordinateSystem());
  EXPECT_FALSE(engine.HasGeoid());
}

TEST_F(NewJobCoordinateSystem, ADatumThatTheDatabaseLacksComesFromTheReferenceNetwork) {
  choices.zoneSelection = static_cast<int>(CoordinateSystemChoices::ZoneSelection::BySitesWithRtd);
  // With this option the system is accepted although its datum is still to come, so the engine
  // reports an RTD datum that has no file name yet.
  choices.rtdOption = 1;
  ASSERT_TRUE(job.CoordinateSystem().ApplyNewJobCoordinateSystem());
  EXPECT_TRUE(engine.UsesRtdDatum());
  EXPECT_FALSE(engine.HasRtdFileName());
  EXPECT_EQ(engine.DescribeCoordinateSystem(), "Map projection, waiting for the datum from the reference network");

  // A datum that is named must have its file.
  choices.zoneSelection = static_cast<int>(CoordinateSystemChoices::ZoneSelection::ByGroupAndName);
  // The database has no such datum, so it is looked for as a file of that name. As there is none,
  // the call fails and the job goes on waiting for the network as before.
  choices.datumName = "Net 5";
  surveyor.ExpectMessage("Net 5.RTD");
  surveyor.ExpectMessage(TextId{7311});
  EXPECT_FALSE(job.CoordinateSystem().ApplyNewJobCoordinateSystem());
  EXPECT_TRUE(engine.UsesRtdDatum());
  EXPECT_FALSE(engine.HasRtdFileName());
}

TEST_F(NewJobCoordinateSystem, WhatCannotBeMadeLeavesTheJobWithout) {
  const std::size_t before = job.GetRecordIndex().GetCount();
  // The same selection as in the test before, but without the option that allows waiting for the
  // datum, so no system can be made.
  choices.zoneSelection = static_cast<int>(CoordinateSystemChoices::ZoneSelection::BySitesWithRtd);
  surveyor.ExpectMessage(kCannotBeUsed);
  EXPECT_FALSE(job.CoordinateSystem().ApplyNewJobCoordinateSystem());

  choices.zoneSelection = static_cast<int>(CoordinateSystemChoices::ZoneSelection::ByGroupAndName);
  choices.zoneName = "Zone 99";
  surveyor.ExpectMessage(TextId{17012});
  EXPECT_FALSE(job.CoordinateSystem().ApplyNewJobCoordinateSystem());
  EXPECT_FALSE(engine.HasProjection());
  // Two failed attempts have written neither a projection nor a note.
  EXPECT_EQ(job.GetRecordIndex().GetCount(), before);

  // Choosing no zone is a valid choice: the call succeeds, says nothing and writes nothing.
  choices.zoneSelection = static_cast<int>(CoordinateSystemChoices::ZoneSelection::NoZone);
  EXPECT_TRUE(job.CoordinateSystem().ApplyNewJobCoordinateSystem());
  EXPECT_EQ(job.GetRecordIndex().GetCount(), before);
}

}  // namespace
}  // namespace corvane
