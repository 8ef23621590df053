/*
 * Drives the projection wizards the way a surveyor would and checks what reaches the job, the
 * engine and the coordinate system database. The fixture opens the database, clears the remembered
 * selection and supplies one geoid file; the tests then store zones and run a script while a
 * wizard is open. Expected messages and dialogs are announced before the click that raises them,
 * because that click does not return until they are closed. The derived fixture does the same for
 * the wizard that picks heights, starting from a localisation instead of a map projection.
 */
#include "corvane/coordsys/ui/projection_wizard.h"

#include "branding/branding_info.h"
#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/records/record_objects.h"
#include "corvane/coordsys/ui/coordsys_commands.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/frame/command_table.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/job_records.h"
#include "support/program/coordinate_system_screen.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using geodesy::ToRadians;
using testing::Contains;
using testing::ElementsAre;

constexpr ControlId kSiteMode{2555};
constexpr DialogId kWizard{20576};
constexpr DialogId kLocalizationSetup{2154};
constexpr ControlId kNewProjection{411};
constexpr ControlId kZoneGroups{1579};
constexpr ControlId kZones{2513};
constexpr ControlId kDatums{752};
constexpr ControlId kGeoidSwitch{2515};
constexpr ControlId kGeoids{2517};
constexpr ControlId kDelete{349};

constexpr ControlId kModels{1599};
constexpr ControlId kFiles{1604};
constexpr ControlId kSingleFile{1603};
constexpr ControlId kUseGeoid{3702};
constexpr DialogId kGeoidPage{1944};
constexpr DialogId kEllipsoidPage{1945};

constexpr TextId kConfirmZoneDeletion{1605};
constexpr TextId kConfirmSiteDeletion{2694};
constexpr TextId kDatabaseEmpty{4174};
constexpr TextId kNoGridFileChosen{2842};
constexpr TextId kDropsVerticalAdjustment{3646};
constexpr TextId kNotStored{8984};

/// 50 N 10 E in UTM zone 32, from `proj -V`.
constexpr double kNorthing = 5539109.8153;
constexpr double kEasting = 571666.4475;
// The ellipsoid height of 400 used below therefore becomes a grid height of 353.
constexpr float kSeparation = 47;

class ProjectionWizard : public testing::Test {
 protected:
  // Both the database and the remembered selection outlive a single test, so they are brought to a
  // known state here.
  void SetUp() override {
    ASSERT_EQ(test::OpenCurrentDatabase(), ResultCode::Ok);
    CProjectionRecordSelection::GetRememberedSelection() = {};
    // The geoid file has to exist before the lists are refreshed, or the model Level could not be
    // chosen from them.
    test::WriteGeoidFile("level.ggf", "Level", {.south = 45, .west = 5, .north = 55, .east = 15}, kSeparation);
    ASSERT_EQ(m_database.RefreshLists(), ResultCode::Ok);
    engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  }

  // The parameters run group, then name, while SetZoneGroupName takes them the other way round.
  void StoreZone(CCvanProjectionRecord system, const QString& group, const QString& name) {
    CMorwickProjectionRecord zone = test::RecordsOf(std::move(system));
    ASSERT_EQ(zone.SetZoneGroupName(name, group), ResultCode::Ok);
    Store(zone);
  }

  // The record is added and then saved in a second step. A failed ASSERT leaves this helper but
  // not the test that called it.
  void Store(const CMorwickProjectionRecord& record) {
    ASSERT_EQ(m_database.AddRecordToDatabase(record.GetRecord()), ResultCode::Ok);
    ASSERT_EQ(m_database.SaveDatabase(), ResultCode::Ok);
  }

  // Tests compare this count before and after a run to see whether the wizard wrote a projection
  // to the job.
  [[nodiscard]] std::size_t ProjectionRecords() const {
    return job.GetRecordIndex().FindAll<CSurveyFileRecordProjection>().size();
  }

  /// Opens the wizard as the surveyor does, from Choose on the plane page of the coordinate system screen; the script
  /// must close it.
  void RunWizard(const test::Surveyor::Script& script) {
    test::OpenFromTheCoordinateSystemScreen(surveyor, test::kChooseZone, kWizard, script);
  }
  // The wizard is opened from within another dialog, so it is announced before the click. Once it
  // has closed, the setup dialog is still open and is cancelled here.
  void RunWizardFromTheLocalisation(const test::Surveyor::Script& script) {
    test::OpenFromTheCoordinateSystemScreen(surveyor, test::kLocalizationSetup, kLocalizationSetup, [&] {
      surveyor.Expect(kWizard, script);
      surveyor.Click(kNewProjection);
      surveyor.Cancel();
    });
  }

  test::Surveyor surveyor;
  JobBuilder job;
  // This has to be declared after job, because its initialiser reaches into the job's current
  // setup.
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  CCoordinateSystemSelect& m_database = CCoordinateSystemSelect::Instance();
};

TEST_F(ProjectionWizard, FinishPutsTheChosenZoneAndGeoidInForceAndTheSameAgainChangesNothing) {
  StoreZone(test::Utm32(), "UTM", "Zone 32");
  StoreZone(test::Utm32OnBessel(), "Germany", "GK 3");
  RunWizard([&] {
    surveyor.Choose(kZoneGroups, "UTM");
    // Choosing the group is enough: its zone and that zone's datum follow without being chosen.
    EXPECT_EQ(surveyor.Text(kDatums), "WGS 1984");
    surveyor.Check(kGeoidSwitch);
    surveyor.Choose(kGeoids, "Level");
    surveyor.Picture("projection_wizard");
    surveyor.Finish();
  });

  EXPECT_TRUE(engine.IsTransformerReady());
  EXPECT_EQ(engine.GetZoneName(), "Zone 32");
  EXPECT_EQ(engine.GetGeoidName(), "Level");
  EXPECT_EQ(engine.GetScaleMode(), static_cast<int>(ScaleMode::Projection));
  EXPECT_THAT(job.Notes(), Contains("Coordinate system: a zone with its datum."));
  EXPECT_EQ(CProjectionRecordSelection::GetRememberedSelection().mode, SelectionMode::ZoneWithDatum);
  job.AddGeodeticPoint("G", {ToRadians(50), ToRadians(10), 400});
  // The grid location holds the northing in y and the easting in x.
  EXPECT_NEAR(job.Point("G").GetGridLocation().y, kNorthing, 1e-3);
  EXPECT_NEAR(job.Point("G").GetGridLocation().x, kEasting, 1e-3);
  EXPECT_NEAR(job.Point("G").GetGridLocation().z, 400 - kSeparation, 1e-3);

  // The job opened again works in the same zone, on the same geoid.
  job.Reopen();
  // The engine is fetched again from the reopened job, so the checks see what was read back from
  // the file.
  CHvnProjection& reopened = job.GetCurrentSetup().GetProjectionEngine();
  ASSERT_TRUE(reopened.IsTransformerReady());
  EXPECT_EQ(reopened.GetZoneName(), "Zone 32");
  EXPECT_EQ(reopened.GetGeoidName(), "Level");
  job.AddGeodeticPoint("H", {ToRadians(50), ToRadians(10), 400});
  EXPECT_NEAR(job.Point("H").GetGridLocation().y, kNorthing, 1e-3);
  EXPECT_NEAR(job.Point("H").GetGridLocation().x, kEasting, 1e-3);
  EXPECT_NEAR(job.Point("H").GetGridLocation().z, 400 - kSeparation, 1e-3);

  // The same zone, datum and geoid store nothing new and keep the scale as the surveyor set it.
  ASSERT_TRUE(job.CoordinateSystem().SetScaleFactor(ScaleMode::Fixed, 0.9998, kUnset, kUnset, kUnset, false));
  // Counted after the scale was set, so that just what the wizard stores could change the number.
  const std::size_t stored = ProjectionRecords();
  // With the stored choice as the remembered one, the wizard opens on the same zone, datum and
  // geoid, and Finish can be pressed without touching anything.
  CProjectionRecordSelection::GetRememberedSelection() = {
      .geoidName = "Level", .zoneName = "Zone 32", .zoneGroupName = "UTM", .datumName = "WGS 1984"};
  RunWizard([&] {
    EXPECT_EQ(surveyor.Text(kZones), "Zone 32");
    EXPECT_TRUE(surveyor.IsChecked(kGeoidSwitch));
    surveyor.Finish();
  });
  EXPECT_EQ(ProjectionRecords(), stored);
  // Finishing with a new zone set the scale mode to Projection earlier; here Fixed has to survive.
  EXPECT_EQ(engine.GetScaleMode(), static_cast<int>(ScaleMode::Fixed));
  EXPECT_TRUE(engine.IsTransformerReady());
}

TEST_F(ProjectionWizard, CancelPutsTheJobsProjectionInForceAgain) {
  StoreZone(test::Utm32(), "UTM", "Zone 32");
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  RunWizard([&] {
    // The engine has no ready transformer while the wizard is open, so Cancel has to set the job's
    // system up again.
    EXPECT_FALSE(engine.IsTransformerReady());
    surveyor.Cancel();
  });
  EXPECT_TRUE(engine.IsTransformerReady());
}

TEST_F(ProjectionWizard, AZoneThatTheJobCannotStoreIsSaidSoOnceAndTheJobKeepsItsSystem) {
  StoreZone(test::Utm32(), "UTM", "Zone 32");
  StoreZone(test::Utm32OnBessel(), "Germany", "GK 3");
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  // A point with grid coordinates shows whether the failed change moved anything already in the
  // job.
  job.AddPoint("1", {570000, 5540000, 300});
  const std::size_t stored = ProjectionRecords();
  // The optional lets the script lift the shortage of space before the wizard closes.
  std::optional<test::FullDisk> disk(GetJobFileStats(job).size);
  RunWizard([&] {
    surveyor.Choose(kZoneGroups, "Germany");
    surveyor.ExpectMessage(kNotStored);
    surveyor.Finish();
    // The failed Finish leaves the wizard open. Space is given back first, so that Cancel runs
    // under ordinary conditions.
    disk.reset();
    surveyor.Cancel();
  });
  EXPECT_EQ(ProjectionRecords(), stored);
  EXPECT_EQ(engine.GetZoneName(), "Zone 32");
  EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({570000, 5540000, 300}, 1e-3));
}

TEST_F(ProjectionWizard, DeletingTheOnlyZoneOfAGroupTakesTheGroupFromTheList) {
  StoreZone(test::Utm32(), "UTM", "Zone 32");
  StoreZone(test::Utm32OnBessel(), "Germany", "GK 3");
  RunWizard([&] {
    surveyor.Choose(kZoneGroups, "Germany");
    // Declining the question must leave both groups in the list; the same click is then repeated
    // with consent.
    surveyor.ExpectMessage(kConfirmZoneDeletion, DialogResult::Cancel);
    surveyor.Click(kDelete);
    EXPECT_THAT(surveyor.Entries(kZoneGroups), ElementsAre("UTM", "Germany"));
    surveyor.ExpectMessage(kConfirmZoneDeletion, DialogResult::Ok);
    surveyor.Click(kDelete);
    EXPECT_THAT(surveyor.Entries(kZoneGroups), ElementsAre("UTM"));
    // The selection moves on to the zone that remains.
    EXPECT_EQ(surveyor.Text(kZones), "Zone 32");
    surveyor.Cancel();
  });
  // The wizard was cancelled, yet the zone stays deleted: a confirmed deletion takes effect at
  // once and does not wait for Finish.
  EXPECT_FALSE(m_database.ZoneInGroupExists("Germany", "GK 3"));
  EXPECT_TRUE(m_database.ZoneInGroupExists("UTM", "Zone 32"));
}

TEST_F(ProjectionWizard, InALocalisationTheLastSiteLeavesItsZoneAndTheLastZoneEndsTheWizard) {
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::Localization));
  CCvanProjectionRecord site = test::WithSite(test::Utm32());
  // The site's zone has to be in the group that the branding names for localisations, since the
  // wizard is opened in that mode.
  site.m_strZoneGroupName = branding::CHvnBrandingInfo::Instance()->GetHvnLocalizationModeZoneGroupName();
  Store(test::RecordsOf(site));
  // The remembered mode makes the wizard open on sites, which the check of the site box below
  // confirms.
  CProjectionRecordSelection::GetRememberedSelection().mode = SelectionMode::Site;
  // In a localisation the wizard opens from New in the localisation's setup.
  RunWizardFromTheLocalisation([&] {
    EXPECT_THAT(surveyor.Entries(kZones), ElementsAre("Quarry"));
    EXPECT_TRUE(surveyor.IsChecked(kSiteMode));
    surveyor.ExpectMessage(kConfirmSiteDeletion, DialogResult::Ok);
    surveyor.Click(kDelete);
    // Deleting the site leaves its zone behind, so the wizard changes from sites to zones and
    // shows Zone 32.
    EXPECT_FALSE(surveyor.IsChecked(kSiteMode));
    EXPECT_EQ(surveyor.Text(kZones), "Zone 32");
    surveyor.ExpectMessage(kConfirmZoneDeletion, DialogResult::Ok);
    // Two messages follow one click: first the question about the zone, then the notice that the
    // database is empty. The wizard then closes by itself, so the script has neither Finish nor
    // Cancel.
    surveyor.ExpectMessage(kDatabaseEmpty);
    surveyor.Click(kDelete);
  });
  EXPECT_FALSE(m_database.SiteExists("Quarry"));
  EXPECT_EQ(m_database.GetLocalizationZoneCount(), 0);
}

/// A job without a coordinate system, whose heights the surveyor chooses on the localisation page.
class VerticalProjectionWizard : public ProjectionWizard {
 protected:
  // The base set-up chooses a map projection, so the mode has to be changed after it.
  void SetUp() override {
    ProjectionWizard::SetUp();
    engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::Localization));
  }

  /// Opens the wizard as the surveyor does, with the heights button of the localisation page, on its page `first`;
  /// the script must close it.
  void RunVerticalWizard(DialogId first, const test::Surveyor::Script& script) {
    test::OpenFromTheCoordinateSystemScreen(surveyor, kChooseHeights, first, script);
  }

  /// The same wizard built apart, for what its callers, which open it only on a job without a coordinate system,
  /// never show it.
  DialogResult RunVerticalWizardOverASystem(const test::Surveyor::Script& script) {
    // Building the wizard directly skips the screen and its button, and the result of the dialog
    // goes back to the caller.
    CVerticalProjectionWizard wizard(JobHandle(job, GetSettings()));
    return surveyor.Run(wizard, script);
  }

  const test::ControlPath kChooseHeights{test::kLocalizationPage, ControlId{356}};
};

TEST_F(VerticalProjectionWizard, TheGeoidPageNeedsAGridFileAndGivesTheProjectionTheGeoid) {
  // A geoid of the database whose grid file is not in the geodata folder.
  ASSERT_EQ(m_database.AddRecordToDatabase(MakeGridGeoid("Lost", "lost.ggf")), ResultCode::Ok);
  ASSERT_EQ(m_database.SaveDatabase(), ResultCode::Ok);
  RunVerticalWizard(kGeoidPage, [&] {
    surveyor.Check(kUseGeoid);
    surveyor.Choose(kModels, "Lost");
    // With no file to offer, the single line carries the notice and the list of files stays
    // hidden.
    EXPECT_EQ(surveyor.Text(kSingleFile), "No grid file found");
    EXPECT_FALSE(surveyor.IsVisible(kFiles));
    // Finish is refused with this message and the wizard stays open, which lets the script go on
    // to choose another model.
    surveyor.ExpectMessage(kNoGridFileChosen);
    surveyor.Finish();
    surveyor.Choose(kModels, "Level");
    EXPECT_EQ(surveyor.Text(kSingleFile), "level.ggf");
    surveyor.Picture("vertical_projection_wizard");
    surveyor.Finish();
  });
  // The job has no projection in force here, so the choice is read from the names the engine
  // adopted.
  EXPECT_EQ(engine.GetGeoidModelName(), "Level");
  EXPECT_EQ(engine.GetAdoptedGeoidFileName(), "level.ggf");
}

TEST_F(VerticalProjectionWizard, AModelOfSeveralGridFilesOffersThemAndStartsFromTheRememberedOne) {
  // Both files carry the model name Level. This one joins the other at 55 degrees north, so the
  // model now has two grid files.
  test::WriteGeoidFile("level_north.ggf", "Level", {.south = 55, .west = 5, .north = 65, .east = 15}, kSeparation);
  // The names set in the engine are what the page starts from: the geoid box is ticked and the
  // northern file is selected although the script has chosen nothing yet.
  engine.SetGeoidNames("Level", "level_north.ggf");
  RunVerticalWizard(kGeoidPage, [&] {
    EXPECT_TRUE(surveyor.IsChecked(kUseGeoid));
    EXPECT_EQ(surveyor.Text(kModels), "Level");
    ASSERT_TRUE(surveyor.IsVisible(kFiles));
    // The list and the single line exclude each other: with two files the list is shown.
    EXPECT_FALSE(surveyor.IsVisible(kSingleFile));
    EXPECT_EQ(surveyor.Entries(kFiles).size(), 2);
    EXPECT_EQ(surveyor.Text(kFiles), "level_north.ggf");
    surveyor.Choose(kFiles, "level.ggf");
    surveyor.Finish();
  });
  EXPECT_EQ(engine.GetAdoptedGeoidFileName(), "level.ggf");
}

TEST_F(VerticalProjectionWizard, AnotherGeoidDropsASitesVerticalAdjustmentOnlyWithConsent) {
  // The site is stored as a map projection, so the localisation mode from the set-up is replaced
  // first.
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  // Storing the site raises this message, so it has to be expected before the call.
  surveyor.ExpectMessage("The site has ground coordinates");
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::WithSite(test::Utm32())), {}));
  // Without an adjustment to lose, the wizard would have nothing to ask about and the rest would
  // prove little.
  ASSERT_TRUE(engine.HasVerticalAdjustment());
  // No caller opens the wizard over a site, which its geoid page still guards.
  ASSERT_EQ(RunVerticalWizardOverASystem([&] {
              surveyor.Check(kUseGeoid);
              surveyor.Choose(kModels, "Level");
              surveyor.ExpectMessage(kDropsVerticalAdjustment, DialogResult::Cancel);
              surveyor.Finish();
              // Refusing keeps the surveyor on the page with the adjustment untouched, so the same
              // Finish can be tried again with consent.
              ASSERT_TRUE(surveyor.IsOpen(kGeoidPage));
              EXPECT_TRUE(engine.HasVerticalAdjustment());
              surveyor.ExpectMessage(kDropsVerticalAdjustment, DialogResult::Ok);
              surveyor.Finish();
            }),
            DialogResult::Ok);
  EXPECT_FALSE(engine.HasVerticalAdjustment());
  EXPECT_EQ(engine.GetGeoidName(), "Level");
  // The removal is also written to the job as a note, so the change of heights can be traced
  // later.
  EXPECT_THAT(job.Notes(), Contains("Vertical adjustment removed: the geoid model was changed"));
}

TEST_F(VerticalProjectionWizard, TheSystemInForceConvertsThroughItsNewGeoidAtOnce) {
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  // No caller opens the wizard over a system in force, which its geoid page still serves.
  ASSERT_EQ(RunVerticalWizardOverASystem([&] {
              surveyor.Check(kUseGeoid);
              surveyor.Choose(kModels, "Level");
              surveyor.Finish();
            }),
            DialogResult::Ok);
  // The transformer is ready right after the wizard closes, with no reopening of the job or
  // further set-up.
  ASSERT_TRUE(engine.IsTransformerReady());
  EXPECT_EQ(engine.GetGeoidName(), "Level");
  job.AddGeodeticPoint("G", {ToRadians(50), ToRadians(10), 400});
  // The point was added after the change, so its height shows the new geoid at work: 400 less 47
  // gives 353.
  EXPECT_NEAR(job.Point("G").GetGridLocation().z, 400 - kSeparation, 1e-3);
}

TEST_F(VerticalProjectionWizard, EllipsoidHeightsShowOnlyTheirPageAndOtherModesNone) {
  engine.SetVerticalMode(static_cast<int>(VerticalProjectionMode::EllipsoidHeights));
  RunVerticalWizard(kEllipsoidPage, [&] {
    // With a single page there is nothing to go back to.
    EXPECT_FALSE(surveyor.IsVisible(kIdWizardBack));
    surveyor.Finish();
  });
  // In any other mode the button opens nothing, which an unexpected wizard would fail.
  engine.SetVerticalMode(2);
  constexpr DialogId kCoordinateSystemScreen{1921};
  // The script is registered now and runs when the command below opens the screen. Cancel succeeds
  // as the next step because the heights button opened no dialog in between.
  surveyor.Expect(kCoordinateSystemScreen, [&] {
    surveyor.Click(kChooseHeights);
    surveyor.Cancel();
  });
  CommandTable commands;
  RegisterCoordinateSystemCommands(commands);
  // Run reports whether the command was handled, and it returns after the script has closed the
  // screen.
  EXPECT_TRUE(commands.Run(ControlId{32831}));
}

}  // namespace
}  // namespace corvane
