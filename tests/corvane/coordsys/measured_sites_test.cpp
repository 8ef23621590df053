/*
 * Solves a job's coordinate system from points that are both known on the grid and measured by
 * GNSS, then checks that the result takes force, is kept by the job and is there when the job is
 * opened again. The fixture pairs grid and GNSS points in a job. From there a solution comes
 * either from one point inside the engine or from a localizer filled with the job's pairs. The
 * checks convert measured places back to the grid and read the job's notes and records. Further
 * tests cover refused input, a job file without room and the warning about a moved point.
 */
#include <cmath>

#include <QFileInfo>

#include "corvane/coordsys/calibration/site_calibration.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_calibration_pairs.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/gnss_records.h"
#include "support/file_size_limit.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using enum components::CoordinateKind;
using geodesy::ToRadians;
using testing::Contains;

constexpr double kMillimetre = 0.001;
// Used only to space the test places. A sphere gives slightly wrong metres on the ellipsoid, so
// expected values come from the engine's own conversion or allow for the solved residuals.
constexpr double kEarthRadius = 6371000;

/// A place so many metres north and east of 50 N 10 E, at an ellipsoidal height.
CLocation GnssPlace(double north, double east, double height) {
  // Latitude in x and longitude in y, both in radians. East is also divided by the cosine of the
  // latitude, because meridians converge: 400 m north is 400 / 6371000 = 6.28e-5 rad, while 400 m
  // east is 400 / (6371000 * 0.6428) = 9.77e-5 rad.
  return {ToRadians(50) + north / kEarthRadius, ToRadians(10) + east / (kEarthRadius * std::cos(ToRadians(50))),
          height};
}

class MeasuredSites : public testing::Test {
 protected:
  // Sets the mode and then stores the zone through the job rather than in the engine directly, so
  // that the job has a record of it. A failed ASSERT leaves only this helper; the calling test
  // runs on.
  void StoreZone() {
    engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
    ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32OnBessel()), {}));
  }

  /// A keyed-in grid point paired with a GNSS point measured at the place.
  CPointRecord& AddPair(const QString& name, const CLocation& grid, const CLocation& gnss, bool horizontal = true,
                        bool vertical = true) {
    // The reference is handed out after a second point has been added, so it relies on the job not
    // moving its points in memory. The "_GNSS" suffix is what later lookups of the partner build
    // on.
    CPointRecord& point = job.AddPoint(name, grid);
    job.AddGeodeticPoint(name + "_GNSS", gnss);
    job.PairForCalibration(name, name + "_GNSS", horizontal, vertical);
    return point;
  }

  /// Where the job's coordinate system puts a GNSS place.
  CLocation GridOf(const CLocation& gnss) {
    // Convert takes latitude first and gives northing first, whereas a grid CLocation has easting
    // in x and northing in y, hence the swap.
    const auto grid = engine.Convert(Wgs84, {gnss.x, gnss.y, gnss.z}, Grid).value();
    return {grid.second, grid.first, grid.third};
  }

  test::Surveyor surveyor;
  JobBuilder job;
  // Refers to the engine inside the job, so it must be declared after job. Tests go on using it
  // after Reopen, which relies on the job keeping the same engine object.
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
};

// A single pair leaves no misfit to spread, so the measured place must land on the given
// coordinates to the millimetre, height included. The conversion is repeated once the job has been
// opened again.
TEST_F(MeasuredSites, CalibratesTheJobOnOnePointAndKeepsIt) {
  StoreZone();
  const CLocation gnss = GnssPlace(300, -200, 640);
  const CLocation given{571500.25, 5539400.5, 612.75};
  CPointRecord& point = AddPair("1", given, gnss);
  // Read before the calibration, so the note is compared with the height the point had going in.
  const double height = point.GetGeodeticHeight();

  ASSERT_TRUE(engine.CalibrateOnPoint(&point, true, true)) << engine.GetErrorText().toStdString();
  EXPECT_TRUE(engine.HasHorizontalAdjustment());
  EXPECT_TRUE(engine.HasVerticalAdjustment());
  EXPECT_EQ(engine.GetZoneGroupName(), "Site");
  EXPECT_EQ(engine.GetRecordName(), "Test");
  EXPECT_THAT(GridOf(gnss), IsAt(given, kMillimetre));
  EXPECT_THAT(job.Notes(), Contains(FormatResourceStringValue(TextId{4818}, FormatElevation(height))));

  job.Reopen();
  EXPECT_TRUE(engine.HasHorizontalAdjustment());
  EXPECT_THAT(GridOf(gnss), IsAt(given, kMillimetre));
}

// Without a projection there is nothing to adjust, so CalibrateOnPoint first makes a site, which
// the note names CV_ plus the point's name. The pair serves horizontally only: the heights 250 and
// 120 are not tied together, and just x and y are compared.
TEST_F(MeasuredSites, AJobWithoutACoordinateSystemGetsASiteAtThePointFirst) {
  const CLocation gnss = GnssPlace(0, 0, 250);
  CPointRecord& point = AddPair("100", {2000, 3000, 120}, gnss, true, false);
  ASSERT_TRUE(engine.HasNoProjection());

  ASSERT_TRUE(engine.CalibrateOnPoint(&point, true, false)) << engine.GetErrorText().toStdString();
  EXPECT_TRUE(engine.HasLocalization());
  EXPECT_THAT(job.Notes(), Contains(FormatResourceStringValue(TextId{2866}, QString("CV_100"))));
  const CLocation grid = GridOf(gnss);
  EXPECT_NEAR(grid.x, 2000, kMillimetre);
  EXPECT_NEAR(grid.y, 3000, kMillimetre);
}

// A site that the job cannot keep, as on a full card, is not the engine's either.
TEST_F(MeasuredSites, ASiteThatTheJobCannotKeepLeavesTheEngineAsItWas) {
  const CLocation gnss = GnssPlace(0, 0, 250);
  ASSERT_TRUE(engine.HasNoProjection());
  {
    // The limit is the file's present size, so one more record does not fit. It ends with the
    // block, and the same call then succeeds, which shows that the failure left nothing behind
    // that stops a second try.
    const test::FileSizeLimit full(QFileInfo(job.GetJobFilePath()).size());
    surveyor.ExpectMessage(QString());
    EXPECT_FALSE(engine.CreateSiteFromPosition({gnss.x, gnss.y, gnss.z}, {2000, 3000}, "100", true));
  }
  EXPECT_FALSE(engine.HasProjection());
  EXPECT_TRUE(engine.HasNoProjection());
  ASSERT_TRUE(engine.CreateSiteFromPosition({gnss.x, gnss.y, gnss.z}, {2000, 3000}, "100", true));
  job.Reopen();
  EXPECT_TRUE(engine.HasLocalization()) << "with room the site is the job's";
}

TEST_F(MeasuredSites, RefusesWhatCannotBeSolved) {
  StoreZone();
  CPointRecord& point = AddPair("1", {571500, 5539400, 600}, GnssPlace(0, 0, 600));
  // Null is answered with false, and so is a request to adjust neither horizontally nor
  // vertically.
  EXPECT_FALSE(engine.CalibrateOnPoint(nullptr, true, true));
  EXPECT_FALSE(engine.CalibrateOnPoint(&point, false, false));

  // A point without a partner gives no pair to solve from.
  CPointRecord& alone = job.AddPoint("2", {571600, 5539500, 600});
  EXPECT_FALSE(engine.CalibrateOnPoint(&alone, true, false));
  // Point 1 still has its pair in the job, yet it does not help here: the solution draws on the
  // pair of the point passed in.
  EXPECT_EQ(engine.GetError().kind, ProjectionErrorKind::NoHorizontalPairs);
  EXPECT_FALSE(engine.HasHorizontalAdjustment());
}

TEST_F(MeasuredSites, ACalibrationThatNoJobKeepsIsAFailure) {
  StoreZone();
  CPointRecord& point = AddPair("1", {571500, 5539400, 600}, GnssPlace(0, 0, 600));
  // An engine that is not the job's solves, but nothing stores what it solved.
  CProjectionEngine alone;
  // Mode, record and transformer are set by hand, because StoreZone would go through the job and
  // reach the job's engine instead.
  alone.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  alone.SetRecord(test::RecordsOf(test::Utm32OnBessel()));
  ASSERT_TRUE(alone.InitTransformer());
  // The message must be announced before the call that raises it. After the failure the engine may
  // not hold the adjustment it solved, or it would convert differently from what is stored.
  surveyor.ExpectMessage(FormatCoordinateSystemError(ProjectionErrorKind::NoCoordinateSystem, ResultCode::Fail));
  EXPECT_FALSE(alone.CalibrateOnPoint(&point, true, false));
  EXPECT_FALSE(alone.HasHorizontalAdjustment());
}

TEST_F(MeasuredSites, ABestFitLocalizationStandsInForAMissingProjection) {
  CHvnLocalizer empty;
  EXPECT_FALSE(engine.SetBestFitLocalization(empty));
  EXPECT_FALSE(engine.GetSecondaryRecord().HasRecord());

  // The grid coordinates are the nominal offsets plus 1000 on both axes: B is 500 m north, so its
  // northing is 1500; C is 200 m north and 400 m east, so it has easting 1400 and northing 1200.
  // The offsets are laid out on a sphere, so the fit is close but not exact.
  AddPair("A", {1000, 1000, 10}, GnssPlace(0, 0, 100));
  AddPair("B", {1000, 1500, 10}, GnssPlace(500, 0, 100));
  AddPair("C", {1400, 1200, 10}, GnssPlace(200, 400, 100));
  CHvnLocalizer calibration;
  JobCalibrationPairs(job).FillCalibrationPairs(calibration);
  ASSERT_EQ(calibration.GetPairs().size(), 3U);
  EXPECT_EQ(calibration.GetPairs()[1].name, "B");
  EXPECT_NEAR(calibration.GetPairs()[1].northing, 1500, 1e-9);

  ASSERT_TRUE(engine.SetBestFitLocalization(calibration)) << engine.GetErrorText().toStdString();
  // The solution goes into the secondary record. The engine can therefore convert while HasRecord,
  // which asks for the main one, stays false.
  EXPECT_EQ(engine.GetSecondaryRecord().GetName(), "BestFitSite");
  EXPECT_TRUE(engine.HasActiveTransformer());
  EXPECT_FALSE(engine.HasRecord());
  // B lands where the solution put it: its known coordinates and its residual.
  const CCalibrationPoint& b = calibration.GetPairs()[1];
  ASSERT_TRUE(b.HasHorizontalResidual());
  const auto grid = engine.Convert(Wgs84, {b.latitude, b.longitude, b.height}, Grid).value();
  // A residual is the solved value minus the known one: a northing of 1500 with a residual of 0.02
  // has to convert to 1500.02.
  EXPECT_NEAR(grid.first, b.northing + b.residualNorth, kMillimetre);
  EXPECT_NEAR(grid.second, b.easting + b.residualEast, kMillimetre);

  // The job opened again takes the same stand-in, and its GNSS points get grid coordinates through it.
  engine.Reset();
  job.Reopen();
  EXPECT_EQ(engine.GetSecondaryRecord().GetName(), "BestFitSite");
  EXPECT_NEAR(job.Point("B_GNSS").GetNorthing(), b.northing + b.residualNorth, kMillimetre);
}

// A pair serves vertically only if its own flag and the engine's vertical mode both allow it. A
// has the flag, so it is true under GeoidOrCalibration and false under EllipsoidHeights; B was
// paired without it and is false under both. A's horizontal use does not change with the mode.
TEST_F(MeasuredSites, PairsServeAVerticalCalibrationOnlyWhileHeightsAreAdjusted) {
  AddPair("A", {1000, 1000, 10}, GnssPlace(0, 0, 100));
  AddPair("B", {1000, 1500, 10}, GnssPlace(500, 0, 100), true, false);
  // A grid point without its GNSS partner, between the two, keeps neither from the calibration.
  job.AddPoint("AB", {1000, 1200, 10});
  for (const auto mode : {VerticalProjectionMode::GeoidOrCalibration, VerticalProjectionMode::EllipsoidHeights}) {
    SCOPED_TRACE(static_cast<int>(mode));
    engine.SetVerticalMode(static_cast<int>(mode));
    CHvnLocalizer calibration;
    JobCalibrationPairs(job).FillCalibrationPairs(calibration);
    ASSERT_EQ(calibration.GetPairs().size(), 2U);
    EXPECT_TRUE(calibration.GetPairs()[0].useHorizontal);
    EXPECT_EQ(calibration.GetPairs()[0].useVertical, mode == VerticalProjectionMode::GeoidOrCalibration);
    EXPECT_FALSE(calibration.GetPairs()[1].useVertical);
  }
}

TEST_F(MeasuredSites, StoresACalibrationWithTheResidualsOfItsPairs) {
  StoreZone();
  // Four marks, one of them known on the grid a few centimetres off and used horizontally only.
  struct Mark {
    QString name;
    CLocation gnss;
    double offNorth;
    bool vertical;
  };
  const std::vector<Mark> marks{{"A", GnssPlace(0, 0, 600), 0, true},
                                {"B", GnssPlace(400, 0, 610), 0, true},
                                {"C", GnssPlace(0, 400, 620), 0, true},
                                {"D", GnssPlace(400, 400, 630), 0.04, false}};
  for (const Mark& mark : marks) {
    // The known coordinates are the engine's own conversion, so A, B and C fit each other and the
    // 0.04 m added to D is the source of the misfit.
    CLocation grid = GridOf(mark.gnss);
    grid.y += mark.offNorth;
    AddPair(mark.name, grid, mark.gnss, true, mark.vertical);
  }
  CHvnLocalizer calibration;
  // The order matters: the localizer takes over the engine's record, then the job's pairs, and is
  // solved. Only then are there adjustments to dereference and copy into the zone's record, which
  // is why both solutions are asserted first.
  ASSERT_EQ(engine.ReadLocalizerRecord(calibration), ResultCode::Ok);
  JobCalibrationPairs(job).FillCalibrationPairs(calibration);
  ASSERT_TRUE(calibration.SolveHorizontal());
  ASSERT_TRUE(calibration.SolveVertical());
  CMorwickProjectionRecord record = engine.GetProjectionRecord(false).GetZoneRecord();
  ASSERT_EQ(record.SetHorizontalAdjustment(*calibration.GetHorizontalAdjustment()), ResultCode::Ok);
  ASSERT_EQ(record.SetVerticalAdjustment(*calibration.GetVerticalAdjustment()), ResultCode::Ok);

  ASSERT_TRUE(job.CoordinateSystem().StoreCalibration(record, {"Calibrated"}, calibration))
      << engine.GetErrorText().toStdString();
  EXPECT_TRUE(engine.HasHorizontalAdjustment());
  EXPECT_TRUE(engine.HasVerticalAdjustment());
  EXPECT_THAT(job.Notes(), Contains(QString("Calibrated")));

  job.Reopen();
  const auto stored = job.GetRecordIndex().FindAll<CSurveyFileRecordGpsCalibrationResiduals>();
  ASSERT_EQ(stored.size(), 1U);
  EXPECT_EQ(stored.front()->m_ProjectionRecordId, engine.GetRecordId());
  const auto& entries = stored.front()->m_residuals;
  ASSERT_EQ(entries.size(), marks.size());
  for (std::size_t i = 0; i < marks.size(); ++i) {
    // Marks, pairs and stored entries are matched by index, so the order in which the pairs were
    // added must hold from the job through the localizer into the file.
    const CCalibrationPoint& pair = calibration.GetPairs()[i];
    SCOPED_TRACE(pair.name.toStdString());
    EXPECT_EQ(entries[i].m_GridPoint, job.Point(pair.name).GetMetaDataId());
    EXPECT_EQ(entries[i].m_GnssPoint, job.Point(pair.name + "_GNSS").GetMetaDataId());
    EXPECT_TRUE(entries[i].m_ControlFlags.testFlag(GpsControlFlag::UseHorizontally));
    EXPECT_EQ(entries[i].m_ControlFlags.testFlag(GpsControlFlag::UseVertically), marks[i].vertical);
    EXPECT_DOUBLE_EQ(entries[i].m_ResidualNorth, pair.residualNorth);
    EXPECT_DOUBLE_EQ(entries[i].m_ResidualEast, pair.residualEast);
  }
  // The mark known off its place takes the largest share of the misfit.
  EXPECT_GT(std::abs(entries[3].m_ResidualNorth), 0.01);
}

TEST_F(MeasuredSites, MovingAPointOfTheCalibrationInForceIsWarnedOfOnce) {
  StoreZone();
  for (const CLocation& place : {GnssPlace(0, 0, 600), GnssPlace(400, 0, 610), GnssPlace(0, 400, 620)}) {
    AddPair(QString::number(place.z), GridOf(place), place);
  }
  const auto moveTo = [&](const QString& name, const CLocation& grid) {
    ASSERT_TRUE(
        JobPointStore(job).ResolveExistingPoint(job.Point(name), CNewKeyinPoint(job, name, {}, grid), false, true));
    job.Recalculate();
  };
  // Points are named after their heights, so "600" is the first place. The copy keeps its changes:
  // 0.05 m north now, and 0.05 m east on top of that later.
  CLocation moved = job.Point("600").GetGridLocation();
  moved.y += 0.05;
  moveTo("600", moved);  // without a calibration in force nothing is said

  CHvnLocalizer calibration;
  ASSERT_EQ(engine.ReadLocalizerRecord(calibration), ResultCode::Ok);
  JobCalibrationPairs(job).FillCalibrationPairs(calibration);
  ASSERT_TRUE(calibration.SolveHorizontal());
  CMorwickProjectionRecord record = engine.GetProjectionRecord(false).GetZoneRecord();
  ASSERT_EQ(record.SetHorizontalAdjustment(*calibration.GetHorizontalAdjustment()), ResultCode::Ok);
  ASSERT_TRUE(job.CoordinateSystem().StoreCalibration(record, {}, calibration));

  moved.x += 0.05;
  // One message for two recalculations: the one inside moveTo raises it, and the one after it must
  // stay silent.
  surveyor.ExpectMessage(TextId{6985});
  moveTo("600", moved);
  job.Recalculate();
}

TEST_F(MeasuredSites, ACalibrationWithNoAdjustmentOnStoresNoResiduals) {
  StoreZone();
  AddPair("A", GridOf(GnssPlace(0, 0, 600)), GnssPlace(0, 0, 600));
  CHvnLocalizer calibration;
  ASSERT_EQ(engine.ReadLocalizerRecord(calibration), ResultCode::Ok);
  JobCalibrationPairs(job).FillCalibrationPairs(calibration);
  calibration.SetHorizontalEnabled(false);
  calibration.SetVerticalEnabled(false);

  // The pair is still in the localizer, so the two switches alone keep the residual record from
  // being written. Storing as such still succeeds.
  ASSERT_TRUE(
      job.CoordinateSystem().StoreCalibration(engine.GetProjectionRecord(false).GetZoneRecord(), {}, calibration));
  EXPECT_TRUE(job.GetRecordIndex().FindAll<CSurveyFileRecordGpsCalibrationResiduals>().empty());
}

}  // namespace
}  // namespace corvane
