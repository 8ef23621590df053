#include "corvane/setup/ui/station_setup_wizard.h"

#include <functional>
#include <map>
#include <numbers>

#include <QAbstractItemView>
#include <QScrollBar>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_screens.h"
#include "corvane/document/traverse.h"
#include "corvane/format/angle_format.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/jobdata/ui/cogo_prompt_all.h"
#include "corvane/routines/ui/traverse_sideshot_prompt.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/field_work.h"
#include "corvane/setup/main_window_stand_in.h"
#include "corvane/setup/resection_engine.h"
#include "corvane/setup/ui/remembered_setup.h"
#include "corvane/setup/ui/setup_commands.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "instruments/messages.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/projection_record.h"
#include "platform/ui/theme.h"
#include "support/instruments/event_listener.h"
#include "support/instruments/scripted_instrument.h"
#include "support/job_file_records.h"
#include "support/program/coordinate_systems.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kStationSetup{33233};
constexpr DialogId kSetupTypePage{21006};
constexpr DialogId kPpmPage{21084};
constexpr ControlId kStation{427};
constexpr ControlId kHeight{2954};
constexpr ControlId kBacksight{334};
constexpr ControlId kMeasure{458};
constexpr ControlId kResults{1187};
constexpr ControlId kRowOptionButton{361};

constexpr ControlId kPpmState{3774};
constexpr ControlId kPpmByProgram{57330};
constexpr ControlId kPressure{1073};
constexpr ControlId kTemperature{5190};
constexpr ControlId kPpm{1092};
constexpr ControlId kCheckMode{3664};
constexpr ControlId kSetupType{3628};
constexpr ControlId kResectionType{57329};
constexpr ControlId kMultipleBacksightsType{57327};
constexpr ControlId kShotsPerSet{449};
constexpr ControlId kFaces{830};
constexpr ControlId kObservedPoint{832};
constexpr ControlId kNewStation{831};
constexpr ControlId kStationDescription{874};
constexpr DialogId kComputedPointPrompt{2030};
constexpr ControlId kMeasurePoint{606};
constexpr ControlId kTurnToPoint{1297};
constexpr DialogId kShotPrompt{1872};
constexpr ControlId kMeasureSets{1294};
constexpr ControlId kNewPointAzimuth{2954};
constexpr ControlId kTargetRow{2953};
constexpr ControlId kShownAzimuth{3649};
constexpr ControlId kRowEdit{288};
constexpr ControlId kTargetChoice{3650};
constexpr ControlId kOwnTarget{57330};
constexpr ControlId kRowMenuButton{473};
constexpr TextId kNotBackOnFace1{2836};
constexpr ControlId kCheckPoint{57328};
constexpr ControlId kStationAction{3631};
constexpr ControlId kFirstCoordinateCaption{3632};
constexpr ControlId kElevationCaption{2872};
constexpr ControlId kHorizontalOnlyBox{3630};
constexpr DialogId kRemoteElevationDialog{1986};
constexpr ControlId kBenchmark{385};
constexpr ControlId kRemoteMeasure{606};
constexpr DialogId kPointEditor{1857};
constexpr ControlId kEditorTabs{489};
constexpr ControlId kEditorNorthing{380};
constexpr ControlId kEditorEasting{512};
constexpr ControlId kEditorElevation{385};

constexpr TextId kReferencePointTaken{3031};
constexpr TextId kObservedPointsLost{4096};
constexpr TextId kSetupChangedOnCancel{4591};
constexpr TextId kRemoteElevationOfOtherPoint{6811};
constexpr TextId kDeleteRemoteElevation{2845};
constexpr TextId kCircleIsNotTrueAzimuth{6779};
constexpr TextId kTurnBack{6814};
constexpr ControlId kSimpleShotCommand{33268};
constexpr DialogId kSimpleShotLayout{20907};
constexpr ControlId kSimpleShotStationSetup{57323};
constexpr ControlId kSimpleShotTraverse{57319};
constexpr DialogId kTraverseTo{21090};
constexpr DialogId kBacksightPage{21021};
constexpr ControlId kTraversePoints{539};
constexpr ControlId kTraverseToSelected{3778};
constexpr DialogId kCheckOrStartPage{21105};
constexpr TextId kSightBacksight{4308};
constexpr TextId kOnFace2{5242};
constexpr TextId kBacksightIsTheStation{1528};

QStringList TraverseStations(const CCorvaneDoc& job) {
  QStringList names;
  for (const COccupyPoint& station : job.CurrentTraverse().Stations()) names << station.m_occupiedPoint->GetName();
  return names;
}

/// The program's prompt of a computed point, as the frame hands it to the document.
struct ComputedPointScreens : JobScreens {
  bool AskForPointDetails(CNewCogoPoint& point, const QString& title) override {
    return corvane::AskForPointDetails(point, title);
  }
  bool AskForShotDetails(CNewTrssPoint& point, TextId title) override {
    return corvane::AskForShotDetails(point, title);
  }
};

/// A job with five known points round a station S, and a total station whose circle can be set.
class StationSetupWizardTest : public testing::TestWithParam<bool> {
 protected:
  StationSetupWizardTest() {
    job.SetScreens(&screens);
    AddKnownPoints(job);
    job.AddPoint("S", station.mark);
    job.GetCurrentSetup().Initialise();
    *setup.GetCurrentTarget() = IdealStation::Prism();
    GetSettings().m_surveying.trueAz = GetParam();
    GetSettings().m_surveying.promptForPpmInStationSetupWizard = false;
    RememberedSetupChoices().performBsRepSet = 0;
    RegisterSetupCommands(commands);
  }

  /// Runs the wizard from its command under the script, which must close it; it opens on `page`.
  void SetUpFromTheMenu(const test::Surveyor::Script& script, DialogId page = kSetupTypePage) {
    surveyor.Expect(page, script);
    commands.Run(kStationSetup);
  }
  CStationSetupWizard& Wizard() const { return dynamic_cast<CStationSetupWizard&>(surveyor.Front()); }

  /// Links a reference file to the job that holds a point of that name where the job's point `at` lies.
  void LinkReferencePoint(const QString& name, const QString& at) {
    job.Add(CSurveyFileRecordExternalFile(ExternalFileType::ReferenceLink, "Control.survey", {}));
    ASSERT_NE(job.GetPointDatabase().AddPoint(
                  std::make_unique<CExtRefPointRecord>(name, "Pin", job.Point(at).GetGridLocation())),
              nullptr);
  }

  /// Points the telescope at the point, with the circle as it now reads.
  void AimAt(const QString& name, bool face2 = false) {
    const CShotData sight = station.Sight(job.Point(name).GetGridLocation(), face2);
    const auto misread = m_misreadings.find(name);
    const double error = misread == m_misreadings.end() ? 0.0 : misread->second;
    instrument.AimAt(
        {WithinTurn(sight.m_horizontalAngle + m_circleShift + error), sight.m_zenithAngle, sight.m_slopeDistance});
  }

  /// On the setup type page: a resection of one set a point, on both faces (0) or on face 1 only (1).
  void ChooseResection(int faces) {
    surveyor.ExpectMenu(kResectionType);
    surveyor.Click(kSetupType);
    surveyor.Type(kNewStation, "R1");
    surveyor.Type(kHeight, "1.5");
    surveyor.Type(kShotsPerSet, "1");
    surveyor.Choose(kFaces, faces);
    surveyor.Type(kStationDescription, "Corner");
    surveyor.Picture("setup-resection-tab");
    surveyor.Next();
  }

  /// On the known-point page: the station elevation from a benchmark a metre above A, with the instrument 0.1 m higher
  /// than sighted.
  void MeasureRemoteElevation() {
    surveyor.Expect(kRemoteElevationDialog, [&] {
      surveyor.Type(kBenchmark, QString::number(job.Point("A").GetGridLocation().z + 1, 'f', 4));
      surveyor.Type(kHeight, "1.6");
      AimAt("A");
      surveyor.Click(kRemoteMeasure);
      surveyor.Ok();
    });
    surveyor.Click(kStationAction);
  }

  /// Sets up on S with the instrument 1.5 m high through the wizard: the backsight of the kind the menu entry `choice`
  /// makes is typed into `field`, and `more` is done on the backsight page before the circle is set.
  void SetUpOnS(ControlId choice, const test::ControlPath& field, const QString& typed,
                const std::function<void()>& more = {}) {
    SetUpFromTheMenu([&] {
      OccupySAndGiveBacksight(choice, field, typed);
      if (more) more();
      surveyor.Next();
      surveyor.Finish();
    });
  }

  /// In the wizard: S occupied with the instrument 1.5 m high, then on the backsight page the kind of backsight that
  /// the menu entry `choice` makes, typed into `field`.
  void OccupySAndGiveBacksight(ControlId choice, const test::ControlPath& field, const QString& typed) {
    surveyor.Type(kStation, "S");
    surveyor.Type(kHeight, "1.5");
    surveyor.Next();
    surveyor.ExpectMenu(choice);
    surveyor.Click({kBacksight, kRowOptionButton});
    surveyor.Type(field, typed);
  }

  /// Steps from the simple shot's traverse to the measured point, and sets up there backsighting the station left.
  void TraverseTo(const QString& to) {
    surveyor.Expect(kSimpleShotLayout, [&] {
      surveyor.Expect(kTraverseTo, [&] {
        surveyor.Choose(kTraversePoints, to);
        surveyor.Click(kTraverseToSelected);
      });
      surveyor.Expect(kBacksightPage, [&] {
        surveyor.ExpectMessage(kSightBacksight, DialogResult::Ok);
        surveyor.Next();
        surveyor.Finish();
      });
      dynamic_cast<CDialogCE&>(surveyor.Front()).SendCommand(kSimpleShotTraverse);
      surveyor.CloseWindow();
    });
    EXPECT_TRUE(commands.Run(kSimpleShotCommand));
  }

  /// Sets up on S through the wizard on several backsights, A, B and C, one set a point on face 1. Unless it reads
  /// true azimuths, the circle was zeroed on A; with true azimuths it was turned once more, to read the azimuth on A.
  void SetUpOnMultipleBacksights() {
    AimAt("A");
    SetUpFromTheMenu([&] {
      surveyor.ExpectMenu(kMultipleBacksightsType);
      surveyor.Click(kSetupType);
      surveyor.Type(kStation, "S");
      surveyor.Type(kHeight, "1.5");
      surveyor.Type(kShotsPerSet, "1");
      surveyor.Choose(kFaces, 1);
      surveyor.Next();
      for (const QString name : {"A", "B", "C"}) {
        surveyor.Type(kObservedPoint, name);
        surveyor.Expect(kShotPrompt, [&] {
          AimAt(name);
          surveyor.Click(kMeasurePoint);
        });
        surveyor.Click(kMeasurePoint);
        if (name == "A") NoteCircleSetOn("A");
      }
      surveyor.Next();
      surveyor.Finish();
    });
    ASSERT_TRUE(setup.IsBacksightKnown()) << "the wizard finished";
    NoteCircleSetOn("C");
  }

  /// Sets up on several backsights, measures P on D, then keys A, S and B in again, one after the other: P turns about
  /// S by the change of the mean orientation alone, as the readings give it from where the points now stand, at each
  /// recalculation and after reopening.
  void ExpectPToFollowBacksightsKeyedAgain() {
    const QStringList backsights{"A", "B", "C"};
    std::map<QString, double> readings;
    for (const QString& name : QStringList{"A", "B", "C", "D"})
      readings[name] = station.Sight(job.Point(name).GetGridLocation()).m_horizontalAngle;
    const CLocation markOfP = job.Point("D").GetGridLocation();
    SetUpOnMultipleBacksights();
    ASSERT_THAT(Sideshot("D", "P"), IsAt(markOfP, 0.001));
    setup.ClearStationSetup();

    // Clockwise from north: the mean of each backsight's reading less its azimuth from where the station now is.
    const auto expectedP = [&] {
      const CLocation stationNow = job.Point("S").GetGridLocation();
      double orientation = 0;
      for (const QString& name : backsights) {
        const CLocation backsight = job.Point(name).GetGridLocation();
        const double azimuth = std::atan2(backsight.x - stationNow.x, backsight.y - stationNow.y);
        orientation += std::remainder(readings[name] - azimuth, 2 * kHalfTurn) / backsights.size();
      }
      const double azimuth = readings["D"] - orientation;
      const double distance = std::hypot(markOfP.x - station.mark.x, markOfP.y - station.mark.y);
      return CLocation{stationNow.x + distance * std::sin(azimuth), stationNow.y + distance * std::cos(azimuth),
                       markOfP.z + stationNow.z - station.mark.z};
    };
    const struct {
      const char* point;
      double east;
      double north;
    } keyedAgain[] = {{"A", 0.6, -0.4}, {"S", 0.3, 0.5}, {"B", -0.5, 0.2}};
    for (const auto& [name, east, north] : keyedAgain) {
      CNewKeyinPoint moved(job, name, {}, job.Point(name).GetGridLocation().AddScaledVector(1, east, north));
      ASSERT_TRUE(JobPointStore(job).UpdateKeyinPoint(job.Point(name), moved));
      EXPECT_THAT(job.Point("P").GetGridLocation(), IsAt(expectedP(), 1e-6)) << name << " keyed again";
    }
    job.Reopen();
    EXPECT_THAT(job.Point("P").GetGridLocation(), IsAt(expectedP(), 1e-6)) << "reopened";
  }

  /// Remembers by how much setting the circle on the backsight has turned every reading.
  void NoteCircleSetOn(const QString& backsight) {
    m_circleShift = instrument.State().m_pointing.m_circle -
                    station.Sight(job.Point(backsight).GetGridLocation()).m_horizontalAngle;
  }

  /// Measures the point as a sideshot under another name, and gives where it was stored.
  CLocation Sideshot(const QString& name, const QString& newName) {
    AimAt(name);
    CShotData shot;
    EXPECT_TRUE(iTakeShot(instrument, shot));
    EXPECT_TRUE(setup.ReduceShot(shot));
    CNewTrssPoint sideshot(job, newName, {}, shot);
    sideshot.m_target = setup.GetCurrentTarget();
    EXPECT_TRUE(JobPointStore(job).StorePoint(sideshot));
    return job.Point(newName).GetGridLocation();
  }

  ~StationSetupWizardTest() override { job.SetScreens(nullptr); }

  test::ScriptedInstrument instrument;
  test::Surveyor surveyor;
  CommandTable commands;
  ComputedPointScreens screens;
  /// The results of the page in view fit the window's width, at its smallest too, and are read whole.
  void ExpectResultsToFit(const QString& picture) {
    const auto& results = dynamic_cast<const QAbstractScrollArea&>(surveyor.Find(kResults)->Widget());
    for (const QSize size : {kUsualWindow, kSmallestWindow}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("%1-%2").arg(picture).arg(size.width()));
      EXPECT_EQ(results.horizontalScrollBar()->maximum(), 0) << "scrolls sideways at " << size.width();
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty()) << size.width();
    }
    surveyor.Resize(kUsualWindow);
  }

  JobBuilder job;
  CurrentSetup& setup = job.GetCurrentSetup();
  IdealStation station;
  double m_circleShift = 0;
  /// What the circle reads too much on a point, while it is sighted.
  std::map<QString, double> m_misreadings;
};

TEST_P(StationSetupWizardTest, InAJobInFeetTheStationsCoordinatesNameTheirUnit) {
  constexpr ControlId kNorthingValue{380};
  constexpr ControlId kEastingValue{512};
  constexpr ControlId kElevationValue{385};
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
  SetUpFromTheMenu([&] {
    surveyor.Type(kStation, "S");
    // S stands at 2000 m N, 5000 m E, 100 m up; the US survey foot is 1200/3937 m.
    EXPECT_EQ(surveyor.Text(kNorthingValue), "6,561.667 usft");
    EXPECT_EQ(surveyor.Text(kEastingValue), "16,404.167 usft");
    EXPECT_EQ(surveyor.Text(kElevationValue), "328.083 usft");
    for (const QSize size : {kUsualWindow, kSmallestWindow}) {
      surveyor.Resize(size);
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty()) << size.width();
    }
    surveyor.Cancel();
  });
}

TEST_P(StationSetupWizardTest, ASetupOnAKnownPointOrientsTheCircleAndChecksTheBacksight) {
  AimAt("A");
  SetUpFromTheMenu([&] {
    surveyor.Type(kStation, "S");
    surveyor.Type(kHeight, "1.5");
    surveyor.Picture("setup-type");
    // The captions of the station's coordinates match the page's other captions.
    EXPECT_EQ(surveyor.Text(kFirstCoordinateCaption), "Northing");
    EXPECT_EQ(surveyor.Text(kElevationCaption), "Elevation");
    surveyor.Next();
    surveyor.ExpectMenu(CCompoundBacksightControl::kChoosePoint);
    surveyor.Click({kBacksight, kRowOptionButton});
    surveyor.Type(kBacksight, "A");
    surveyor.Picture("setup-backsight");
    surveyor.Next();
    surveyor.Click(kMeasure);
    surveyor.Picture("setup-check");
    ExpectResultsToFit("setup-check");
    QWidget& list = surveyor.Find(kResults)->Widget();
    const auto* view = qobject_cast<QAbstractItemView*>(&list) ? qobject_cast<QAbstractItemView*>(&list)
                                                               : list.findChild<QAbstractItemView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), "Angle error");
    EXPECT_EQ(view->model()->index(0, 2).data().toString(), "") << "the angle shows its degrees itself";
    surveyor.Finish();
  });
  ASSERT_TRUE(setup.IsBacksightKnown()) << "the wizard finished";
  NoteCircleSetOn("A");

  ASSERT_TRUE(setup.IsBacksightKnown());
  EXPECT_EQ(setup.GetOccupiedPoint()->GetName(), "S");
  EXPECT_EQ(setup.GetBacksightPoint()->GetName(), "A");
  EXPECT_NEAR(setup.GetInstrumentHeight(), 1.5, 1e-12);
  // With true azimuths the circle reads the azimuth, clockwise from north; otherwise it is zeroed on the backsight.
  const double azimuthOfA = WithinTurn(std::atan2(100, 150));
  EXPECT_NEAR(setup.GetBacksightCircle(), GetParam() ? azimuthOfA : 0.0, 1e-9);
  EXPECT_NEAR(instrument.State().m_pointing.m_circle, setup.GetBacksightCircle(), 1e-9);
  EXPECT_THAT(job.Notes().join('\n').toStdString(), testing::HasSubstr("Backsight angle error: 0"));

  EXPECT_THAT(Sideshot("C", "100"), IsAt(job.Point("C").GetGridLocation(), 0.001));
  job.Reopen();
  EXPECT_THAT(job.Point("100").GetGridLocation(), IsAt(job.Point("C").GetGridLocation(), 0.001));
}

TEST_P(StationSetupWizardTest, AKindOfBacksightChosenInItsMenuTakesTheFocusToWhereItIsTyped) {
  struct Case {
    ControlId choice;
    test::ControlPath field;
  };
  const Case cases[] = {
      {CCompoundBacksightControl::kChoosePoint, {kBacksight, PointOrDirectionRow::kPointEdit}},
      {CCompoundBacksightControl::kChooseNewPoint, {kNewPointAzimuth, kRowEdit}},
      {CCompoundBacksightControl::kChooseAzimuth, {kBacksight, PointOrDirectionRow::kDirectionEdit}},
      {CCompoundBacksightControl::kChoosePoint, {kBacksight, PointOrDirectionRow::kPointEdit}},
  };
  surveyor.ActivateEachDialog();
  SetUpFromTheMenu([&] {
    surveyor.Type(kStation, "S");
    surveyor.Type(kHeight, "1.5");
    surveyor.Next();
    for (const Case& chosen : cases) {
      surveyor.ExpectMenu(chosen.choice);
      surveyor.Click({kBacksight, kRowOptionButton});
      EXPECT_TRUE(surveyor.HasFocus(chosen.field)) << "after choice " << static_cast<int>(chosen.choice);
      EXPECT_FALSE(surveyor.HasFocus({kTargetRow, kRowEdit})) << "after choice " << static_cast<int>(chosen.choice);
    }
    surveyor.TypeText("A");
    EXPECT_EQ(surveyor.Text({kBacksight, PointOrDirectionRow::kPointEdit}), "A");
    surveyor.Cancel();
  });
}

TEST_P(StationSetupWizardTest, AButtonThatShowsOnlyItsIconNamesItselfInItsTip) {
  AimAt("A");
  SetUpFromTheMenu([&] {
    OccupySAndGiveBacksight(CCompoundBacksightControl::kChoosePoint, kBacksight, "A");
    surveyor.Next();  // onto the check page, whose own buttons crowd the small window's tool bar
    const QWidget& back = surveyor.Find(kIdWizardBack)->Widget();
    const QWidget& cancel = surveyor.Find(kIdCancel)->Widget();
    surveyor.Resize(kSmallestWindow);
    ASSERT_EQ(surveyor.Text(kIdWizardBack), "") << "only its arrow shows";
    EXPECT_EQ(back.toolTip(), "Back");
    EXPECT_EQ(cancel.toolTip(), "Cancel");
    surveyor.Resize(kUsualWindow);
    EXPECT_EQ(surveyor.Text(kIdWizardBack), "Back");
    EXPECT_EQ(back.toolTip(), "") << "a label that shows needs no tip";
    surveyor.Finish();
  });
  EXPECT_TRUE(setup.IsBacksightKnown());
}

TEST_P(StationSetupWizardTest, TheBacksightPageShowsTheAzimuthFromTheStationNowOccupied) {
  AimAt("A");
  SetUpOnS(CCompoundBacksightControl::kChoosePoint, kBacksight, "A");
  ASSERT_TRUE(setup.IsBacksightKnown());

  // The next setup starts from the last one's backsight, but on another station.
  const double fromE = job.Point("E").GetGridLocation().InverseTo(job.Point("A").GetGridLocation()).direction;
  SetUpFromTheMenu([&] {
    surveyor.Type(kStation, "E");
    surveyor.Next();
    EXPECT_EQ(surveyor.Text(kBacksight), "A");
    EXPECT_EQ(surveyor.Text(kShownAzimuth), FormatDirection(mod2PI(fromE), GetSettings().m_units.direction));
    surveyor.Cancel();
  });
}

// The first setup of a job with known points backsights one of them rather than an azimuth; and a setup on the last
// one's backsight backsights the station left, not itself.
TEST_P(StationSetupWizardTest, TheBacksightOfferedIsAKnownPointOtherThanTheStation) {
  SetUpFromTheMenu([&] {
    surveyor.Type(kStation, "S");
    surveyor.Type(kHeight, "1.5");
    surveyor.Next();
    EXPECT_EQ(surveyor.Text(kBacksight), "B") << "the first keyed-in point but the one first offered as the station";
    surveyor.Cancel();
  });
  AimAt("A");
  SetUpOnS(CCompoundBacksightControl::kChoosePoint, kBacksight, "A");
  ASSERT_EQ(setup.GetBacksightPoint()->GetName(), "A");
  SetUpFromTheMenu([&] {
    surveyor.Type(kStation, "A");
    surveyor.Type(kHeight, "1.5");
    surveyor.Next();
    EXPECT_EQ(surveyor.Text(kBacksight), "S");
    surveyor.Cancel();
  });
}

TEST_P(StationSetupWizardTest, AJobOpenedAgainOffersItsLastSetupToPutInForceAgain) {
  constexpr ControlId kLastUsedType{57328};
  AimAt("A");
  SetUpOnS(CCompoundBacksightControl::kChoosePoint, kBacksight, "A");
  const double circle = setup.GetBacksightCircle();
  job.Reopen();
  // The job's last setup is in force again at once; the wizard offers it as the last used one to take it again.
  EXPECT_TRUE(setup.IsBacksightKnown());
  SetUpFromTheMenu([&] {
    surveyor.ExpectMenu(kLastUsedType);
    surveyor.Click(kSetupType);
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kBacksightPage));
    surveyor.Next();
    surveyor.Finish();
  });
  ASSERT_TRUE(setup.IsBacksightKnown()) << "the last setup is in force again";
  EXPECT_EQ(setup.GetOccupiedPoint()->GetName(), "S");
  EXPECT_EQ(setup.GetBacksightPoint()->GetName(), "A");
  EXPECT_NEAR(setup.GetInstrumentHeight(), 1.5, 1e-12);
  EXPECT_NEAR(setup.GetBacksightCircle(), circle, 1e-9);
}

TEST_P(StationSetupWizardTest, AfterASetupWithoutHeightsTheNextOneTakesTheTargetHeight) {
  AimAt("A");
  SetUpOnS(CCompoundBacksightControl::kChoosePoint, kBacksight, "A");
  ASSERT_TRUE(setup.IsBacksightKnown());
  SetUpFromTheMenu([&] {
    surveyor.Type(kStation, "S");
    surveyor.Check(kHorizontalOnlyBox);
    surveyor.Next();
    surveyor.Next();
    EXPECT_FALSE(surveyor.IsVisible({kTargetRow, kRowEdit})) << "the setup has no heights";
    surveyor.Finish();
  });
  ASSERT_TRUE(setup.IsHorizontalOnlySetup());

  // The station has an elevation again, so the backsight's target height counts on both pages.
  SetUpFromTheMenu([&] {
    surveyor.Type(kStation, "E");
    surveyor.Check(kHorizontalOnlyBox, false);
    surveyor.Type(kHeight, "1.5");
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsVisible({kTargetRow, kRowEdit})) << "on the backsight page";
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsVisible({kTargetRow, kRowEdit})) << "on the check page";
    surveyor.Finish();
  });
  EXPECT_FALSE(setup.IsHorizontalOnlySetup());
}

TEST_P(StationSetupWizardTest, TheKnownPointButtonCarriesTheStationElevationFromABenchmark) {
  const double stationElevation = station.mark.z;
  SetUpFromTheMenu([&] {
    surveyor.Type(kStation, "S");
    surveyor.Type(kHeight, "1.5");
    EXPECT_EQ(surveyor.Text(kStationAction), "Remote Elevation");
    MeasureRemoteElevation();
    EXPECT_NEAR(Wizard().m_instrumentHeight, 1.6, 1e-9);
    EXPECT_NEAR(job.Point("S").GetGridLocation().z, stationElevation + 0.9, 1e-4);
    surveyor.Check(kHorizontalOnlyBox);
    EXPECT_FALSE(surveyor.IsVisible(kStationAction));
    surveyor.Check(kHorizontalOnlyBox, false);
    surveyor.ExpectMessage(kDeleteRemoteElevation, DialogResult::No);
    surveyor.Cancel();
    EXPECT_TRUE(surveyor.IsVisible(kStationAction));

    // Another station leaves that elevation behind only with consent.
    surveyor.Type(kStation, "B");
    surveyor.ExpectMessage(kRemoteElevationOfOtherPoint, DialogResult::No);
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsVisible(kStationAction));
    EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordRemoteElevation>().size(), 1u);
    surveyor.ExpectMessage(kRemoteElevationOfOtherPoint, DialogResult::Yes);
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsVisible(kBacksight));
    EXPECT_TRUE(job.GetRecordIndex().FindAll<CSurveyFileRecordRemoteElevation>().empty());
    surveyor.Cancel();
  });
}

// The remote elevation's instrument height is held as the setup holds it: 5000 m was taken and gave the station an
// elevation of -4,897.5 m, and an empty height left the setup without one.
TEST_P(StationSetupWizardTest, TheRemoteElevationRefusesAnInstrumentHeightTheSetupWouldNot) {
  const double stationElevation = job.Point("S").GetGridLocation().z;
  const struct {
    const char* typed;
    const char* words;
  } cases[] = {{"5000", "Enter a value from -99.00 to 99.00."},
               {"-99.5", "Enter a value from -99.00 to 99.00."},
               {"", "Enter a valid value in this field."}};
  for (const auto& [typed, words] : cases) {
    SCOPED_TRACE(typed);
    SetUpFromTheMenu([&] {
      surveyor.Type(kStation, "S");
      surveyor.Type(kHeight, "1.5");
      surveyor.Expect(kRemoteElevationDialog, [&] {
        surveyor.Type(kBenchmark, QString::number(job.Point("A").GetGridLocation().z + 1, 'f', 4));
        surveyor.Type(kHeight, typed);
        AimAt("A");
        surveyor.ExpectMessage(QString(words));
        surveyor.Click(kRemoteMeasure);
        surveyor.Cancel();
      });
      surveyor.Click(kStationAction);
      EXPECT_NEAR(Wizard().m_instrumentHeight, 1.5, 1e-9);
      surveyor.Cancel();
    });
    EXPECT_NEAR(job.Point("S").GetGridLocation().z, stationElevation, 1e-9);
  }
}

TEST_P(StationSetupWizardTest, TheStoredSetupTakesTheStationElevationMeasuredForIt) {
  SetUpFromTheMenu([&] {
    surveyor.Type(kStation, "S");
    surveyor.Type(kHeight, "1.5");
    surveyor.Check(kHorizontalOnlyBox);
    EXPECT_FALSE(surveyor.HasFocus(kHorizontalOnlyBox)) << "the box passes the focus on";
    surveyor.Check(kHorizontalOnlyBox, false);
    MeasureRemoteElevation();
    EXPECT_TRUE(Wizard().m_remoteElevationId);
    surveyor.Next();
    surveyor.ExpectMenu(CCompoundBacksightControl::kChoosePoint);
    surveyor.Click({kBacksight, kRowOptionButton});
    surveyor.Type(kBacksight, "A");
    AimAt("A");
    surveyor.Next();
    surveyor.Click(kMeasure);
    surveyor.Finish();
  });
  ASSERT_TRUE(setup.IsBacksightKnown()) << "the wizard finished";
  const auto remote = job.GetRecordIndex().FindAll<CSurveyFileRecordRemoteElevation>();
  ASSERT_EQ(remote.size(), 1u);
  EXPECT_TRUE(setup.GetStationSetupRecordId());
  EXPECT_EQ((*remote.begin())->m_Setup, setup.GetStationSetupRecordId());
}

TEST_P(StationSetupWizardTest, ARemoteElevationOfTheKnownPointPageIsDroppedForAResectionOnConsent) {
  SetUpFromTheMenu([&] {
    surveyor.Type(kStation, "S");
    surveyor.Type(kHeight, "1.5");
    MeasureRemoteElevation();
    surveyor.ExpectMessage(kDeleteRemoteElevation, DialogResult::No);
    ChooseResection(0);
    EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordRemoteElevation>().size(), 1u);
    surveyor.ExpectMessage(kDeleteRemoteElevation, DialogResult::Yes);
    surveyor.Next();
    EXPECT_TRUE(job.GetRecordIndex().FindAll<CSurveyFileRecordRemoteElevation>().empty());
    surveyor.Cancel();
  });
}

TEST_P(StationSetupWizardTest, WithoutAJobPointTheKnownPointButtonKeysTheStationIn) {
  SetUpFromTheMenu([&] {
    surveyor.Type(kStation, "T");
    EXPECT_EQ(surveyor.Text(kStationAction), "Key in point");
    surveyor.Expect(kPointEditor, [&] {
      surveyor.Choose(kEditorTabs, "Location");
      surveyor.Type(kEditorNorthing, "5010");
      surveyor.Type(kEditorEasting, "2020");
      surveyor.Type(kEditorElevation, "101");
      surveyor.Ok();
    });
    surveyor.Click(kStationAction);
    EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), "T");
    EXPECT_EQ(surveyor.Text(kStationAction), "Remote Elevation");
    surveyor.Cancel();
  });
  EXPECT_THAT(job.Point("T").GetGridLocation(), IsAt({2020, 5010, 101}));
}

TEST_P(StationSetupWizardTest, AStationOfTheReferenceFileIsTakenIntoTheJobOnNext) {
  job.Add(CSurveyFileRecordExternalFile(ExternalFileType::ReferenceLink, "Control.survey", {}));
  ASSERT_NE(job.GetPointDatabase().AddPoint(std::make_unique<CExtRefPointRecord>("R1", "Pin", station.mark)), nullptr);
  SetUpFromTheMenu([&] {
    surveyor.Type(kStation, "R1");
    surveyor.Type(kHeight, "1.5");
    // A point of the reference file can take a remote elevation as it stands.
    EXPECT_EQ(surveyor.Text(kStationAction), "Remote Elevation");
    surveyor.ExpectMessage(kReferencePointTaken);
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsVisible(kBacksight));
    surveyor.Cancel();
  });
  EXPECT_FALSE(job.Point("R1").IsTemporary());
  EXPECT_THAT(job.Point("R1").GetGridLocation(), IsAt(station.mark));
}

TEST_P(StationSetupWizardTest, ABacksightOfTheReferenceFileIsTakenIntoTheJobBeforeTheCircleIsSet) {
  LinkReferencePoint("R2", "A");
  AimAt("A");
  SetUpFromTheMenu([&] {
    OccupySAndGiveBacksight(CCompoundBacksightControl::kChoosePoint, kBacksight, "R2");
    surveyor.ExpectMessage(kReferencePointTaken);
    surveyor.Next();
    surveyor.Click(kMeasure);
    surveyor.Finish();
  });
  ASSERT_TRUE(setup.IsBacksightKnown()) << "the wizard finished";
  EXPECT_FALSE(job.Point("R2").IsTemporary());
  EXPECT_FALSE(job.Point("R2").IsExternalReference());
  EXPECT_EQ(setup.GetBacksightPoint()->GetName(), "R2");
}

TEST_P(StationSetupWizardTest, ACheckPointOfTheReferenceFileIsTakenIntoTheJobBeforeItIsMeasured) {
  LinkReferencePoint("RC", "C");
  AimAt("A");
  SetUpFromTheMenu([&] {
    surveyor.Type(kStation, "S");
    surveyor.Type(kHeight, "1.5");
    surveyor.Next();
    surveyor.ExpectMenu(CCompoundBacksightControl::kChoosePoint);
    surveyor.Click({kBacksight, kRowOptionButton});
    surveyor.Type(kBacksight, "A");
    surveyor.Next();
    NoteCircleSetOn("A");
    surveyor.ExpectMenu(kCheckPoint);
    surveyor.Click(kCheckMode);
    surveyor.Type(kStation, "RC");
    AimAt("C");
    surveyor.ExpectMessage(kReferencePointTaken);
    surveyor.Click(kMeasure);
    surveyor.Finish();
  });
  ASSERT_TRUE(setup.IsBacksightKnown()) << "the wizard finished";
  EXPECT_FALSE(job.Point("RC").IsExternalReference());
  const std::string notes = job.Notes().join('\n').toStdString();
  EXPECT_THAT(notes, testing::HasSubstr("Check shot: RC"));
  EXPECT_THAT(notes, testing::HasSubstr("dN 0.000, dE 0.000, dZ 0.000"));
}

TEST_P(StationSetupWizardTest, ATraverseStepBacksightsThePreviousStation) {
  StationSetupParameterBlock previous = IdealStation::Block("A");
  previous.SetBacksightPointName("B");
  ASSERT_TRUE(setup.ApplyStationSetup(previous));

  // S was measured from A as the traverse's foresight, and the simple shot's traverse moves there.
  job.CurrentTraverse().RemoveAllStations();
  job.CurrentTraverse().AddStation(job.Point("A"));
  job.CurrentTraverse().AddMeasuredPoint(job.Point("S"));
  AimAt("A");
  surveyor.Expect(kSimpleShotLayout, [&] {
    surveyor.Expect(kTraverseTo, [&] {
      surveyor.Choose(kTraversePoints, "S");
      surveyor.Click(kTraverseToSelected);
    });
    surveyor.Expect(kBacksightPage, [&] {
      EXPECT_FALSE(surveyor.IsVisible(framework::kIdWizardBack));
      surveyor.ExpectMessage(kSightBacksight, DialogResult::Ok);
      surveyor.Next();
      // The instrument's measure key measures the check.
      surveyor.Press(Qt::Key_F3);
      EXPECT_THAT(surveyor.Entries(kResults).join('\n').toStdString(), testing::HasSubstr("Angle error"));
      surveyor.Finish();
    });
    dynamic_cast<CDialogCE&>(surveyor.Front()).SendCommand(kSimpleShotTraverse);
    surveyor.CloseWindow();
  });
  EXPECT_TRUE(commands.Run(kSimpleShotCommand));
  NoteCircleSetOn("A");
  EXPECT_EQ(TraverseStations(job), (QStringList{"A", "S"})) << "the step is added to the traverse";
  EXPECT_EQ(setup.GetOccupiedPoint()->GetName(), "S");
  EXPECT_EQ(setup.GetBacksightPoint()->GetName(), "A");
  EXPECT_THAT(Sideshot("D", "101"), IsAt(job.Point("D").GetGridLocation(), 0.001));
}

TEST_P(StationSetupWizardTest, TheWeatherOfThePpmPageIsBookedAndSentToTheInstrument) {
  GetSettings().m_surveying.promptForPpmInStationSetupWizard = true;
  AimAt("A");
  SetUpFromTheMenu(
      [&] {
        surveyor.ExpectMenu(kPpmByProgram);
        surveyor.Click(kPpmState);
        surveyor.Type(kPressure, "1013");
        surveyor.Type(kTemperature, "20");
        surveyor.Type(kPpm, "1000.5");
        surveyor.ExpectMessage("Enter a number from -1000 to 1000.");
        surveyor.Next();
        surveyor.Type(kPpm, "10");
        surveyor.Picture("setup-ppm");
        surveyor.Next();
        surveyor.Type(kStation, "S");
        surveyor.Type(kHeight, "1.5");
        surveyor.Next();
        surveyor.ExpectMenu(CCompoundBacksightControl::kChoosePoint);
        surveyor.Click({kBacksight, kRowOptionButton});
        surveyor.Type(kBacksight, "A");
        surveyor.Next();
        surveyor.Finish();
      },
      kPpmPage);
  ASSERT_TRUE(setup.IsBacksightKnown()) << "the wizard finished";
  EXPECT_NEAR(setup.GetSetupPpm(), 10, 1e-9);
  EXPECT_NEAR(setup.GetSetupPpmCorrection().GetPressure(PressureUnit::Millibars), 1013, 1e-9);
  const PpmValues sent = iGetPpmValues(instrument);
  EXPECT_EQ(sent.m_state, PpmState::AppliedByProgram);
  EXPECT_NEAR(sent.m_ppm, 10, 1e-9);
}

TEST_P(StationSetupWizardTest, AResectionStoresItsStationAndOrientsTheCircle) {
  GetSettings().m_general.promptDesc = true;
  AimAt("A");
  SetUpFromTheMenu([&] {
    ChooseResection(1);
    for (const QString name : {"A", "B", "C", "D"}) {
      surveyor.Type(kObservedPoint, name);
      surveyor.Expect(kShotPrompt, [&] {
        AimAt(name);
        // The instrument's measure key measures as well.
        if (name == "D") {
          surveyor.Press(Qt::Key_F3);
        } else {
          surveyor.Click(kMeasurePoint);
        }
      });
      surveyor.Click(kMeasurePoint);
      // Unless it reads true azimuths, the circle was zeroed on the first point.
      if (name == "A") NoteCircleSetOn("A");
    }
    surveyor.Picture("setup-resection");
    surveyor.Next();
    EXPECT_EQ(surveyor.Text(ControlId{432}), "1.500 m") << "the instrument height with its unit";
    ExpectResultsToFit("setup-resection-solved");
    // The station is a computed point, which the surveyor is asked about as the settings say.
    surveyor.Expect(kComputedPointPrompt, [&] { surveyor.Ok(); });
    surveyor.Finish();
  });
  ASSERT_TRUE(setup.IsBacksightKnown()) << "the wizard finished";
  // With true azimuths the circle was turned once more, to read the azimuth on the backsight.
  NoteCircleSetOn("D");
  ASSERT_TRUE(setup.IsBacksightKnown());
  EXPECT_EQ(setup.GetOccupiedPoint()->GetName(), "R1");
  EXPECT_EQ(job.Point("R1").GetDescription(), "Corner");
  EXPECT_THAT(job.Point("R1").GetGridLocation(), IsAt(station.mark, 0.001));
  EXPECT_EQ(setup.GetBacksightPoint()->GetName(), "A");
  EXPECT_THAT(Sideshot("E", "102"), IsAt(job.Point("E").GetGridLocation(), 0.001));
}

TEST_P(StationSetupWizardTest, AResectionPointOfTheReferenceFileIsTakenIntoTheJobBeforeItIsMeasured) {
  LinkReferencePoint("RB", "B");
  AimAt("B");
  SetUpFromTheMenu([&] {
    ChooseResection(1);
    surveyor.Type(kObservedPoint, "RB");
    surveyor.ExpectMessage(kReferencePointTaken);
    surveyor.Expect(kShotPrompt, [&] { surveyor.Click(kMeasurePoint); });
    surveyor.Click(kMeasurePoint);
    EXPECT_FALSE(job.Point("RB").IsExternalReference());
    ASSERT_NE(setup.GetResectionEngine(), nullptr);
    EXPECT_TRUE(setup.GetResectionEngine()->IsPointObserved("RB"));
    // Zeroing the circle on the first point changed the setup; reading true azimuths leaves it.
    if (!GetParam()) surveyor.ExpectMessage(kSetupChangedOnCancel, DialogResult::Ok);
    surveyor.ExpectMessage(kObservedPointsLost, DialogResult::Yes);
    surveyor.Cancel();
  });
}

TEST_P(StationSetupWizardTest, AResectionRefusesAPointThatTheCoordinateSystemCannotPlace) {
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  job.AddPoint("Far", {5'000'000, 50'000'000, 100});
  SetUpFromTheMenu([&] {
    ChooseResection(1);
    surveyor.ExpectMessage(QStringLiteral("The point is too far from the zone."));
    surveyor.Type(kObservedPoint, "Far");
    surveyor.Click(kMeasurePoint);
    EXPECT_FALSE(setup.HasResectionObservations());
    surveyor.Cancel();
  });
}

TEST_P(StationSetupWizardTest, MultipleBacksightsOrientTheCircleEvenWhenItIsTurnedToAzimuths) {
  SetUpOnMultipleBacksights();
  ASSERT_TRUE(setup.IsBacksightKnown());
  EXPECT_EQ(setup.GetBacksightPoint()->GetName(), "A");
  EXPECT_THAT(Sideshot("D", "103"), IsAt(job.Point("D").GetGridLocation(), 0.001));
  EXPECT_THAT(Sideshot("E", "104"), IsAt(job.Point("E").GetGridLocation(), 0.001));
}

// B read 30" too much turns the mean orientation of A, B and C by 10": a shot on D lands 10" anticlockwise of D about
// S, with the circle turned to azimuths as without, also after reopening, where the azimuths were turned on A alone.
// Azimuths from south turn the circle half a turn and the shots not at all.
TEST_P(StationSetupWizardTest, MultipleBacksightsOrientTheShotsOnTheirMeanOrientation) {
  for (const bool fromSouth : {false, true}) {
    SCOPED_TRACE(fromSouth ? "from south" : "from north");
    ASSERT_TRUE(setup.GetProjectionEngine().SetGridOrientation(fromSouth, false, false));
    m_misreadings["B"] = 30 * kSecond;
    SetUpOnMultipleBacksights();
    m_misreadings.clear();
    const CLocation mark = job.Point("D").GetGridLocation();
    const double azimuth = std::atan2(mark.x - station.mark.x, mark.y - station.mark.y) - 10 * kSecond;
    const double distance = std::hypot(mark.x - station.mark.x, mark.y - station.mark.y);
    const CLocation expected{station.mark.x + distance * std::sin(azimuth),
                             station.mark.y + distance * std::cos(azimuth), mark.z};
    const QString shot = fromSouth ? "Q" : "P";
    EXPECT_THAT(Sideshot("D", shot), IsAt(expected, 0.0005));
    job.Reopen();
    EXPECT_THAT(job.Point(shot).GetGridLocation(), IsAt(expected, 0.0005)) << "reopened";
  }
}

// A setup on S oriented on A, B and C measures P, on D; then A, S and B are keyed in again, one after the other. With
// the circle turned to azimuths or not, P turns about S by the change of the mean orientation alone, as the readings
// give it from where the points now stand, at each recalculation and after reopening, where with azimuths it also
// turned by the change of the direction to A.
TEST_P(StationSetupWizardTest, MultipleBacksightsKeyedAgainTurnTheirShotsByTheChangeOfTheMeanOrientation) {
  ExpectPToFollowBacksightsKeyedAgain();
}

// The same with azimuths from south, which the circle then reads on A.
TEST_P(StationSetupWizardTest, MultipleBacksightsKeyedAgainTurnTheirShotsAlsoUnderSouthAzimuths) {
  ASSERT_TRUE(setup.GetProjectionEngine().SetGridOrientation(true, false, false));
  ExpectPToFollowBacksightsKeyedAgain();
}

// A job that an earlier version of the program wrote after A was keyed in again: it kept the circle of the setup,
// turned to azimuths, and P stood turned by the change of the direction to A as well, 825" where the mean orientation
// turned 275", 0.26 m off at 162 m. Opened now, P stands where the mean orientation puts it, and the surveyor is told
// that it was worked out again for that, not that damage to the file moved it.
TEST_P(StationSetupWizardTest, AJobWrittenBeforeTheCircleFollowedTheFirstBacksightOpensWithItsPointsTurnedAndSaysWhy) {
  if (!GetParam()) GTEST_SKIP() << "a circle set to zero on A follows A as it always did";
  constexpr TextId kPointsTurnedWithTheirSetup{9983};
  SetUpOnMultipleBacksights();
  Sideshot("D", "P");
  const CDbId setupId = setup.GetStationSetupRecordId();
  setup.ClearStationSetup();
  const double storedCircle = job.FindRecord<CSurveyFileRecordStationSetup>(setupId)->m_instrumentCircle;
  const CLocation stationMark = job.Point("S").GetGridLocation();
  const CLocation before = job.Point("A").GetGridLocation();
  CNewKeyinPoint moved(job, "A", {}, before.AddScaledVector(1, 0.6, -0.4));
  ASSERT_TRUE(JobPointStore(job).UpdateKeyinPoint(job.Point("A"), moved));
  const CLocation after = job.Point("A").GetGridLocation();
  const double turnOfA = std::atan2(after.x - stationMark.x, after.y - stationMark.y) -
                         std::atan2(before.x - stationMark.x, before.y - stationMark.y);
  ASSERT_NEAR(turnOfA / kSecond, 825.05, 0.01);

  // What the earlier version wrote: the setup's circle as stored, and P turned about S by the turn of A as well.
  const CLocation meanP = job.Point("P").GetGridLocation();
  const auto* reduction = job.Point("P").GetReductionRecord();
  const double east = meanP.x - stationMark.x, north = meanP.y - stationMark.y;
  const double earlierEast = stationMark.x + east * std::cos(turnOfA) + north * std::sin(turnOfA);
  const double earlierNorth = stationMark.y - east * std::sin(turnOfA) + north * std::cos(turnOfA);
  const auto replaceAll = [](QByteArray& bytes, double from, double to) {
    const QByteArray a(reinterpret_cast<const char*>(&from), sizeof(double));
    ASSERT_TRUE(bytes.contains(a));
    bytes.replace(a, QByteArray(reinterpret_cast<const char*>(&to), sizeof(double)));
  };
  const double turnedCircle = job.FindRecord<CSurveyFileRecordStationSetup>(setupId)->m_instrumentCircle;
  const double storedEast = reduction->m_currentEast, storedNorth = reduction->m_currentNorth;
  const QString path = job.GetJobFilePath();
  job.DeleteContents();
  QByteArray bytes = test::ReadFile(path);
  replaceAll(bytes, turnedCircle, storedCircle);
  replaceAll(bytes, storedEast, earlierEast);
  replaceAll(bytes, storedNorth, earlierNorth);
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
  }

  surveyor.ExpectMessage(framework::FormatResourceStringValue(kPointsTurnedWithTheirSetup, "P"));
  ASSERT_TRUE(JobLifeCycle(job).OpenJob(path));
  EXPECT_THAT(job.Point("P").GetGridLocation(), IsAt(meanP, 1e-6));
  job.Reopen();
  EXPECT_THAT(job.Point("P").GetGridLocation(), IsAt(meanP, 1e-6)) << "told once";
}

TEST_P(StationSetupWizardTest, ABacksightSetOrientsTheCircleAndIsStoredWithTheSetup) {
  SetUpFromTheMenu([&] {
    surveyor.Type(kStation, "S");
    surveyor.Type(kHeight, "1.5");
    surveyor.Next();
    surveyor.ExpectMenu(CCompoundBacksightControl::kChoosePoint);
    surveyor.Click({kBacksight, kRowOptionButton});
    surveyor.Type(kBacksight, "A");
    surveyor.Check(kMeasureSets);
    surveyor.Expect(kShotPrompt, [&] {
      AimAt("A", false);
      surveyor.Click(kMeasurePoint);
    });
    surveyor.Expect(kShotPrompt, [&] {
      NoteCircleSetOn("A");
      AimAt("A", true);
      surveyor.Click(kMeasurePoint);
    });
    // The telescope is left on face 2, and this instrument cannot turn it over.
    surveyor.ExpectMessage(kNotBackOnFace1);
    surveyor.Next();
    EXPECT_THAT(surveyor.Entries(kResults).join('\n').toStdString(), testing::HasSubstr("Set: 1"));
    surveyor.Finish();
  });
  ASSERT_TRUE(setup.IsBacksightKnown()) << "the wizard finished";
  const BacksightSets& sets = setup.GetBacksightSets();
  ASSERT_EQ(sets.sets.size(), 1u);
  EXPECT_EQ(sets.setupId, setup.GetStationSetupRecordId());
  EXPECT_EQ(sets.sets.front().m_observationIds.size(), 2u);
  EXPECT_NE(job.FindRecord<CSurveyFileRecordRepetitionSet>(sets.sets.front().m_setRecordId), nullptr);
  EXPECT_NEAR(sets.sets.front().m_horizontalDifference, 0, kSecond);
  EXPECT_NEAR(instrument.State().m_pointing.m_circle, WithinTurn(setup.GetBacksightCircle() + kHalfTurn), 1e-9);
  EXPECT_THAT(Sideshot("C", "105"), IsAt(job.Point("C").GetGridLocation(), 0.001));
}

TEST_P(StationSetupWizardTest, ANewBacksightPointIsMeasuredOnItsAzimuthAndBecomesTheBacksight) {
  const CLocation north{5000, 2100, 100};
  const CShotData sight = station.Sight(north);
  instrument.AimAt({sight.m_horizontalAngle, sight.m_zenithAngle, sight.m_slopeDistance});
  SetUpOnS(CCompoundBacksightControl::kChooseNewPoint, kNewPointAzimuth, "0");
  ASSERT_TRUE(setup.IsBacksightKnown());
  const CPointRecord* backsight = setup.GetBacksightPoint();
  ASSERT_NE(backsight, nullptr);
  EXPECT_THAT(backsight->GetGridLocation(), IsAt(north, 0.001));
  NoteCircleSetOn(backsight->GetName());
  EXPECT_THAT(Sideshot("B", "106"), IsAt(job.Point("B").GetGridLocation(), 0.001));
  // The setup that names the new point as its backsight is not the one, oriented on the azimuth, that measured it.
  job.Reopen();
  EXPECT_FALSE(job.StandsOnItsOwnMeasurements(setup.GetStationSetupRecordId()));
  EXPECT_THAT(job.Point("106").GetGridLocation(), IsAt(job.Point("B").GetGridLocation(), 0.001));
}

// Measured in sets, the new backsight point is asked for as a shot's point would be: the surveyor describes it. It
// lands where the first face-1 sight puts it, 100 m north of S on the azimuth 0, though the settings measure no
// distance to a backsight: without one there would be no point to store.
TEST_P(StationSetupWizardTest, ANewBacksightPointMeasuredInSetsIsDescribedByTheSurveyor) {
  constexpr DialogId kPointPrompt{1858};
  constexpr ControlId kPromptDescription{456};
  const CLocation north{5000, 2100, 100};
  const CShotData face1 = station.Sight(north), face2 = station.Sight(north, true);
  const SurveyingSettings kept = GetSettings().m_surveying;
  const RepetitionSettings keptSets = GetSettings().m_repetition;
  GetSettings().m_surveying.promptDesc = true;
  GetSettings().m_repetition.backsightDistance = false;
  SetUpFromTheMenu([&] {
    OccupySAndGiveBacksight(CCompoundBacksightControl::kChooseNewPoint, {kNewPointAzimuth, kRowEdit}, "0");
    surveyor.Check(kMeasureSets);
    surveyor.Expect(kShotPrompt, [&] {
      instrument.AimAt({face1.m_horizontalAngle, face1.m_zenithAngle, face1.m_slopeDistance});
      surveyor.Click(kMeasurePoint);
    });
    surveyor.Expect(kShotPrompt, [&] {
      // The circle was set on the point as face 1 was read.
      const double shift = instrument.State().m_pointing.m_circle - face1.m_horizontalAngle;
      instrument.AimAt({WithinTurn(face2.m_horizontalAngle + shift), face2.m_zenithAngle, face2.m_slopeDistance});
      surveyor.Click(kMeasurePoint);
    });
    surveyor.ExpectMessage(kNotBackOnFace1);
    surveyor.Expect(kPointPrompt, [&] {
      surveyor.Type(kPromptDescription, "Spike in post");
      surveyor.Ok();
    });
    surveyor.Next();
    surveyor.Finish();
  });
  GetSettings().m_surveying = kept;
  GetSettings().m_repetition = keptSets;
  ASSERT_TRUE(setup.IsBacksightKnown());
  const CPointRecord* backsight = setup.GetBacksightPoint();
  ASSERT_NE(backsight, nullptr);
  EXPECT_EQ(backsight->GetDescription(), "Spike in post");
  EXPECT_THAT(backsight->GetGridLocation(), IsAt(north, 0.001));
}

TEST_P(StationSetupWizardTest, TheBacksightKeepsATargetOfItsOwnAndTheForesightsComesBack) {
  CSmartTarget* pole = setup.GetCurrentTarget();
  CSmartTarget& tripod = setup.GetTargetStore().AddTarget(IdealStation::Prism());
  tripod.m_strName = "Tripod";
  int tripodIndex = 0;
  for (const CSmartTarget* target : setup.GetTargetStore().Targets()) {
    if (target == &tripod) break;
    ++tripodIndex;
  }
  AimAt("A");
  // As the wizard ends, the foresight's target becomes current again.
  SetUpOnS(CCompoundBacksightControl::kChoosePoint, kBacksight, "A", [&] {
    surveyor.ExpectMenu(ControlId{7777 + tripodIndex});
    surveyor.Click({kTargetRow, kRowMenuButton});
    surveyor.ExpectMenu(kOwnTarget);
    surveyor.Click(kTargetChoice);
  });
  ASSERT_TRUE(setup.IsBacksightKnown());
  ASSERT_TRUE(setup.HasBacksightTarget());
  EXPECT_EQ(setup.GetBacksightTarget(), &tripod);
  EXPECT_EQ(setup.GetCurrentTarget(), pole);
  EXPECT_TRUE(setup.GetStationSetupRecord()->m_FixedTargetId);
}

TEST_P(StationSetupWizardTest, StoringABacksightWithATargetOfItsOwnTellsTheScreensThatShowTheTarget) {
  CSmartTarget& tripod = setup.GetTargetStore().AddTarget(IdealStation::Prism());
  tripod.m_strName = "Tripod";
  tripod.m_nType = TargetTypes::Reflectorless;
  int tripodIndex = 0;
  for (const CSmartTarget* target : setup.GetTargetStore().Targets()) {
    if (target == &tripod) break;
    ++tripodIndex;
  }
  AimAt("A");
  test::InstrumentEventListener listener;
  // An azimuth backsight takes none, and says nothing.
  SetUpFromTheMenu([&] {
    OccupySAndGiveBacksight(CCompoundBacksightControl::kChooseAzimuth,
                            {kBacksight, PointOrDirectionRow::kDirectionEdit},
                            FormatDirection(0, GetSettings().m_units.direction));
    QCoreApplication::processEvents();
    listener.events.clear();
    surveyor.Next();
    QCoreApplication::processEvents();
    EXPECT_TRUE(setup.IsBacksightKnown());
    EXPECT_FALSE(setup.HasBacksightTarget());
    EXPECT_THAT(listener.events, testing::IsEmpty());
    surveyor.Finish();
  });

  // One of its own is told: the notice names the target in use as the setup is stored, the backsight's own.
  const std::pair targetChanged{static_cast<int>(InstrumentEvent::TargetChanged),
                                static_cast<int>(TargetTypes::Reflectorless)};
  SetUpFromTheMenu([&] {
    OccupySAndGiveBacksight(CCompoundBacksightControl::kChoosePoint, kBacksight, "A");
    surveyor.ExpectMenu(ControlId{7777 + tripodIndex});
    surveyor.Click({kTargetRow, kRowMenuButton});
    surveyor.ExpectMenu(kOwnTarget);
    surveyor.Click(kTargetChoice);
    QCoreApplication::processEvents();
    listener.events.clear();
    surveyor.Next();
    QCoreApplication::processEvents();
    ASSERT_TRUE(setup.HasBacksightTarget());
    EXPECT_EQ(setup.GetBacksightTarget()->m_strName, "Tripod");
    EXPECT_THAT(listener.events, testing::ElementsAre(targetChanged));
    surveyor.Finish();
  });
}

// A target made current another way while a page of the setup shows the target, as the laser pointer or the
// instrument switching to reflectorless makes it, reaches the page's target row as the program offers the event to
// the screens, so that the row no longer shows the height of the target of before.
TEST_P(StationSetupWizardTest, ThePagesThatShowTheTargetShowOneMadeCurrentAnotherWay) {
  CSmartTarget& tripod = setup.GetTargetStore().AddTarget(IdealStation::Prism());
  tripod.m_strName = "Tripod";
  tripod.m_dHeight = 2.345;
  struct Page {
    const char* name;
    std::function<void()> open;
    /// The check page follows a setup already stored, which is kept.
    bool finish = false;
  };
  const Page pages[] = {
      {"backsight", [&] { OccupySAndGiveBacksight(CCompoundBacksightControl::kChoosePoint, kBacksight, "A"); }},
      {"new backsight point",
       [&] {
         OccupySAndGiveBacksight(CCompoundBacksightControl::kChooseNewPoint, {kNewPointAzimuth, kRowEdit}, "0");
       }},
      {"check",
       [&] {
         OccupySAndGiveBacksight(CCompoundBacksightControl::kChoosePoint, kBacksight, "A");
         surveyor.Next();
         surveyor.ExpectMenu(kCheckPoint);
         surveyor.Click(kCheckMode);
       },
       true},
      {"resection", [&] { ChooseResection(1); }},
  };
  AimAt("A");
  for (const Page& page : pages) {
    ASSERT_TRUE(setup.GetTargetStore().SelectTargetOfType(TargetTypes::Prism));
    ASSERT_NE(setup.GetCurrentTarget(), &tripod);
    SetUpFromTheMenu([&] {
      page.open();
      ASSERT_TRUE(setup.GetTargetStore().SelectTarget(&tripod, false));
      for (const WindowHandle window : CDialogCE::GetAppWindows()) {
        std::ignore = platform::SendMessage(window, InstrumentAutoMessage(), InstrumentEvent::TargetChanged,
                                            setup.GetCurrentTargetType());
      }
      EXPECT_THAT(surveyor.Text({kTargetRow, kRowEdit}).toStdString(), testing::HasSubstr("2.345")) << page.name;
      page.finish ? surveyor.Finish() : surveyor.Cancel();
    });
  }
}

// The target row of the check page shows only where the check measures to a target the surveyor may choose.
TEST_P(StationSetupWizardTest, TheCheckPageShowsTheTargetOnlyForAChecksOwnTarget) {
  CSmartTarget& tripod = setup.GetTargetStore().AddTarget(IdealStation::Prism());
  tripod.m_strName = "Tripod";
  int tripodIndex = 0;
  for (const CSmartTarget* target : setup.GetTargetStore().Targets()) {
    if (target == &tripod) break;
    ++tripodIndex;
  }
  AimAt("A");
  // An azimuth backsight is checked by its angle alone.
  SetUpFromTheMenu([&] {
    OccupySAndGiveBacksight(CCompoundBacksightControl::kChooseAzimuth,
                            {kBacksight, PointOrDirectionRow::kDirectionEdit},
                            FormatDirection(0, GetSettings().m_units.direction));
    surveyor.Next();
    EXPECT_FALSE(surveyor.IsVisible(kTargetRow)) << "the angle check";
    surveyor.ExpectMenu(kCheckPoint);
    surveyor.Click(kCheckMode);
    EXPECT_TRUE(surveyor.IsVisible(kTargetRow)) << "the check to a point";
    surveyor.Finish();
  });
  // A backsight with a target of its own is checked on that target.
  SetUpFromTheMenu([&] {
    OccupySAndGiveBacksight(CCompoundBacksightControl::kChoosePoint, kBacksight, "A");
    surveyor.ExpectMenu(ControlId{7777 + tripodIndex});
    surveyor.Click({kTargetRow, kRowMenuButton});
    surveyor.ExpectMenu(kOwnTarget);
    surveyor.Click(kTargetChoice);
    surveyor.Next();
    ASSERT_TRUE(setup.HasBacksightTarget());
    EXPECT_FALSE(surveyor.IsVisible(kTargetRow)) << "the full check, on the backsight's own target";
    surveyor.Finish();
  });
}

TEST_P(StationSetupWizardTest, AResectionIsOrientedOnTheFirstPointThatWasMeasuredInFull) {
  SetUpFromTheMenu([&] {
    ChooseResection(0);
    // A is given up on its second face; B is measured in full.
    surveyor.Type(kObservedPoint, "A");
    surveyor.Expect(kShotPrompt, [&] {
      AimAt("A", false);
      surveyor.Click(kMeasurePoint);
    });
    surveyor.Expect(kShotPrompt, [&] { surveyor.Press(Qt::Key_Escape); });
    surveyor.ExpectMessage(kNotBackOnFace1);
    surveyor.Click(kMeasurePoint);
    EXPECT_FALSE(setup.HasResectionObservations());

    surveyor.Type(kObservedPoint, "B");
    surveyor.Expect(kShotPrompt, [&] {
      NoteCircleSetOn("A");
      AimAt("B", false);
      surveyor.Click(kMeasurePoint);
    });
    surveyor.Expect(kShotPrompt, [&] {
      NoteCircleSetOn("B");
      AimAt("B", true);
      surveyor.Click(kMeasurePoint);
    });
    surveyor.ExpectMessage(kNotBackOnFace1);
    surveyor.Click(kMeasurePoint);
    const ResectionEngineV2* resection = setup.GetResectionEngine();
    ASSERT_NE(resection, nullptr);
    EXPECT_EQ(resection->m_referencePointName, "B");
    // Unless the circle reads true azimuths, it was zeroed on B, the first point handed to the solver.
    if (!GetParam()) EXPECT_NEAR(resection->m_referenceCircle, 0, 1e-12);
    if (!GetParam()) surveyor.ExpectMessage(TextId{4591}, DialogResult::Ok);
    surveyor.ExpectMessage(TextId{4096}, DialogResult::Yes);
    surveyor.Cancel();
  });
}

TEST_P(StationSetupWizardTest, AResectionFirstAsksForTheProjectHeightThatTheScaleLacks) {
  constexpr DialogId kScaleReference{21405};
  constexpr ControlId kProjectHeight{1423};
  setup.SetScaleMode(ScaleMode::FixedWithElevation, 0.9996, kUnset, kUnset, kUnset);
  SetUpFromTheMenu([&] {
    surveyor.Expect(kScaleReference, [&] { surveyor.Cancel(); });
    ChooseResection(1);
    EXPECT_TRUE(surveyor.IsVisible(kShotsPerSet));
    surveyor.Expect(kScaleReference, [&] {
      surveyor.Type(kProjectHeight, "120");
      surveyor.Ok();
    });
    surveyor.Next();
    EXPECT_FALSE(surveyor.IsVisible(kShotsPerSet));
    surveyor.Cancel();
  });
  EXPECT_NEAR(setup.GetProjectionEngine().GetScaleOrigin().third, 120, 1e-9);
}

TEST_P(StationSetupWizardTest, TheCircleIsNeitherSetNorReadOnFace2) {
  AimAt("A", true);
  SetUpFromTheMenu([&] {
    OccupySAndGiveBacksight(CCompoundBacksightControl::kChoosePoint, kBacksight, "A");
    surveyor.ExpectMessage(kOnFace2);
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kBacksightPage));
    // An instrument whose circle cannot be set has it read instead, and not on face 2 either.
    instrument.SetCaps(InstCaps::CircleCannotBeSet);
    surveyor.ExpectMessage(kOnFace2);
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kBacksightPage));
    EXPECT_EQ(instrument.Count("SetCircle"), 0);
    EXPECT_FALSE(setup.IsBacksightKnown());

    instrument.SetCaps(InstCaps::CircleCannotBeSet, 0);
    AimAt("A");
    surveyor.Next();
    EXPECT_EQ(instrument.Count("SetCircle"), 1);
    EXPECT_TRUE(setup.IsBacksightKnown());
    surveyor.Finish();
  });
}

TEST_P(StationSetupWizardTest, ASetupOnAnotherPointStartsTheTraverseAnewWhichATraverseStepContinues) {
  StationSetupParameterBlock elsewhere = IdealStation::Block("C");
  elsewhere.SetBacksightPointName("B");
  ASSERT_TRUE(setup.ApplyStationSetup(elsewhere));
  job.CurrentTraverse().AddStation(job.Point("E"));
  job.CurrentTraverse().AddStation(job.Point("C"));

  AimAt("A");
  SetUpOnS(CCompoundBacksightControl::kChoosePoint, kBacksight, "A");
  SetUpOnS(CCompoundBacksightControl::kChoosePoint, kBacksight, "A");  // stored again on the same station
  EXPECT_EQ(TraverseStations(job), QStringList{"S"});

  // A step from the simple shot's traverse goes on from the station it leaves, and its caller adds the new one.
  job.CurrentTraverse().AddMeasuredPoint(job.Point("D"));
  TraverseTo("D");
  EXPECT_EQ(TraverseStations(job), (QStringList{"S", "D"}));

  // A traverse that does not end on the station left, as one dropped and begun again elsewhere, starts anew from it.
  job.CurrentTraverse().RemoveAllStations();
  job.CurrentTraverse().AddStation(job.Point("C"));
  job.CurrentTraverse().AddMeasuredPoint(job.Point("E"));
  TraverseTo("E");
  EXPECT_EQ(TraverseStations(job), (QStringList{"D", "E"}));

  // A refused setup moves nothing.
  SetUpFromTheMenu([&] {
    OccupySAndGiveBacksight(CCompoundBacksightControl::kChoosePoint, kBacksight, "S");
    surveyor.ExpectMessage(kBacksightIsTheStation);
    surveyor.Next();
    surveyor.Cancel();
  });
  EXPECT_EQ(TraverseStations(job), (QStringList{"D", "E"}));
  EXPECT_EQ(setup.GetOccupiedPoint()->GetName(), "E");
}

// A tilted or newly connected instrument calls for the level bubble, which may then open over the wizard once: here
// over the resection's observations, over which nothing else may open.
TEST_P(StationSetupWizardTest, ATiltedOrReconnectedInstrumentCallsForTheLevelBubbleOverIt) {
  constexpr ControlId kCompensator{33162};
  constexpr DialogId kObservationsPage{21029};
  CommandRecorder main;
  SetUpFromTheMenu([&] {
    ChooseResection(0);
    ASSERT_TRUE(surveyor.IsOpen(kObservationsPage));
    const WindowHandle wizard = surveyor.Front().GetTopLevel().GetHandle();
    const auto mayCover = [&] { return static_cast<bool>(platform::SendMessage(wizard, kMsgMayCover)); };
    EXPECT_FALSE(mayCover());
    for (const InstrumentEvent event : {InstrumentEvent::OverTilt, InstrumentEvent::Connected}) {
      EXPECT_TRUE(platform::SendMessage(wizard, InstrumentAutoMessage(), event));
      test::Surveyor::WaitUntil([&] { return !main.commands.empty(); });
      EXPECT_THAT(main.commands, testing::ElementsAre(std::pair(kCompensator, Notification::HardwareKey)));
      main.commands.clear();
      EXPECT_TRUE(mayCover()) << "the level bubble opens over the observations";
      EXPECT_FALSE(mayCover()) << "and nothing after it";
    }
    // Other notices are not the wizard's.
    EXPECT_FALSE(platform::SendMessage(wizard, InstrumentAutoMessage(), InstrumentEvent::BatteryLow));
    surveyor.Cancel();
  });
}

INSTANTIATE_TEST_SUITE_P(TrueAzimuth, StationSetupWizardTest, testing::Bool());

TEST(StationSetupWizard, ACheckOfTheSetupInForceTurnsToThePointAndBack) {
  test::ScriptedInstrument instrument(test::ScriptedInstrument::Kind::Servo);
  test::Surveyor surveyor;
  JobBuilder job;
  GetSettings().m_surveying.trueAz = false;
  AddKnownPoints(job);
  IdealStation station;
  job.AddPoint("S", station.mark);
  job.GetCurrentSetup().Initialise();
  CurrentSetup& setup = job.GetCurrentSetup();
  *setup.GetCurrentTarget() = IdealStation::Prism();
  StationSetupParameterBlock block = IdealStation::Block("S");
  block.SetBacksightPointName("A");
  block.m_instrumentCircle = station.Sight(job.Point("A").GetGridLocation()).m_horizontalAngle;
  ASSERT_TRUE(setup.ApplyStationSetup(block));

  const CShotData toC = station.Sight(job.Point("C").GetGridLocation());
  instrument.AimAt({0.5, 1.4});
  instrument.MovePrismTo({toC.m_horizontalAngle, toC.m_zenithAngle, toC.m_slopeDistance});
  // The simple shot's station setup opens on the check of the setup in force.
  CommandTable commands;
  RegisterSetupCommands(commands);
  surveyor.Expect(kSimpleShotLayout, [&] {
    surveyor.Expect(kCheckOrStartPage, [&] {
      surveyor.ExpectMenu(kCheckPoint);
      surveyor.Click(kCheckMode);
      surveyor.Type(kStation, "C");
      surveyor.Click(kMeasure);
      surveyor.Picture("setup-check-or-start");
      surveyor.ExpectMessage(kTurnBack, DialogResult::Yes);
      surveyor.Next();
      EXPECT_TRUE(surveyor.IsOpen(kSetupTypePage));
      surveyor.Cancel();
    });
    dynamic_cast<CDialogCE&>(surveyor.Front()).SendCommand(kSimpleShotStationSetup);
    surveyor.CloseWindow();
  });
  EXPECT_TRUE(commands.Run(kSimpleShotCommand));
  EXPECT_NEAR(instrument.State().m_pointing.m_circle, 0.5, 1e-9);
  EXPECT_EQ(instrument.Count("TurnTo"), 2);
  const QString notes = job.Notes().join('\n');
  EXPECT_THAT(notes.toStdString(), testing::HasSubstr("Check shot: C"));
  EXPECT_THAT(notes.toStdString(), testing::HasSubstr("dN 0.000, dE 0.000, dZ 0.000"));
  EXPECT_TRUE(setup.IsBacksightKnown());
}

/// On the setup type page: a resection with one face-1 shot a set, observing A, B and C on the sights given.
void ObserveResectionOnABC(test::Surveyor& surveyor, test::ScriptedInstrument& instrument,
                           const std::function<test::Sighting(const QString&)>& sight,
                           const std::function<void(const QString&)>& afterShot = {}) {
  surveyor.ExpectMenu(kResectionType);
  surveyor.Click(kSetupType);
  surveyor.Type(kHeight, "1.5");
  surveyor.Type(kShotsPerSet, "1");
  surveyor.Choose(kFaces, 1);
  surveyor.Next();
  for (const QString name : {"A", "B", "C"}) {
    surveyor.Type(kObservedPoint, name);
    surveyor.Expect(kShotPrompt, [&] {
      instrument.AimAt(sight(name));
      surveyor.Click(kMeasurePoint);
    });
    surveyor.Click(kMeasurePoint);
    if (afterShot) afterShot(name);
  }
}

/// The known points of a resection, each shot on the surveyor's word, and the instrument turned to the point it is
/// sent to.
void TurnToPointsInAResection(JobBuilder& job) {
  GetSettings().m_surveying.trueAz = false;
  GetSettings().m_repetition.automatic = false;
  GetSettings().m_stake.turnGun = 1;
  AddKnownPoints(job);
}

/// On the resection's observing page: turns the instrument to D, then leaves the setup, its observations let go.
void TurnToDAndLeave(test::Surveyor& surveyor) {
  surveyor.Type(kObservedPoint, "D");
  surveyor.Click(kTurnToPoint);
  surveyor.ExpectMessage(kSetupChangedOnCancel, DialogResult::Ok);
  surveyor.ExpectMessage(kObservedPointsLost, DialogResult::Yes);
  surveyor.Cancel();
}

TEST(StationSetupWizard, AResectionTurnsATrackingInstrumentToTheNextPointAndLocksOnThere) {
  const test::FastClock clock{200};
  test::ScriptedInstrument instrument(test::ScriptedInstrument::Kind::Robotic);
  test::Surveyor surveyor;
  JobBuilder job;
  TurnToPointsInAResection(job);
  job.GetCurrentSetup().Initialise();
  *job.GetCurrentSetup().GetCurrentTarget() = IdealStation::Prism();
  const IdealStation station;
  double circleShift = 0;
  const auto sight = [&](const QString& name) {
    const CShotData shot = station.Sight(job.Point(name).GetGridLocation());
    return test::Sighting{WithinTurn(shot.m_horizontalAngle + circleShift), shot.m_zenithAngle, shot.m_slopeDistance};
  };

  CommandTable commands;
  RegisterSetupCommands(commands);
  surveyor.Expect(kSetupTypePage, [&] {
    ObserveResectionOnABC(surveyor, instrument, sight, [&](const QString& name) {
      // The circle was zeroed on the first point.
      if (name == "A")
        circleShift =
            instrument.State().m_pointing.m_circle - station.Sight(job.Point("A").GetGridLocation()).m_horizontalAngle;
    });
    // The instrument follows the prism on C, which is carried to D.
    instrument.MovePrismTo(sight("C"));
    ASSERT_TRUE(iTrack(instrument));
    instrument.MovePrismTo(sight("D"));
    instrument.Change([](test::ScriptedState& state) { state.m_commands.clear(); });
    TurnToDAndLeave(surveyor);
  });
  EXPECT_TRUE(commands.Run(kStationSetup));
  EXPECT_EQ(instrument.Count("Stop"), 1);
  EXPECT_EQ(instrument.Count("TurnTo"), 1);
  EXPECT_EQ(instrument.Count("Search") + instrument.Count("Track"), 1);
  EXPECT_TRUE(instrument.State().m_locked);
  EXPECT_NEAR(instrument.State().m_pointing.m_circle, sight("D").m_circle, 1e-6);
}

// On a grid scaled by 0.9996 the instrument sights D over the ground distance, 1/0.9996 of the grid's, and the zenith
// it is turned to is the one it reads there on the prism: over the grid distance it is 0.2" too steep.
TEST(StationSetupWizard, AResectionTurnsToTheZenithTheInstrumentReadsOnThePrismOverTheGround) {
  constexpr double kGridScale = 0.9996;
  constexpr double kArcSecond = std::numbers::pi / (180 * 3600);
  test::ScriptedInstrument instrument(test::ScriptedInstrument::Kind::Servo);
  test::Surveyor surveyor;
  JobBuilder job;
  TurnToPointsInAResection(job);
  ASSERT_TRUE(job.CoordinateSystem().StoreScaleFactor(ScaleMode::Fixed, kGridScale, kUnset, kUnset, kUnset, true));
  job.GetCurrentSetup().Initialise();
  *job.GetCurrentSetup().GetCurrentTarget() = IdealStation::Prism();
  const IdealStation station;
  const auto rise = [&](const CLocation& from, const CLocation& to) {
    return to.z + IdealStation::Prism().m_dHeight - from.z - IdealStation::kInstrumentHeight;
  };
  const auto sight = [&](const QString& name) {
    const CLocation point = job.Point(name).GetGridLocation();
    const double ground = std::hypot(point.x - station.mark.x, point.y - station.mark.y) / kGridScale;
    const double up = rise(station.mark, point);
    const double circle = std::atan2(point.x - station.mark.x, point.y - station.mark.y) + station.circleOnNorth;
    return test::Sighting{WithinTurn(circle), std::atan2(ground, up), std::hypot(ground, up) + 0.030};
  };
  double expected = kUnset;

  CommandTable commands;
  RegisterSetupCommands(commands);
  surveyor.Expect(kSetupTypePage, [&] {
    ObserveResectionOnABC(surveyor, instrument, sight);
    const CLocation solved = job.GetCurrentSetup().GetResectionEngine()->GetSolution().station;
    const CLocation d = job.Point("D").GetGridLocation();
    expected = std::atan2(std::hypot(d.x - solved.x, d.y - solved.y) / kGridScale, rise(solved, d));
    TurnToDAndLeave(surveyor);
  });
  EXPECT_TRUE(commands.Run(kStationSetup));
  EXPECT_EQ(instrument.Count("TurnTo"), 1);
  EXPECT_NEAR(instrument.State().m_pointing.m_zenith, expected, 0.05 * kArcSecond);
}

TEST(StationSetupWizard, ACircleThatIsNotTheTrueAzimuthIsRefused) {
  // An instrument whose circle cannot be set is read on the backsight, and the reading must be its true azimuth.
  test::ScriptedInstrument instrument;
  instrument.SetCaps(InstCaps::CircleCannotBeSet);
  test::Surveyor surveyor;
  JobBuilder job;
  job.AddPoint("S", {1000, 1000, 10});
  job.GetCurrentSetup().Initialise();
  GetSettings().m_surveying.trueAz = true;
  CommandTable commands;
  RegisterSetupCommands(commands);
  const auto aimWithCircle = [&](double circle) {
    instrument.AimAt({.m_circle = circle, .m_zenith = std::numbers::pi / 2, .m_distance = 50});
  };

  surveyor.Expect(kSetupTypePage, [&] {
    surveyor.Type(kStation, "S");
    surveyor.Type(kHeight, "1.5");
    surveyor.Next();
    surveyor.ExpectMenu(CCompoundBacksightControl::kChooseAzimuth);
    surveyor.Click({kBacksight, kRowOptionButton});
    surveyor.Type({kBacksight, PointOrDirectionRow::kDirectionEdit},
                  FormatDirection(0, GetSettings().m_units.direction));  // due east: 90 degrees
    aimWithCircle(std::numbers::pi / 2 + 2 * kSecond);
    surveyor.ExpectMessage(kCircleIsNotTrueAzimuth);
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kBacksightPage));
    EXPECT_FALSE(job.GetCurrentSetup().IsBacksightKnown());

    aimWithCircle(std::numbers::pi / 2);
    surveyor.Next();
    EXPECT_TRUE(job.GetCurrentSetup().IsBacksightKnown());
    surveyor.Finish();
  });
  EXPECT_TRUE(commands.Run(kStationSetup));
  EXPECT_EQ(instrument.Count("SetCircle"), 0);
  EXPECT_NEAR(job.GetCurrentSetup().GetBacksightAzimuth(), 0, 1e-12);
}

}  // namespace
}  // namespace corvane
