/*
 * Drives the projection page of the new-job wizard and checks which zone, site, datum and geoid it
 * offers, what it refuses, and what the finished job and the next wizard take over. A test stores
 * records in the shared database, sometimes writes the remembered names to the profile, and runs a
 * script on the page through OnProjectionPage. The page builds its record when Next is pressed, so
 * Page().GetRecord() is read after that. Choices are remembered in memory across wizards, which is
 * why SetUp clears them.
 */
#include <QFile>

#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/files/geodata_files.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/projection_record_selection.h"
#include "corvane/document/job_document.h"
#include "corvane/frame/command_ids.h"
#include "corvane/setup/current_setup.h"
#include "framework/system/profile.h"
#include "support/program/coordinate_systems.h"
#include "support/program/running_program.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using testing::ElementsAre;

constexpr DialogId kNamePage{1906};
constexpr DialogId kProjectionPage{21094};
constexpr DialogId kFirstPointPage{1907};
constexpr ControlId kJobName{559};
constexpr ControlId kUseProjection{500};
constexpr ControlId kZoneNoDatumMode{2556};
constexpr ControlId kSiteMode{2555};
constexpr ControlId kZoneGroups{1579};
constexpr ControlId kZones{2513};
constexpr ControlId kDatums{752};
constexpr ControlId kGeoidSwitch{2515};

/// The new-job wizard's projection page over a database with a few zones and sites.
class RecordSelection : public testing::Test {
 protected:
  void SetUp() override {
    // The client outlives each test's home.
    ASSERT_EQ(test::OpenCurrentDatabase(), ResultCode::Ok);
    // What the last test chose stays in memory, as a new program would not have it.
    GetCoordinateSystemChoices() = {};
    program.StartWithNewJob("First");
  }

  // Takes the record by value and moves it on, so a caller's own record stays as it was.
  void StoreZone(CCvanProjectionRecord job, const QString& group, const QString& name) {
    CMorwickProjectionRecord zone = test::RecordsOf(std::move(job));
    ASSERT_EQ(zone.SetZoneGroupName(name, group), ResultCode::Ok);
    Store(zone);
  }

  // A failing ASSERT leaves just this helper, not the test that called it; the failure is still
  // recorded. Saving after each addition keeps the stored database in step with memory.
  void Store(const CMorwickProjectionRecord& record) {
    ASSERT_EQ(m_database.AddRecordToDatabase(record.GetRecord()), ResultCode::Ok);
    ASSERT_EQ(m_database.SaveDatabase(), ResultCode::Ok);
  }

  /// Runs the wizard up to the projection page, and the script there.
  void OnProjectionPage(const test::Surveyor::Script& script) {
    // The script is registered first because RunCommand below opens the wizard. The projection
    // page is the third one after the name page.
    program.Expect(kNamePage, [&] {
      program.Type(kJobName, "Second");
      program.Next();
      program.Next();
      program.Next();
      ASSERT_TRUE(program.IsOpen(kProjectionPage));
      script();
    });
    program.RunCommand(commands::kNewJob);
  }

  // Valid only while the wizard is the front window. A page or window of another type makes the
  // reference cast throw instead of giving null.
  const CProjectionRecordSelection& Page() const {
    return dynamic_cast<const CProjectionRecordSelection&>(*Wizard().FindPage(kProjectionPage));
  }
  CWizardCE& Wizard() const { return dynamic_cast<CWizardCE&>(program.Front()); }
  // Fetched anew on each call, because finishing the wizard replaces the document and with it the
  // engine.
  static CHvnProjection& Engine() { return GetJobDocument()->GetCurrentSetup().GetProjectionEngine(); }

  test::RunningProgram program;
  CCoordinateSystemSelect& m_database = CCoordinateSystemSelect::Instance();
};

TEST_F(RecordSelection, TheRememberedZoneGivesTheNewJobItsAzimuthsAndGridDirection) {
  constexpr ControlId kAzimuths{395};
  constexpr ControlId kGridDirection{3722};
  constexpr ControlId kFirstLabel{2870};
  CCvanProjectionRecord southern = test::Utm32();
  southern.m_bSouthAzimuth = true;
  southern.m_bSouthGrid = true;
  southern.m_bWestGrid = true;
  StoreZone(southern, "Southern", "Zone 32 SW");
  ASSERT_TRUE(WriteProfileString("GLOBALS", "Zone Group Name", "Southern"));
  ASSERT_TRUE(WriteProfileString("GLOBALS", "Zone Name", "Zone 32 SW"));
  // With this switch on, the page starts with the projection in use, so no kUseProjection tick is
  // needed.
  ASSERT_TRUE(WriteProfileInt("New Project", "SelectProjectionForNewJob", 1));

  // Does not use OnProjectionPage, as it has to look at a page that helper passes over.
  program.Expect(kNamePage, [&] {
    program.Type(kJobName, "Southern");
    program.Next();
    // The remembered zone has set these before the projection page has been reached.
    EXPECT_EQ(program.Text(kAzimuths), "South azimuth");
    EXPECT_EQ(program.Text(kGridDirection), "South and west");
    program.Next();
    program.Next();
    program.Next();
    EXPECT_EQ(program.Text(kFirstLabel), "South");
    program.Cancel();
  });
  program.RunCommand(commands::kNewJob);
}

TEST_F(RecordSelection, TheFirstPointIsLabelledByTheZoneChosenOnTheProjectionPage) {
  constexpr ControlId kFirstLabel{2870};
  constexpr ControlId kSecondLabel{2871};
  StoreZone(test::Utm32(), "UTM", "Zone 32");
  CCvanProjectionRecord southern = test::Utm32();
  southern.m_bSouthGrid = true;
  southern.m_bWestGrid = true;
  StoreZone(southern, "Southern", "Zone 32 SW");
  // The last new job was on a zone that counts north and east.
  ASSERT_TRUE(WriteProfileString("GLOBALS", "Zone Group Name", "UTM"));
  ASSERT_TRUE(WriteProfileString("GLOBALS", "Zone Name", "Zone 32"));
  ASSERT_TRUE(WriteProfileInt("New Project", "SelectProjectionForNewJob", 1));

  OnProjectionPage([&] {
    // The page starts on the remembered UTM zone; choosing another must replace the labels derived
    // from it.
    program.Choose(kZoneGroups, "Southern");
    program.Choose(kZones, "Zone 32 SW");
    program.Next();
    ASSERT_TRUE(program.IsOpen(kFirstPointPage));
    EXPECT_EQ(program.Text(kFirstLabel), "South");
    EXPECT_EQ(program.Text(kSecondLabel), "West");

    // Back on a zone of north and east, the labels follow it.
    program.Back();
    // Switching there and back shows that the labels are worked out on each Next and not just the
    // first time.
    program.Choose(kZoneGroups, "UTM");
    program.Choose(kZones, "Zone 32");
    program.Next();
    EXPECT_EQ(program.Text(kFirstLabel), "North");
    program.Back();
    program.Choose(kZoneGroups, "Southern");
    program.Choose(kZones, "Zone 32 SW");
    program.Next();
    // Finishing brings up a message that the directions follow the coordinate system, so it has to
    // be expected beforehand.
    program.ExpectMessage("follow the coordinate system");
    program.Finish();
  });
  // The directions of the zone chosen last reach the finished job, not just the labels in the
  // wizard.
  EXPECT_TRUE(GetJobOrientation().growsSouth);
  EXPECT_TRUE(GetJobOrientation().growsWest);
}

TEST_F(RecordSelection, AZoneComesWithItsOwnDatumAndTheExactRememberedName) {
  StoreZone(test::Utm32(), "UTM", "Zone 32");
  // "Zone 3" is the beginning of "Zone 32", so a search by prefix could pick the wrong zone.
  StoreZone(test::Utm32(), "UTM", "Zone 3");
  StoreZone(test::Utm32OnBessel(), "Germany", "GK 3");
  // As the last new job left them in the profile.
  ASSERT_TRUE(WriteProfileString("GLOBALS", "Zone Group Name", "UTM"));
  ASSERT_TRUE(WriteProfileString("GLOBALS", "Zone Name", "Zone 3"));

  OnProjectionPage([&] {
    program.Check(kUseProjection);
    EXPECT_EQ(program.Text(kZones), "Zone 3");
    EXPECT_EQ(program.Text(kDatums), "WGS 1984");
    // The group has a single zone, which is selected by itself and brings its datum along.
    program.Choose(kZoneGroups, "Germany");
    program.Picture("projection_selection");
    EXPECT_EQ(program.Text(kZones), "GK 3");
    EXPECT_EQ(program.Text(kDatums), "Potsdam");
    program.Next();
    ASSERT_TRUE(program.IsOpen(kFirstPointPage));
    EXPECT_EQ(Page().GetRecord().GetDatumName(), "Potsdam");
    // The semi-major axis of the Bessel ellipsoid, proof that the datum's figures and not just its
    // name reached the record.
    EXPECT_NEAR(Page().GetRecord().GetEllipsoidAxes()->semiMajorAxis, 6377397.155, 1e-3);
    program.Finish();
  });

  // Read after Finish: the selection now holds the German zone instead of the names written to the
  // profile above.
  const RememberedSelection& remembered = CProjectionRecordSelection::GetRememberedSelection();
  EXPECT_EQ(remembered.zoneGroupName, "Germany");
  EXPECT_EQ(remembered.zoneName, "GK 3");
  EXPECT_EQ(remembered.datumName, "Potsdam");
  EXPECT_EQ(remembered.mode, SelectionMode::ZoneWithDatum);

  // The new job is on that zone, and reduces distances with its scale.
  CHvnProjection& engine = Engine();
  EXPECT_TRUE(engine.IsTransformerReady());
  EXPECT_EQ(engine.GetZoneName(), "GK 3");
  EXPECT_EQ(engine.GetDatumName(), "Potsdam");
  EXPECT_EQ(engine.GetScaleMode(), static_cast<int>(ScaleMode::Projection));
  EXPECT_TRUE(GetJobDocument()->GetTitle().startsWith("Second"));
}

TEST_F(RecordSelection, AZoneWithoutADatumOfItsOwnStartsOnWgs1984) {
  CMorwickProjectionRecord zone = test::RecordsOf(test::Utm32OnBessel());
  ASSERT_EQ(zone.SetZoneGroupName("Bare", "Local"), ResultCode::Ok);
  // Takes the datum away from a zone that had one, leaving the projection alone.
  zone.GetProjection()->SetDatum(nullptr);
  ASSERT_FALSE(zone.HasDatum());
  Store(zone);
  // A datum grid of a base comes first in the list, and is not what a zone without a datum starts on.
  QFile base(GetGeodataFolder() + "Base.RTD");
  ASSERT_TRUE(base.open(QIODevice::WriteOnly));
  base.close();
  OnProjectionPage([&] {
    program.Check(kUseProjection);
    program.Choose(kZoneGroups, "Local");
    EXPECT_EQ(program.Text(kZones), "Bare");
    EXPECT_EQ(program.Text(kDatums), "WGS 1984");
    program.Cancel();
  });
}

TEST_F(RecordSelection, AnotherDatumOfTheDatabaseReplacesTheZonesOwn) {
  StoreZone(test::Utm32OnBessel(), "Germany", "GK 3");
  OnProjectionPage([&] {
    program.Check(kUseProjection);
    program.Choose(kZones, "GK 3");
    // Replaces the datum that came with the zone, so the record must take both the name and the
    // ellipsoid of the new one.
    program.Choose(kDatums, "WGS 1984");
    program.Next();
    ASSERT_TRUE(program.IsOpen(kFirstPointPage));
    EXPECT_EQ(Page().GetRecord().GetDatumName(), "WGS 1984");
    EXPECT_EQ(Page().GetRecord().GetEllipsoidAxes()->semiMajorAxis, kWgs84SemiMajorAxis);
    // What the surveyor left alone is kept when the page is shown again.
    program.Back();
    EXPECT_EQ(program.Text(kDatums), "WGS 1984");
    program.Cancel();
  });
}

TEST_F(RecordSelection, AZoneWithoutDatumWaitsForTheDatumOfTheBase) {
  StoreZone(test::Utm32OnBessel(), "Germany", "GK 3");
  OnProjectionPage([&] {
    program.Check(kUseProjection);
    program.Click(kZoneNoDatumMode);
    EXPECT_FALSE(program.IsVisible(kDatums));
    program.Choose(kZones, "GK 3");
    program.Next();
    ASSERT_TRUE(program.IsOpen(kFirstPointPage));
    // The record says that its datum will come from an RTD file but names none yet; the base
    // supplies it later.
    EXPECT_TRUE(Page().GetRecord().HasRtdReference());
    EXPECT_FALSE(Page().GetRecord().HasRtdFile());
    program.Finish();
  });
  // The choice is remembered as a mode of its own, so it can be told from a zone whose datum was
  // picked.
  EXPECT_EQ(CProjectionRecordSelection::GetRememberedSelection().mode, SelectionMode::ZoneWithoutDatum);
  EXPECT_TRUE(CProjectionRecordSelection::GetRememberedSelection().noDatumRow);
  EXPECT_EQ(Engine().GetZoneName(), "GK 3");
  // The engine of the finished job keeps the same half-open state: an RTD datum is in use and no
  // file name is known.
  EXPECT_TRUE(Engine().UsesRtdDatum());
  EXPECT_FALSE(Engine().HasRtdFileName());
}

TEST_F(RecordSelection, AnEmptyDatabaseOffersNothingAndRefusesToGoOn) {
  OnProjectionPage([&] {
    program.Check(kUseProjection);
    // Ticking the switch shows no zone list, because this test stored nothing.
    EXPECT_FALSE(program.IsVisible(kZones));
    // Expected before the click on the next line, which raises it.
    program.ExpectMessage(TextId{4175});
    program.Click(kZoneNoDatumMode);
    program.Click(ControlId{2554});
    program.ExpectMessage(TextId{17012});
    // Next is refused with a message, and the wizard stays where it is.
    program.Next();
    EXPECT_TRUE(program.IsOpen(kProjectionPage));
    program.Cancel();
  });
}

TEST_F(RecordSelection, WithoutTheSwitchNothingIsExaminedOrRemembered) {
  OnProjectionPage([&] {
    EXPECT_FALSE(program.IsVisible(kZones));
    program.Next();
    EXPECT_TRUE(program.IsOpen(kFirstPointPage));
    program.Finish();
  });
  // Relies on SetUp having cleared the choices; otherwise a zone from an earlier test could still
  // be here.
  EXPECT_TRUE(CProjectionRecordSelection::GetRememberedSelection().zoneName.isEmpty());
}

TEST_F(RecordSelection, ASiteIsRefusedWhenThereIsNoneAndAsksBeforeLosingItsVerticalAdjustment) {
  StoreZone(test::Utm32(), "UTM", "Zone 32");
  OnProjectionPage([&] {
    program.Check(kUseProjection);
    program.ExpectMessage(TextId{3661});
    program.Click(kSiteMode);
    // The refused mode springs back, and the datum list of the zone mode stays in view.
    EXPECT_FALSE(program.IsChecked(kSiteMode));
    EXPECT_TRUE(program.IsVisible(kDatums));
    program.Cancel();
  });

  // Stored between two wizards: the second one has to read the database again to offer the site.
  Store(test::RecordsOf(test::WithSite(test::Utm32())));
  OnProjectionPage([&] {
    program.Check(kUseProjection);
    program.Click(kSiteMode);
    // Site mode lists sites alone; "Zone 32" is in the database but does not appear.
    EXPECT_THAT(program.Entries(kZones), ElementsAre("Quarry"));
    program.Choose(kZones, "Quarry");
    program.Check(kGeoidSwitch);
    // Cancel answers the question about losing the vertical adjustment, so Next goes nowhere.
    program.ExpectMessage(TextId{3926}, DialogResult::Cancel);
    program.Next();
    EXPECT_TRUE(program.IsOpen(kProjectionPage));
    // Declining leaves the page without a record, not with a half-built one.
    EXPECT_FALSE(Page().GetRecord().HasRecord());
    program.Cancel();
  });
}

TEST_F(RecordSelection, AGeoidWithoutGridFilesIsDroppedOnlyWithConsent) {
  StoreZone(test::Utm32(), "UTM", "Zone 32");
  OnProjectionPage([&] {
    program.Check(kUseProjection);
    program.Choose(kZones, "Zone 32");
    program.Check(kGeoidSwitch);
    // Declined at first, the same question must come again on the second Next and not count as
    // answered.
    program.ExpectMessage(TextId{3615}, DialogResult::Cancel);
    program.Next();
    EXPECT_TRUE(program.IsOpen(kProjectionPage));
    program.ExpectMessage(TextId{3615}, DialogResult::Ok);
    program.Next();
    ASSERT_TRUE(program.IsOpen(kFirstPointPage));
    // With consent the job goes on without a geoid, although the switch was ticked.
    EXPECT_FALSE(Page().GetRecord().HasGeoid());
    program.Cancel();
  });
}

}  // namespace
}  // namespace corvane
