/*
 * Checks how the projection engine takes, refuses, describes and remembers coordinate systems, and
 * how grid files are searched for. Records reach it from the screen, from a job file or through
 * the job's StoreProjection(), and a refusal shows a message, which the surveyor must be told to
 * expect beforehand. Choices and ground settings outlive the engine in the profile, so several
 * tests write there and read back. The tests with a JobBuilder use the job's own engine; the
 * others use the fixture's.
 */
#include "corvane/coordsys/job_projection.h"

#include "branding/branding_info.h"
#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/files/geodata_files.h"
#include "corvane/coordsys/files/grid_file_search.h"
#include "corvane/coordsys/files/grid_files.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/settings/globals.h"
#include "corvane/setup/current_setup.h"
#include "framework/system/profile.h"
#include "geodesy/grid_header.h"
#include "platform/files/file.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using geodesy::ToRadians;

constexpr int kMapProjection = static_cast<int>(HorizontalProjectionMode::MapProjection);
constexpr int kLocalization = static_cast<int>(HorizontalProjectionMode::Localization);
// Wide enough to hold the middle of zone 32, at 10 degrees east.
constexpr geodesy::Extent kArea{.south = 45, .west = 5, .north = 55, .east = 15};

constexpr TextId kUnsupportedGridOrientation{1444};
constexpr TextId kGeoidFileMissing{4718};
constexpr TextId kGroundNeedsProjectionScale{1279};
constexpr TextId kLocalizationHasNoScale{1294};

// A zone with ground coordinates in place of a site calibration: the calibration is cleared, the
// record is typed as a site based on a zone, and an origin at 400 m with a computed scale is
// filled in. The scale of 1.00006 and the height come back in the expectations below.
CCvanProjectionRecord GroundSite() {
  CCvanProjectionRecord job = test::WithSite(test::Utm32());
  job.ClearSiteParameters();
  job.m_wProjectionRecordType = CSurveyFileRecordProjection::kZoneBasedSite;
  job.m_strRecordName = "Quarry";
  job.m_dGroundProjectLat = ToRadians(50);
  job.m_dGroundProjectLng = ToRadians(10);
  job.m_dGroundProjectHeight = 400;
  job.m_bGroundComputedScale = true;
  job.m_dGroundScale = 1.00006;
  return job;
}

class JobProjection : public testing::Test {
 protected:
  // The current database is open before each test of the fixture. EXPECT is used because a fatal
  // assertion cannot stand in a constructor.
  JobProjection() { EXPECT_EQ(test::OpenCurrentDatabase(), ResultCode::Ok); }

  test::Surveyor surveyor;
  CHvnProjection engine;
};

TEST(JobProjectionNames, ARenamedRecordTakesTheSitesNameWithinThirtyTwoCharacters) {
  struct Case {
    const char* recordName;
    QString siteName;
    QString expected;
  };
  // The letters change at the cut: a kept b shows that 29 characters of the site's name were
  // taken, and a missing one that there were 28.
  const QString name28(28, 'a');
  const QString name29 = name28 + 'b';
  const QString name40 = name29 + QString(11, 'c');
  // The old name picks the ending: _KQV when it equals the site's name, which the empty string
  // stands for here, _KQW when it contains "Zone from data collector", and _PC otherwise. The
  // site's name is cut so that the whole fits in 32: 28 + 4 for the longer endings, 29 + 3 for
  // _PC.
  const Case cases[] = {
      {"Other", name28, name28 + "_PC"},
      {"", name28, name28 + "_KQV"},
      {"Zone from data collector", name28, name28 + "_KQW"},
      {"Other", name29, name29 + "_PC"},
      {"", name29, name28 + "_KQV"},
      {"Old Zone from data collector 2", name29, name28 + "_KQW"},
      {"Other", name40, name29 + "_PC"},
      {"", name40, name28 + "_KQV"},
  };
  for (const auto& [recordName, siteName, expected] : cases) {
    CMorwickProjectionRecord site = test::RecordsOf(test::WithSite(test::Utm32()));
    ASSERT_EQ(site.SetZoneGroupName(siteName, "Sites"), ResultCode::Ok);
    CCvanProjectionRecord record;
    // The database keeps names of up to 32 characters.
    record.m_strRecordName = *recordName ? QString(recordName) : site.GetName();
    CHvnProjection::AdoptDatabaseZoneName(record, site);
    EXPECT_EQ(record.m_strRecordName, expected) << recordName << ' ' << siteName.size();
    EXPECT_LE(record.m_strRecordName.size(), 32);
    EXPECT_EQ(record.m_strZoneGroupName, "Sites");

    // The record of a job file goes through its own overload, which has to give the same name.
    CSurveyFileRecordProjection file;
    file.m_recordName = *recordName ? QString(recordName) : site.GetName();
    CHvnProjection::AdoptDatabaseZoneName(file, site);
    EXPECT_EQ(file.m_recordName, expected);
  }
}

TEST_F(JobProjection, TheScreensRecordIsTakenWithItsGroupAndDescribed) {
  CCvanProjectionRecord record = test::Utm32();
  ASSERT_TRUE(engine.ApplyScreenData(record));
  EXPECT_EQ(engine.GetHorizontalMode(), kMapProjection);
  EXPECT_TRUE(engine.IsTransformerReady());
  EXPECT_EQ(engine.GetZoneGroupName(), "UTM");
  EXPECT_EQ(engine.GetRecordName(), "Zone 32");
  EXPECT_EQ(engine.DescribeCoordinateSystem(), "Map projection without a site calibration");
  EXPECT_EQ(engine.GetStatusWord(), "");

  CCvanProjectionRecord back;
  ASSERT_TRUE(engine.FillScreenData(back));
  // Nothing may be lost on the way through the engine, as the whole record is compared.
  EXPECT_EQ(back, record);

  // In map mode a record without a type leaves the engine as it was.
  record.m_wProjectionRecordType = CSurveyFileRecordProjection::kNoProjection;
  // Returns true although nothing was taken: an untyped record counts as nothing to do, not as a
  // failure.
  EXPECT_TRUE(engine.SetFromProjectionRecord(record));
  EXPECT_TRUE(engine.HasMapProjection());
  EXPECT_EQ(engine.GetVerticalHint(), 3);
}

TEST_F(JobProjection, AGridThatCountsOnlyOneWayIsRefused) {
  ASSERT_TRUE(engine.ApplyScreenData(test::Utm32()));
  CCvanProjectionRecord record = test::Utm32();
  record.m_bSouthGrid = true;
  surveyor.ExpectMessage(kUnsupportedGridOrientation);
  EXPECT_FALSE(engine.ApplyScreenData(record));
  // A refusal does not keep the zone accepted before: the engine ends without a record and back in
  // localization mode.
  EXPECT_FALSE(engine.HasRecord());
  EXPECT_EQ(engine.GetHorizontalMode(), kLocalization);

  CSurveyFileRecordProjection file;
  CopyCoordinateSystem(test::Utm32(), file);
  // Set by hand after the copy, so that the record names its kind of projection in the terms of
  // the job file.
  file.m_projectionType = static_cast<std::uint16_t>(ZoneType::TransverseMercator);
  file.SetGridOrientationCode(jobfile::GridOrientation::NorthWest);
  surveyor.ExpectMessage(kUnsupportedGridOrientation);
  EXPECT_FALSE(engine.ApplyJobFileRecord(file));
}

TEST_F(JobProjection, AGeoidWithoutItsFileTakesAnotherGridOfItsModelOrIsRefused) {
  // The model in the header contains "abc" in another case, and that is enough for the search to
  // find this file when the one named in the record is missing.
  test::WriteGeoidFile("mine.ggf", "MyAbcModel", kArea, 40);
  CMorwickProjectionRecord record = test::RecordsOf(test::Utm32());
  ASSERT_EQ(record.SetGeoid("abc", "gone.ggf"), ResultCode::Ok);
  EXPECT_TRUE(engine.ResolveGeoidFile(record, true));
  // The record itself is changed to the file that was found, so a caller must pass one that it may
  // alter.
  EXPECT_EQ(record.GetGeoidFileName(), "mine.ggf");

  ASSERT_EQ(record.SetGeoid("Nothing like it", "gone.ggf"), ResultCode::Ok);
  surveyor.ExpectMessage(kGeoidFileMissing);
  EXPECT_FALSE(engine.ResolveGeoidFile(record, true));
  EXPECT_EQ(engine.GetError().kind, ProjectionErrorKind::GeoidFileMissing);
}

TEST_F(JobProjection, AJobFileRecordOnABroadcastDatumLooksForItsRtdFile) {
  CSurveyFileRecordProjection file;
  CopyCoordinateSystem(test::Utm32(), file);
  file.m_horizontalProjectionMode = HorizontalProjectionMode::MapProjection;
  file.m_projectionType = static_cast<std::uint16_t>(ZoneType::TransverseMercator);
  file.m_datumType = DatumType::RtcmGrid;
  // Given without an extension. The engine adds .RTD to the caller's record before it looks for
  // the file, and the addition stays even though the search fails.
  file.m_datumLatitudeFile = "Net_1";
  surveyor.ExpectMessage(TextId{17041});
  EXPECT_FALSE(engine.SetFromJobFileRecord(file));
  EXPECT_EQ(file.m_datumLatitudeFile, "Net_1.RTD");
  EXPECT_EQ(engine.GetError().kind, ProjectionErrorKind::DatumFilesMissing);
  EXPECT_FALSE(engine.HasRecord());
}

TEST_F(JobProjection, TheScaleModeFollowsTheAcceptedRecord) {
  JobBuilder job;
  CHvnProjection& projection = job.GetCurrentSetup().GetProjectionEngine();
  // Stored ahead of the projection, so that accepting the ground site has a fixed scale to replace
  // and says so.
  ASSERT_TRUE(job.CoordinateSystem().StoreScaleFactor(ScaleMode::Fixed, 0.9999, kUnset, kUnset, kUnset, true));
  projection.SetHorizontalMode(kMapProjection);
  surveyor.ExpectMessage(kGroundNeedsProjectionScale);
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(GroundSite()), {}));
  EXPECT_EQ(projection.GetScaleMode(), static_cast<int>(ScaleMode::Projection));
  EXPECT_TRUE(projection.UsesGroundCoordinates());
  EXPECT_EQ(projection.DescribeCoordinateSystem(), "Ground coordinates");
  EXPECT_EQ(projection.DescribeGroundScale().text, "Ground coordinates at a height of 400 m");
  // The mode has to come from the job file as well, and not just from the engine's memory.
  job.Reopen();
  EXPECT_EQ(projection.GetScaleMode(), static_cast<int>(ScaleMode::Projection));

  // A localization has no scale.
  ASSERT_TRUE(job.CoordinateSystem().StoreScaleFactor(ScaleMode::FixedWithElevation, 0.9999, kUnset, kUnset, 10, true));
  // The engine must be in localization mode before it is given a localization, as it was put in
  // map mode for the zone above.
  projection.SetHorizontalMode(kLocalization);
  CMorwickProjectionRecord local;
  ASSERT_TRUE(local.CreateDefaultLocalizationZone({ToRadians(50), ToRadians(10), 400}, "Here", {}, {}));
  ASSERT_EQ(local.SetHorizontalAdjustment({{100'000, 100'000}, {1, 2}, 0, 1}), ResultCode::Ok);
  surveyor.ExpectMessage(kLocalizationHasNoScale);
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(local, {}));
  EXPECT_EQ(projection.GetScaleMode(), static_cast<int>(ScaleMode::None));
  // The factor goes back to 1 together with the mode; the 0.9999 stored before does not linger.
  EXPECT_EQ(projection.GetFixedScaleFactor(), 1.0);
}

TEST_F(JobProjection, TheRememberedGroundIsOfferedOnlyToItsJobAndRecord) {
  JobBuilder job("Pit");
  CHvnProjection& projection = job.GetCurrentSetup().GetProjectionEngine();
  projection.SetHorizontalMode(kMapProjection);
  surveyor.ExpectMessage(kGroundNeedsProjectionScale);
  // Accepting a record with ground is what writes the remembered settings that are read next.
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(GroundSite()), {}));
  EXPECT_TRUE(projection.GroundSettingsMatchJob());
  EXPECT_DOUBLE_EQ(CHvnProjection::LoadGroundSettings().scale, 1.00006);

  // Each part is spoiled by itself. The scale is put back before the job name is changed, so the
  // second refusal can come only from the name.
  ASSERT_TRUE(WriteProfileDouble("Ground Coordinates", "Ground Scale", kUnset));
  EXPECT_FALSE(projection.GroundSettingsMatchJob());
  ASSERT_TRUE(WriteProfileDouble("Ground Coordinates", "Ground Scale", 1.00006));
  ASSERT_TRUE(WriteProfileString("Ground Coordinates", "Ground Job Name", "Other.job"));
  EXPECT_FALSE(projection.GroundSettingsMatchJob());
}

TEST_F(JobProjection, TheChoicesOfASiteGroupLeaveTheRememberedZoneAlone) {
  CoordinateSystemChoices& choices = GetCoordinateSystemChoices();
  // Stands for a zone chosen earlier; it must survive the saving of a record in the group "Site".
  choices.zoneName = "Before";
  CCvanProjectionRecord record = test::Utm32();
  // The group name alone sets this record apart from the one applied further down, whose zone is
  // remembered.
  record.m_strZoneGroupName = "Site";
  ASSERT_TRUE(engine.ApplyScreenData(record));
  engine.SaveCoordinateSystemSettings();
  EXPECT_EQ(GetProfileString("GLOBALS", "Zone Name"), "Before");

  ASSERT_TRUE(engine.ApplyScreenData(test::Utm32()));
  engine.SaveCoordinateSystemSettings();
  EXPECT_EQ(GetProfileString("GLOBALS", "Zone Name"), "Zone 32");
  EXPECT_EQ(GetProfileString("GLOBALS", "Datum Name"), "WGS 1984");
  EXPECT_EQ(RememberedProjection().horizontalMode, kMapProjection);

  // Emptied first, so that the group can come only from the profile.
  choices = {};
  engine.LoadCoordinateSystemSettings();
  EXPECT_EQ(choices.zoneGroupName, "UTM");
}

TEST(GridFileSearch, FindsGridsByFileNameOrByTheNameInTheirHeader) {
  const QString folder = GetGeodataFolder();
  // Two rows and two columns follow from the extent: (51 - 50) / 1 + 1 = 2, hence the four values
  // below.
  geodesy::GridHeader header{
      .south = 50, .north = 51, .west = 0, .east = 1, .rowSpacing = 1, .columnSpacing = 1, .rows = 2, .columns = 2};
  // File names and header names differ, and one extension is in capitals, so each search below
  // shows which name it matched.
  for (const auto& [file, name] : {std::pair{"north.pgf", "GRID NORTH"}, std::pair{"east.PGF", "GRID EAST"}}) {
    header.SetName(name);
    ASSERT_TRUE(ReplaceFile(folder + file, geodesy::MakeGridImage(header, std::vector(4, 0.0f))));
  }
  QString first;
  QString second;
  // Case is ignored in the search, but the results are the names as they stand in the folder:
  // "east.pgf" gives "east.PGF".
  EXPECT_TRUE(FindProjectionGridFiles(folder, "NORTH.pgf", "east.pgf", first, second));
  EXPECT_EQ(first, "north.pgf");
  EXPECT_EQ(second, "east.PGF");
  EXPECT_TRUE(FindProjectionGridFiles(folder, "grid north", "Grid East", first, second));
  EXPECT_EQ(first, "north.pgf");
  EXPECT_EQ(second, "east.PGF");
  // Both grids must be found in the same way, both by file name or both by header name; a mixture
  // finds nothing.
  EXPECT_FALSE(FindProjectionGridFiles(folder, "grid north", "east.pgf", first, second));
  // A failed search empties its result, so no name from an earlier call stays behind.
  EXPECT_FALSE(FindShiftGridFile(folder, "anything", first));
  EXPECT_TRUE(first.isEmpty());
}

}  // namespace
}  // namespace corvane
