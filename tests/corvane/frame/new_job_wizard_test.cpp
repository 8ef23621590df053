/*
 * Drives the new job wizard from the outside, through a running program whose pages are filled,
 * left and cancelled by scripts, and then reads the open job, the profile and the coordinate
 * system database for the result. A script is handed over before the command that opens the
 * wizard, and the checks that follow it see the state after the wizard has closed. Some tests also
 * leave the program and start it again, to tell what was stored from what was only remembered in
 * memory. The pages come in a fixed order: name, units, control file, coordinate system, first
 * point.
 */
#include "corvane/frame/new_job/new_job_wizard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "corvane/coordsys/calibration/site_calibration.h"
#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/projection_record_selection.h"
#include "corvane/document/calibrated_site.h"
#include "corvane/document/job_calibration_pairs.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/frame/command_ids.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/system/profile.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"
#include "support/program/coordinate_systems.h"
#include "support/program/running_program.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr DialogId kWelcome{162};
constexpr ControlId kNewJobChoice{558};
constexpr DialogId kNamePage{1906};
constexpr ControlId kJobName{559};
constexpr ControlId kDistanceUnit{552};
constexpr ControlId kImportControl{3783};
constexpr ControlId kControlFile{560};
constexpr ControlId kLinkControl{4103};
// The same number as kFinishNow, on another page: the page that is open decides which button a
// click reaches, so this one needs the control file page in front.
constexpr ControlId kBrowseControl{709};
constexpr DialogId kFileChooser{15000};
constexpr ControlId kChosenFile{15003};
constexpr ControlId kEnterFirstPoint{2867};
constexpr DialogId kImportReport{20549};
constexpr ControlId kNorthing{380};
constexpr ControlId kEasting{512};
constexpr ControlId kElevation{385};
constexpr ControlId kFinishNow{709};
constexpr DialogId kProjectionPage{21094};
constexpr ControlId kChooseSystem{500};
constexpr ControlId kZones{2513};
constexpr ControlId kZoneGroups{1579};
constexpr ControlId kGeoidSwitch{2515};
constexpr ControlId kGeoids{2517};
constexpr ControlId kProjectionAndCalibration{32831};
constexpr DialogId kProjectionScreen{1921};
constexpr ControlId kPlanePage{470};
constexpr ControlId kPlaneHeights{1572};

class NewJobWizard : public testing::Test {
 protected:
  void SetUp() override { program.StartWithNewJob("First"); }

  // The script must be registered first, because the command opens the name page and the script
  // answers it from there.
  void RunWizard(const test::Surveyor::Script& script) {
    program.Expect(kNamePage, script);
    program.RunCommand(commands::kNewJob);
  }

  // Takes four steps on from the name page. The last Next leaves the coordinate system page as it
  // stands, so the job gets no zone and the script goes on at the first point.
  void GoToFirstPoint(const QString& unit) {
    program.Type(kJobName, "Second");
    program.Picture("new_job_name");
    program.Next();
    program.Choose(kDistanceUnit, unit);
    program.Picture("new_job_units");
    program.Next();
    program.Picture("new_job_control");
    program.Next();
    program.Next();
  }

  test::RunningProgram program;
};

TEST_F(NewJobWizard, TheFirstPointIsTypedInTheNewJobsUnit) {
  // Set before the wizard opens, so that the first point page is laid out with the easting first.
  GetSettings().SetCoordOrder(CoordOrder::EastNorth);
  RunWizard([&] {
    GoToFirstPoint("International feet");
    program.Picture("new_job_point");
    // As the job's lists will show them, less the digit groups.
    EXPECT_EQ(program.Text(kEasting), "5000.000 ift");
    EXPECT_EQ(program.Text(kElevation), "100.000 ift");
    // Screen y grows downwards, so the smaller value belongs to the upper field.
    EXPECT_LT(program.Find(kEasting)->Widget().mapToGlobal(QPoint()).y(),
              program.Find(kNorthing)->Widget().mapToGlobal(QPoint()).y());
    // A bare number counts in the job's unit: 1000 ft x 0.3048 gives the 304.8 m expected for y.
    // The easting is left at its 5000 ft, which gives 1524 m for x.
    program.Type(kNorthing, "1000");
    program.Finish();
  });

  EXPECT_EQ(program.Title(), "Second - Corvane");
  EXPECT_EQ(GetJobUnits().distance, DistanceUnit::InternationalFeet);
  const CLocation point = GetJobDocument()->GetPointDatabase().FindPointByName("1")->GetGridLocation();
  EXPECT_NEAR(point.y, 304.8, 1e-9);
  EXPECT_NEAR(point.x, 1524.0, 1e-9);
  // The suffix of the key names the unit the point belongs to, but the value is in metres, so the
  // typed 1000 ft is stored as 304.8.
  EXPECT_NEAR(GetProfileDouble("New Project", "Northing_ift", 0), 304.8, 1e-9);
  // Every other unit keeps its own first point: 5,000 of its own.
  EXPECT_EQ(GetProfileDouble("New Project", "Northing_m", 0), 5000);
  // 5000 US survey feet are about 1524.003 m, and the point typed in international feet must not
  // have overwritten them.
  EXPECT_NEAR(GetProfileDouble("New Project", "Northing_usft", 0), 5000 * 1200.0 / 3937, 1e-9);
}

TEST_F(NewJobWizard, APointWithoutValuesIsRefusedAndCancelChangesNothing) {
  RunWizard([&] {
    GoToFirstPoint("US survey feet");
    for (const ControlId field : {kNorthing, kEasting, kElevation}) program.Type(field, "");
    // Registered ahead of Finish, which raises it. The wizard stays open after the refusal, so
    // Cancel still has a page to act on.
    program.ExpectMessage(TextId{3574});
    program.Finish();
    program.Cancel();
  });

  EXPECT_EQ(program.Title(), "First - Corvane");
  EXPECT_EQ(GetJobUnits().distance, DistanceUnit::Metres);
  // The fallback of -1 would show a missing key, so a 0 is a stored value that the choice of US
  // survey feet did not replace.
  EXPECT_EQ(GetProfileInt("New Project", "SurveyUnits", -1), 0);
}

TEST_F(NewJobWizard, CancelLeavesTheDatabaseListingWhatTheOpenJobsCoordinateSystemCanUse) {
  const CHvnProjection& engine = GetJobDocument()->GetCurrentSetup().GetProjectionEngine();
  const bool localisation = engine.GetHorizontalMode() == static_cast<int>(HorizontalProjectionMode::Localization);
  // Both conditions must hold before the wizard opens. Otherwise the database could be in
  // localisation mode at the end without the cancelled wizard having put it back.
  ASSERT_TRUE(localisation) << "a job started without a coordinate system works in a localisation";
  ASSERT_TRUE(CCoordinateSystemSelect::Instance().IsLocalizationMode());
  RunWizard([&] {
    program.Type(kJobName, "Not made");
    // Three steps lead from the name page over units and control file to the coordinate system
    // page, whose listing is what Cancel has to undo.
    for (int page = 0; page < 3; ++page) program.Next();
    ASSERT_TRUE(program.IsOpen(kProjectionPage));
    program.Cancel();
  });

  EXPECT_EQ(program.Title(), "First - Corvane");
  // The zone groups and sites offered from here on are the localisation's, not the map projections' that the
  // wizard's page listed.
  EXPECT_TRUE(CCoordinateSystemSelect::Instance().IsLocalizationMode());
}

TEST_F(NewJobWizard, AsksBeforeReplacingAJobAndChecksTheControlFile) {
  RunWizard([&] {
    program.Type(kJobName, "First");
    // The open job already has this name. Answering No brings a second message and keeps the page,
    // so the two expectations belong to the one Next below, in this order.
    program.ExpectMessage(TextId{2126}, DialogResult::No);
    program.ExpectMessage(TextId{3384});
    program.Next();
    // The same question comes again, and Yes lets this Next go on to the units page. The one after
    // it reaches the control file page.
    program.ExpectMessage(TextId{2126}, DialogResult::Yes);
    program.Next();
    program.Next();

    program.Click(kImportControl);
    // Three ways to be refused: a file of another kind, a job file that does not exist, and the
    // very file that the new job is to replace. The page stays each time, so the next name can be
    // typed into the same field.
    for (const auto& [name, refusal] :
         {std::pair{"points.txt", TextId{4246}}, {"absent.JOB", TextId{4247}}, {"First.survey", TextId{61308}}}) {
      program.Type(kControlFile, name);
      program.ExpectMessage(refusal);
      program.Next();
    }
    program.Cancel();
  });
}

// A folder of the job's name is said to be one, and the page stays with the open job kept, where the open job was
// closed first and the new one then could not be made.
TEST_F(NewJobWizard, AFolderOfTheJobsNameIsRefusedAndTheOpenJobStays) {
  const QString open = GetJobDocument()->GetJobFilePath();
  // Made beside the open job's file, where the new job's file would go. The name is the typed
  // "Site" with the extension of job files, so the folder occupies exactly the path the job needs.
  ASSERT_TRUE(QDir(QFileInfo(open).path()).mkpath("Site.survey"));
  RunWizard([&] {
    program.Type(kJobName, "Site");
    program.ExpectMessage("Site.survey is a folder, so no job can take its name. Choose another name for the job.");
    program.Click(kFinishNow);
    EXPECT_TRUE(program.IsOpen(kNamePage));
    program.Cancel();
  });
  // The path was read before the wizard ran, so an open job that had been closed or exchanged
  // would show here.
  EXPECT_EQ(GetJobDocument()->GetJobFilePath(), open);
}

TEST_F(NewJobWizard, AControlFileFromAnotherFolderIsCopiedBesideTheNewJobAndGivesItsPoints) {
  const QString jobs = QFileInfo(GetJobDocument()->GetJobFilePath()).path() + "/";
  const QString elsewhere = QDir(jobs).absoluteFilePath("../elsewhere/");
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  // The control file is a copy of the open job under another name, so it brings that job's point
  // "1" with it. QFile::copy does not overwrite: it returns false if the target exists, and the
  // test stops here.
  ASSERT_TRUE(QFile::copy(GetJobDocument()->GetJobFilePath(), elsewhere + "/Control.survey"));
  // The second round starts with "Imported" as the open job and with the first round's
  // Control.survey already beside the jobs.
  for (const ControlId use : {kImportControl, kLinkControl}) {
    RunWizard([&] {
      program.Type(kJobName, use == kImportControl ? "Imported" : "Linked");
      program.Next();
      program.Next();
      program.Click(use);
      // Only registered here. The chooser opens at the click on kBrowseControl further down, and
      // so does the message that linking brings.
      program.Expect(kFileChooser, [&] {
        program.Type(kChosenFile, elsewhere + "/Control.survey");
        program.Ok();
      });
      if (use == kLinkControl) program.ExpectMessage(TextId{1282});
      program.Click(kBrowseControl);
      // The whole path was typed into the chooser. A bare name in the field means that the file is
      // now taken from the new job's own folder.
      EXPECT_EQ(program.Text(kControlFile), "Control.survey");
      program.Next();
      // The new job keeps the control file's coordinate system.
      program.Check(kChooseSystem);
      program.Next();
      // The wizard's own first point is called "1" by default, as is the control job's. With this
      // box unticked, the point "1" found at the end can only come from the control file.
      program.Check(kEnterFirstPoint, false);
      // Only an import ends in a report. For a linked file none is expected.
      if (use == kImportControl) program.Expect(kImportReport, [&] { program.Cancel(); });
      program.Finish();
    });
    EXPECT_EQ(program.Title(), (use == kImportControl ? "Imported" : "Linked") + QString(" - Corvane"));
    EXPECT_TRUE(QFileInfo::exists(jobs + "Control.survey"));
    // The lookup goes through the new job's point database in both rounds, so a linked point must
    // be found there just like an imported one.
    EXPECT_TRUE(GetJobDocument()->GetPointDatabase().FindPointByName("1")) << static_cast<int>(use);
  }
}

TEST_F(NewJobWizard, FinishingAtOnceInUsSurveyFeetGivesTheirOwnFirstPoint) {
  RunWizard([&] {
    program.Type(kJobName, "Feet");
    program.Next();
    program.Choose(kDistanceUnit, "US survey feet");
    // Back to the name page, which carries both the summary and the button that finishes at once.
    // The unit chosen on the second page has to be kept on the way.
    program.Back();
    // The summary has no column of units, and the open job is in metres: its first point's values name theirs.
    const auto* summary = dynamic_cast<const CEasyListCtrl*>(program.Find(ControlId{1187}));
    // The cast also gives null for a control of another class, so this covers a missing list and a
    // wrong one.
    ASSERT_NE(summary, nullptr);
    QStringList values;
    for (int row = 0; row < summary->GetItemCount(); ++row) values += summary->GetItemText(row, 1);
    // The matcher pairs every expected text with a row of its own, so the repeated 5,000.000 usft
    // needs two rows: northing and easting.
    EXPECT_THAT(values, testing::IsSupersetOf({"5,000.000 usft", "5,000.000 usft", "100.000 usft"}));
    program.Click(kFinishNow);
  });
  const QString path = GetJobDocument()->GetJobFilePath();
  // The path is taken before the program ends, and the job is then opened again from its file. The
  // unit and the point checked below have therefore been written and read back.
  program.Exit();
  ASSERT_TRUE(program.Start({path}));

  EXPECT_EQ(GetJobUnits().distance, DistanceUnit::UsSurveyFeet);
  const CLocation point = GetJobDocument()->GetPointDatabase().FindPointByName("1")->GetGridLocation();
  // 5000 and 100 US survey feet, of 1200/3937 m each.
  EXPECT_NEAR(point.y, 1524.003048, 1e-6);
  EXPECT_NEAR(point.x, 1524.003048, 1e-6);
  EXPECT_NEAR(point.z, 30.480061, 1e-6);
}

// The remembered first point comes from the profile, which damage or a hand may have changed: a new job made at once
// takes only what the first point's fields could have held, and the defaults in place of the rest.
TEST_F(NewJobWizard, ARememberedFirstPointThatNoFieldCouldHoldGivesWayToTheDefaults) {
  const QString kDefaultDescription = LoadResourceString(TextId{3596});
  const CLocation kDefault{5000, 5000, 100};
  constexpr double kNone = -1e9;  // at or below the lowest shown: a field left empty
  // One stored first point and what the new job should make of it. In both locations x is the
  // easting, y the northing and z the elevation, in metres.
  struct Case {
    const char* what;
    QString name;
    QString description;
    CLocation stored;
    QString expectedName;
    QString expectedDescription;
    CLocation expected;
  };
  // Coordinates are judged one by one. In "coordinates beyond the largest" the easting 1.0001e10
  // exceeds the 1e10 that the first case still accepts, so it becomes 5000, and the elevation 2e10
  // becomes 100. The northing -1e308 lies below kNone, so it counts as an empty field and stays
  // unset. Only when all three are empty does the whole default position step in. A name is
  // trimmed, but one that is empty, broken by a tab or too long gives way to "1", whereas an empty
  // description is kept.
  const Case cases[] = {
      {"as typed", "CP7", "iron pin", {-1234.5, 2e3, 1e10}, "CP7", "iron pin", {-1234.5, 2e3, 1e10}},
      {"without an elevation", "CP7", "", {1, 2, kNone}, "CP7", "", {1, 2, kUnset}},
      {"with an elevation alone", "CP7", "", {kNone, kNone, 3}, "CP7", "", {kUnset, kUnset, 3}},
      {"a name with blanks around it", " 12 ", "pin", {1, 2, 3}, "12", "pin", {1, 2, 3}},
      {"an empty name", "", "pin", {1, 2, 3}, "1", "pin", {1, 2, 3}},
      {"a name with a tab and a line break", "a\tb\nc", "pin", {1, 2, 3}, "1", "pin", {1, 2, 3}},
      {"a name longer than the field", QString(33, u'7'), "pin", {1, 2, 3}, "1", "pin", {1, 2, 3}},
      {"a description longer than the field", "9", QString(257, u'd'), {1, 2, 3}, "9", kDefaultDescription, {1, 2, 3}},
      {"a description over two lines", "9", "fence\npost", {1, 2, 3}, "9", kDefaultDescription, {1, 2, 3}},
      {"a northing off the earth", "9", "pin", {1, 1e308, 3}, "9", "pin", {1, 5000, 3}},
      {"coordinates beyond the largest", "9", "pin", {1.0001e10, -1e308, 2e10}, "9", "pin", {5000, kUnset, 100}},
      {"no position at all", "9", "pin", {kNone, kNone, kNone}, "9", "pin", kDefault},
  };
  // Set values are compared exactly, since the profile must give back a number such as -1234.5
  // unchanged. An unset one is recognised through IsSet and not by its value.
  const auto expectCoordinate = [](double found, double expected) {
    if (IsSet(expected)) {
      EXPECT_EQ(found, expected);
    } else {
      EXPECT_FALSE(IsSet(found)) << found;
    }
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    // The profile is written before the wizard opens, and the job is made from the name page. The
    // values thus never pass through the first point's fields, which would have limited them.
    ASSERT_TRUE(WriteProfileString("New Project", "Name", each.name));
    ASSERT_TRUE(WriteProfileString("New Project", "Description", each.description));
    ASSERT_TRUE(WriteProfileDouble("New Project", "Easting_m", each.stored.x));
    ASSERT_TRUE(WriteProfileDouble("New Project", "Northing_m", each.stored.y));
    ASSERT_TRUE(WriteProfileDouble("New Project", "Elevation_m", each.stored.z));
    RunWizard([&] {
      // The distance from the start of the array is the index of the case, so each job gets a new
      // name and no question about replacing one comes up. This needs the loop variable to be a
      // reference into the array.
      program.Type(kJobName, QString("Remembered %1").arg(&each - cases));
      program.Click(kFinishNow);
    });
    const auto& points = GetJobDocument()->GetPointDatabase();
    EXPECT_EQ(points.GetCount(), 1);
    const CPointRecord* point = points.FindPointByName(each.expectedName);
    EXPECT_NE(point, nullptr);
    // Skips to the next case, where an ASSERT would end the test and leave the remaining cases
    // untried.
    if (!point) continue;
    EXPECT_EQ(point->GetDescription(), each.expectedDescription);
    const CLocation found = point->GetGridLocation();
    expectCoordinate(found.x, each.expected.x);
    expectCoordinate(found.y, each.expected.y);
    expectCoordinate(found.z, each.expected.z);
  }
}

TEST_F(NewJobWizard, TickingChooseACoordinateSystemTakesNoZoneUntilTheSurveyorPicksOne) {
  // No new job has chosen a coordinate system before.
  for (const char* key : {"Zone Group Name", "Zone Name", "Site Name"}) {
    ASSERT_TRUE(WriteProfileString("GLOBALS", key, ""));
  }
  // A selection is also remembered in the running process, so emptying the profile keys alone
  // could leave one from an earlier wizard in force.
  CProjectionRecordSelection::GetRememberedSelection() = {};
  GetCoordinateSystemChoices() = {};
  QString zone;
  RunWizard([&] {
    program.Type(kJobName, "Ticked");
    for (int page = 0; page < 3; ++page) program.Next();
    program.Check(kChooseSystem);
    EXPECT_TRUE(program.IsVisible(kZones));
    // The lists open on the database's first zone, which nobody chose.
    program.ExpectMessage(TextId{7727});
    // This Next is refused: the page stays open and the focus goes to the list that still needs a
    // choice.
    program.Next();
    EXPECT_TRUE(program.IsOpen(kProjectionPage));
    EXPECT_TRUE(program.HasFocus(kZones));

    // Picks the second entry, as the list counts from 0. The text is read before Next, while the
    // page that holds the list is still open.
    program.Choose(kZones, 1);
    zone = program.Text(kZones);
    program.Next();
    EXPECT_FALSE(program.IsOpen(kProjectionPage));
    program.Finish();
  });
  EXPECT_EQ(GetJobDocument()->GetCurrentSetup().GetProjectionEngine().GetRecordName(), zone);
}

TEST_F(NewJobWizard, ReturnInTheZoneListChoosesTheZoneAndStaysOnThePage) {
  RunWizard([&] {
    program.Type(kJobName, "Zone");
    for (int page = 0; page < 3; ++page) program.Next();
    program.Check(kChooseSystem);
    // Starts from the first entry, so that a single Down must arrive at the second one, whose text
    // is noted for the comparison.
    program.Choose(kZones, 0);
    const QString second = program.Entries(kZones).at(1);

    program.Click(kZones);
    program.Press(Qt::Key_Down);
    // Return confirms the entry in the list. It must not also work as the page's own button, which
    // would leave the page before the check below.
    program.Press(Qt::Key_Return);
    EXPECT_TRUE(program.IsOpen(kProjectionPage));
    EXPECT_EQ(program.Text(kZones), second);
    program.Cancel();
  });
}

TEST_F(NewJobWizard, TheCoordinateSystemOfTheLastNewJobIsOfferedAgainAfterARestart) {
  QString zone;
  RunWizard([&] {
    program.Type(kJobName, "Zoned");
    for (int page = 0; page < 3; ++page) program.Next();
    program.Check(kChooseSystem);
    // The last group and its second zone are chosen, so that a list merely opening on its first
    // entries is not mistaken for a remembered choice.
    program.Choose(kZoneGroups, program.Entries(kZoneGroups).size() - 1);
    program.Choose(kZones, 1);
    zone = program.Text(kZones);
    program.Next();
    program.Finish();
  });
  program.Exit();
  // A new process remembers only what the profile holds.
  CProjectionRecordSelection::GetRememberedSelection() = {};
  GetCoordinateSystemChoices() = {};

  // Nothing runs yet: Start() opens the welcome dialog, whose script registers the name page
  // before the click that opens it. The checks inside therefore take place during Start().
  program.Expect(kWelcome, [&] {
    program.Expect(kNamePage, [&] {
      program.Type(kJobName, "Zoned again");
      for (int page = 0; page < 3; ++page) program.Next();
      EXPECT_TRUE(program.IsChecked(kChooseSystem));
      EXPECT_EQ(program.Text(kZones), zone);
      // Returns to the name page, because the button that finishes at once is there. The job must
      // still get the remembered zone.
      for (int page = 0; page < 3; ++page) program.Back();
      program.Click(kFinishNow);
    });
    program.Click(kNewJobChoice);
  });
  ASSERT_TRUE(program.Start());
  EXPECT_EQ(GetJobDocument()->GetCurrentSetup().GetProjectionEngine().GetRecordName(), zone);
}

TEST_F(NewJobWizard, CreateNowAfterARestartKeepsTheGeoidOfTheCalibratedJobBefore) {
  constexpr float kSeparation = 47;
  // The geoid has the same separation over its whole area, 45 to 55 degrees north and 5 to 15
  // east. The marks near 50 north and 10 east lie well inside it.
  test::WriteGeoidFile("level.ggf", "Level", {.south = 45, .west = 5, .north = 55, .east = 15}, kSeparation);
  CMorwickProjectionRecord zone = test::RecordsOf(test::Utm32());
  ASSERT_EQ(zone.SetGeoid("Level", "level.ggf"), ResultCode::Ok);
  ASSERT_EQ(test::OpenCurrentDatabase(), ResultCode::Ok);
  // The zone and its geoid must be in the database before the wizard opens, as the script picks
  // both from the lists by name.
  CCoordinateSystemSelect& database = CCoordinateSystemSelect::Instance();
  ASSERT_EQ(database.AddRecordToDatabase(zone.GetRecord()), ResultCode::Ok);
  ASSERT_EQ(database.SaveDatabase(), ResultCode::Ok);

  // The first job on the zone and its geoid, chosen in the wizard, and calibrated on three marks known half a metre
  // north of their GNSS positions.
  RunWizard([&] {
    program.Type(kJobName, "Calibrated");
    for (int page = 0; page < 3; ++page) program.Next();
    program.Check(kChooseSystem);
    program.Choose(kZoneGroups, "UTM");
    program.Choose(kZones, "Zone 32");
    program.Check(kGeoidSwitch);
    program.Choose(kGeoids, "Level");
    program.Next();
    program.Finish();
  });
  CCorvaneDoc& first = *GetJobDocument();
  CHvnProjection& firstEngine = first.GetCurrentSetup().GetProjectionEngine();
  ASSERT_EQ(firstEngine.GetGeoidName(), "Level");
  JobPointStore store(first);
  JobCalibrationPairs pairs(first);
  // The offsets are in degrees. They put B about 222 m north and C about 143 m east of A, so the
  // three marks do not lie on one line.
  for (const auto& [name, north, east] : {std::tuple{"A", 0.0, 0.0}, {"B", 0.002, 0.0}, {"C", 0.0, 0.002}}) {
    // A geodetic location holds the latitude in x and the longitude in y, both in radians, with
    // the height in z.
    const CLocation gnss{geodesy::ToRadians(50 + north), geodesy::ToRadians(10 + east), 400};
    const auto grid = firstEngine.Convert(components::CoordinateKind::Wgs84, {gnss.x, gnss.y, gnss.z},
                                          components::CoordinateKind::Grid);
    ASSERT_TRUE(grid);
    const QString gnssName = QString(name) + "_G";
    // Convert returns the northing first, while a grid location takes the easting first, hence the
    // swap. The half metre is added to the northing.
    ASSERT_TRUE(store.StorePoint(CNewKeyinPoint(first, name, {}, {grid->second, grid->first + 0.5, grid->third})));
    ASSERT_TRUE(store.StorePoint(CNewKeyinPoint(first, gnssName, {}, gnss, CoordinateKind::Geodetic)));
    ASSERT_TRUE(pairs.AddCalibrationPair(name, gnssName, /*notUsed=*/false));
    // The pairs count for the horizontal part only, and only that part is solved below, so the
    // heights checked later owe nothing to the calibration.
    ASSERT_TRUE(pairs.SetCalibrationHorizontal(name, true));
  }
  CHvnLocalizer calibration;
  // The order matters: the localizer takes over the engine's record, then receives the pairs, is
  // solved, and only then is stored in the job.
  ASSERT_EQ(firstEngine.ReadLocalizerRecord(calibration), ResultCode::Ok);
  pairs.FillCalibrationPairs(calibration);
  ASSERT_TRUE(calibration.SolveHorizontal());
  ASSERT_TRUE(StoreCalibratedSite(first, calibration));
  // Makes sure that the job before really was calibrated, since that is the case in which the
  // geoid has to survive into the next job.
  ASSERT_TRUE(firstEngine.HasHorizontalAdjustment());
  program.Exit();
  // A new process remembers only what the profile holds.
  CProjectionRecordSelection::GetRememberedSelection() = {};
  GetCoordinateSystemChoices() = {};

  program.Expect(kWelcome, [&] {
    program.Expect(kNamePage, [&] {
      program.Type(kJobName, "Next");
      program.Click(kFinishNow);
    });
    program.Click(kNewJobChoice);
  });
  ASSERT_TRUE(program.Start());
  CHvnProjection& engine = GetJobDocument()->GetCurrentSetup().GetProjectionEngine();
  EXPECT_EQ(engine.GetRecordName(), "Zone 32");
  EXPECT_EQ(engine.GetGeoidName(), "Level");
  // A GNSS position 400 m above the ellipsoid stands 47 m lower over the geoid.
  const auto grid =
      engine.Convert(components::CoordinateKind::Wgs84, {geodesy::ToRadians(50), geodesy::ToRadians(10), 400},
                     components::CoordinateKind::Grid);
  ASSERT_TRUE(grid);
  EXPECT_NEAR(grid->third, 400 - kSeparation, 0.001);
  program.Expect(kProjectionScreen, [&] {
    EXPECT_EQ(program.Text({kPlanePage, kPlaneHeights}), "Level");
    // The width becomes part of the picture's name, giving new_job_geoid_900 and
    // new_job_geoid_480, so the second picture does not replace the first.
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      program.Resize(size);
      program.Picture(QString("new_job_geoid_%1").arg(size.width()));
    }
    program.Cancel();
  });
  program.RunCommand(kProjectionAndCalibration);
}

}  // namespace
}  // namespace corvane
