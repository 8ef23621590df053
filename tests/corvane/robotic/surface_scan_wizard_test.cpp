#include "corvane/robotic/ui/scan/surface_scan_wizard.h"

#include <cmath>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "corvane/controls/action_dialog.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/builders/remembered_layers.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/robotic/ui/robotic_commands.h"
#include "corvane/robotic/ui/scan/surface_scan_command.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/surfaces/remembered_surface_scan.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "instruments/instruments.h"
#include "instruments/messages.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/setup_records.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/station_job.h"
#include "support/sound_recorder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kSurfaceScan{33164};
constexpr DialogId kSetupPage{20731};
constexpr ControlId kMethod{3015};
constexpr ControlId kCornersCheck{3022};
constexpr ControlId kMeasureCorner1{3016};
constexpr ControlId kMeasurePoint2{3026};
constexpr ControlId kCorner1Horizontal{3033};
constexpr ControlId kCorner1Zenith{3034};
constexpr ControlId kCorner2Horizontal{3036};
constexpr ControlId kCorner2Zenith{3035};
constexpr ControlId kCornerModes[]{ControlId{3030}, ControlId{3031}};
constexpr ControlId kCornerPoints[]{ControlId{3050}, ControlId{3051}};
constexpr ControlId kAngleAcross{3011};
constexpr ControlId kAngleUp{3012};
constexpr ControlId kPlanePoints[]{ControlId{3047}, ControlId{3048}, ControlId{3049}};
constexpr ControlId kAcross{3017};
constexpr ControlId kUp{3018};
constexpr ControlId kCount{3038};
constexpr ControlId kInstrumentStatus{663};
constexpr ControlId kStorePoint{490};
constexpr ControlId kPause{337};
constexpr ControlId kMapChoice{3053};
constexpr ControlId kPlanMap{474};
constexpr ControlId kFaceMap{1449};
constexpr ControlId kResultTabs{3006};
constexpr ControlId kMinimumRange{3013};
constexpr ControlId kMaximumRange{3014};
constexpr TextId kStopScan{5322};
constexpr TextId kRangesCrossed{5223};
constexpr TextId kPaused{5465};
constexpr DialogId kSettingsLayout{20745};
constexpr TextId kCannotTurn{4711};

constexpr auto kPatience = std::chrono::seconds(30);

/// A wall 10 m north of a robotic instrument that measures without a reflector.
class SurfaceScanWizard : public testing::Test {
 protected:
  SurfaceScanWizard() {
    job.AddPoint("1", {5000, 5000, 100});
    job.AddPoint("W1", {4998, 5010, 100});
    job.AddPoint("W2", {5002, 5010, 100});
    job.AddPoint("W3", {4998, 5010, 101});
    job.GetCurrentSetup().Initialise();
    job.Occupy("1");
    instrument.SetCaps(InstCaps::Reflectorless);
    instrument.SetCaps(InstCaps::LaserPointer);
    instrument.Change([](test::ScriptedState& scripted) {
      scripted.m_surface = [](const test::Sighting& seen) -> std::optional<double> {
        const double direction = kHalfPi + StationJob::kBacksightCircle - seen.m_circle;
        const double across = 10 / std::sin(direction);
        return across > 0 ? std::optional(across / std::sin(seen.m_zenith)) : std::nullopt;
      };
    });
    RememberedLayerNames().surfaceScan = "Wall";
    RegisterRoboticCommands(commands);
  }

  /// Runs the scan from its command as its tile does, under the script, which works the wizard from its setup page.
  void ScanFromTheMenu(const test::Surveyor::Script& script) {
    surveyor.Expect(kSetupPage, [&] {
      m_wizard = &dynamic_cast<CSurfaceScanWizard&>(surveyor.Front());
      script();
    });
    commands.Run(kSurfaceScan);
    m_wizard = nullptr;
  }
  [[nodiscard]] CSurfaceScanWizard& Wizard() const { return *m_wizard; }

  void DefineWall() {
    surveyor.Choose(kMethod, "By distances");
    for (int i = 0; i < 3; ++i) surveyor.Type(kPlanePoints[i], QString("W%1").arg(i + 1));
    surveyor.Type(kAcross, "2");
    surveyor.Type(kUp, "1");
  }

  /// Defines the wall and starts its scan, storing the points from "100" on.
  void StartStoringScan() {
    DefineWall();
    surveyor.Next();
    surveyor.Check({kStorePoint, kRowCheckBox});
    surveyor.Type(kStorePoint, "100");
    surveyor.Next();
  }

  /// Starts a scan that stores its points, and holds the instrument's shots once `points` are stored; false when they
  /// are not.
  [[nodiscard]] bool StoreAndHold(int points) {
    StartStoringScan();
    const bool stored = test::Surveyor::WaitUntil([&] { return Wizard().GetState().m_stored >= points; }, kPatience);
    instrument.Change([](test::ScriptedState& scripted) { scripted.m_holdingShots = true; });
    return stored;
  }

  /// Defines the wall and starts its scan; false when its first shot does not begin.
  [[nodiscard]] bool StartScanOnItsFirstShot() {
    DefineWall();
    surveyor.Next();
    surveyor.Next();
    return test::Surveyor::WaitUntil([&] { return instrument.Count("Shoot") >= 1; }, kPatience);
  }

  void WaitForScan() const {
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return instrument.Count("Shoot") >= 6 && !IsScanning(); }, kPatience));
  }
  [[nodiscard]] bool IsScanning() const { return m_wizard && m_wizard->GetState().m_workerRunning; }

  StationJob job;
  test::ScriptedInstrument instrument{test::ScriptedInstrument::Kind::Robotic};
  test::Surveyor surveyor;
  CommandTable commands;
  CSurfaceScanWizard* m_wizard = nullptr;
};

TEST_F(SurfaceScanWizard, ScansAWallAndStoresItsPointsOnTheScanLayerBetweenTwoNotes) {
  const QStringList notesBefore = job.Notes();
  const CDbId defaultLayer = job.GetLayerDatabase().GetDefaultLayerId();
  ScanFromTheMenu([&] {
    EXPECT_EQ(job.GetLayerDatabase().GetLayerName(job.GetLayerDatabase().GetDefaultLayerId()), "Wall");
    DefineWall();
    surveyor.Picture("surface_scan_setup");
    surveyor.Next();
    EXPECT_EQ(surveyor.Text(kCount), "6 points: 2 rows of 3");
    surveyor.Check({kStorePoint, kRowCheckBox});
    surveyor.Type(kStorePoint, "100");
    surveyor.Picture("surface_scan_statistics");
    surveyor.Next();
    WaitForScan();
    QTest::qWait(400);
    EXPECT_TRUE(surveyor.IsVisible(kPause));
    EXPECT_FALSE(surveyor.IsEnabled(kPause));
    surveyor.Picture("surface_scan_results");
    surveyor.Choose(kResultTabs, "Map");
    QTest::qWait(500);
    surveyor.Picture("surface_scan_plan");
    surveyor.Click(kMapChoice);
    QTest::qWait(500);
    surveyor.Picture("surface_scan_face");
    surveyor.Finish();
  });
  EXPECT_EQ(job.PointNames(), "1 100 101 102 103 104 105 W1 W2 W3");
  const CDbId wall = job.GetLayerDatabase().GetLayerIdByName("Wall");
  for (const QString name : {"100", "105"}) {
    EXPECT_EQ(job.Point(name).GetLayerId(), wall);
    EXPECT_NEAR(job.Point(name).GetGridLocation().y, 5010, 1e-6);
  }
  // Serpentine: the last point is the far corner above the first.
  EXPECT_THAT(job.Point("105").GetGridLocation(), IsAt({4998, 5010, 101}, 1e-6));
  const QStringList notes = job.Notes().mid(notesBefore.size());
  ASSERT_EQ(notes.size(), 2);
  EXPECT_TRUE(notes[0].startsWith("Surface scan over points W1, W2 and W3"));
  EXPECT_EQ(notes[1], "Surface scan ended: 0 points failed, 0 out of range, 6 stored.");
  // The layer that was the default before the scan is again.
  EXPECT_EQ(job.GetLayerDatabase().GetDefaultLayerId(), defaultLayer);
}

// A surface gives no prism to measure to: a scan started with one current measures and stores every point with the
// stored reflectorless target, without the prism's constant, which would put the points 3 cm in front of the wall.
TEST_F(SurfaceScanWizard, AScanStartedWithAPrismCurrentStoresItsPointsWithTheReflectorlessTarget) {
  CSmartTargetStore& store = job.GetCurrentSetup().GetTargetStore();
  CSmartTarget& pole = store.AddTarget({"Pole", TargetTypes::Prism});
  pole.m_dPrismConstant = -30;
  ASSERT_TRUE(store.SelectTarget(&pole, true));
  ScanFromTheMenu([&] {
    StartStoringScan();
    WaitForScan();
    surveyor.Finish();
  });
  EXPECT_EQ(job.GetCurrentSetup().GetCurrentTargetType(), TargetTypes::Reflectorless);

  job.Reopen();
  ASSERT_EQ(job.PointNames(), "1 100 101 102 103 104 105 W1 W2 W3");
  EXPECT_THAT(job.Point("100").GetGridLocation(), IsAt({4998, 5010, 100}, 1e-6));
  EXPECT_THAT(job.Point("105").GetGridLocation(), IsAt({4998, 5010, 101}, 1e-6));
  for (const QString name : {"100", "103", "105"}) {
    const auto* shot =
        job.FindRecord<CSurveyFileRecordConventionalObservation>(job.Point(name).GetHorizontalSourceId());
    ASSERT_NE(shot, nullptr) << name.toStdString();
    const auto* target = job.FindRecord<CSurveyFileRecordConventionalTarget>(shot->m_targetRecord);
    ASSERT_NE(target, nullptr) << name.toStdString();
    EXPECT_EQ(target->m_targetType, jobfile::TargetType::Reflectorless) << name.toStdString();
    EXPECT_EQ(target->m_prismConstant, 0) << name.toStdString();
  }
}

// An instrument may leave its status empty, as a robotic one does while it locks on: the statistics and the results
// show it so, and say there is no status only when none can be read.
TEST_F(SurfaceScanWizard, TheInstrumentsStatusIsShownAsItGivesItAlsoWhenEmpty) {
  instrument.Change([](test::ScriptedState& scripted) { scripted.m_status.SetStatusData_Status(QString()); });
  ScanFromTheMenu([&] {
    DefineWall();
    surveyor.Next();
    EXPECT_EQ(surveyor.Text(kInstrumentStatus), "") << "statistics";
    surveyor.Next();
    WaitForScan();
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return surveyor.Text(kInstrumentStatus).isEmpty(); }))
        << "results: " << surveyor.Text(kInstrumentStatus).toStdString();
    surveyor.Finish();
  });
}

// A second scan after Back draws its own points only, on both maps.
TEST_F(SurfaceScanWizard, AScanAgainAfterBackShowsOnlyItsOwnPoints) {
  const auto drawn = [&] {
    const auto* plan = dynamic_cast<const CMapCtrl*>(surveyor.Find(kPlanMap));
    const auto* face = dynamic_cast<const CMapCtrl*>(surveyor.Find(kFaceMap));
    EXPECT_TRUE(plan && face);
    return plan && face ? std::pair{plan->GetPreviewItems().locations.size(), face->GetPreviewItems().locations.size()}
                        : std::pair<std::size_t, std::size_t>{};
  };
  ScanFromTheMenu([&] {
    StartStoringScan();
    WaitForScan();
    EXPECT_EQ(drawn(), (std::pair<std::size_t, std::size_t>{6, 6}));
    surveyor.Back();
    surveyor.Next();
    surveyor.Next();
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return instrument.Count("Shoot") >= 12 && !IsScanning(); }, kPatience));
    EXPECT_EQ(drawn(), (std::pair<std::size_t, std::size_t>{6, 6}));
    surveyor.Finish();
  });
  EXPECT_EQ(job.PointNames(), "1 100 101 102 103 104 105 106 107 108 109 110 111 W1 W2 W3");
}

// The stop event the first scan set at its end is that scan's: the next scan is previewed as the first was.
TEST_F(SurfaceScanWizard, AScanAgainAfterAFinishedOneIsPreviewedNodeByNode) {
  const auto preScanLabels = [&] {
    QStringList labels;
    const auto* plan = dynamic_cast<const CMapCtrl*>(surveyor.Find(kPlanMap));
    EXPECT_NE(plan, nullptr);
    if (!plan) return labels;
    for (const auto& location : plan->GetPreviewItems().locations) {
      if (location->m_strLabel2 == "PreScan") labels << location->m_strLabel1;
    }
    return labels;
  };
  const QStringList allNodes{"PreScan #0", "PreScan #1", "PreScan #2", "PreScan #3", "PreScan #4", "PreScan #5"};
  ScanFromTheMenu([&] {
    for (int scan = 1; scan <= 2; ++scan) {
      if (scan == 2) {
        surveyor.Back();
        surveyor.Next();
      } else {
        DefineWall();
        surveyor.Next();
      }
      instrument.Change([](test::ScriptedState& scripted) { scripted.m_holdingShots = true; });
      const int shotsBefore = instrument.Count("Shoot");
      surveyor.Next();
      // The first node's shot is held, so every node still carries its preview mark.
      ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return instrument.Count("Shoot") > shotsBefore; }, kPatience));
      EXPECT_EQ(preScanLabels(), allNodes) << "scan " << scan;
      instrument.Change([](test::ScriptedState& scripted) { scripted.m_holdingShots = false; });
      ASSERT_TRUE(test::Surveyor::WaitUntil(
          [&] { return instrument.Count("Shoot") >= shotsBefore + 6 && !IsScanning(); }, kPatience));
      EXPECT_TRUE(preScanLabels().isEmpty()) << "scan " << scan;
    }
    surveyor.Finish();
  });
}

// Cancelling the preview keeps the surveyor on the statistics page; the next Next scans without a preview.
TEST_F(SurfaceScanWizard, ACancelledPreviewStaysOnItsPageAndTheNextNextScansWithoutIt) {
  constexpr DialogId kStatisticsPage{20736};
  constexpr TextId kPreviewTitle{5230};
  bool cancelled = false;
  QString previewTitle;
  std::function<void()> cancelPreview = [&] {
    const auto& open = CDialogCEShared::GetDialogStack();
    if (auto* progress = open.empty() ? nullptr : dynamic_cast<CCancelDialog*>(open.back())) {
      previewTitle = progress->GetWindowText();
      progress->OnClose();
      cancelled = true;
    } else {
      QMetaObject::invokeMethod(qApp, cancelPreview, Qt::QueuedConnection);
    }
  };
  ScanFromTheMenu([&] {
    DefineWall();
    surveyor.Next();
    QMetaObject::invokeMethod(qApp, cancelPreview, Qt::QueuedConnection);
    surveyor.Next();
    ASSERT_TRUE(cancelled);
    // The marking of the points is told apart from the wizard, whose title is the scan's.
    EXPECT_EQ(previewTitle, LoadResourceString(kPreviewTitle));
    EXPECT_EQ(Wizard().GetCurrentPageId(), kStatisticsPage);
    EXPECT_EQ(instrument.Count("Shoot"), 0);
    instrument.Change([](test::ScriptedState& scripted) { scripted.m_holdingShots = true; });
    surveyor.Next();
    // While the first node's shot is held, a preview would still show every node.
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return instrument.Count("Shoot") == 1; }, kPatience));
    const auto* plan = dynamic_cast<const CMapCtrl*>(surveyor.Find(kPlanMap));
    ASSERT_NE(plan, nullptr);
    EXPECT_TRUE(plan->GetPreviewItems().locations.empty());
    instrument.Change([](test::ScriptedState& scripted) { scripted.m_holdingShots = false; });
    WaitForScan();
    surveyor.Finish();
  });
  EXPECT_EQ(instrument.Count("Shoot"), 6);
}

TEST_F(SurfaceScanWizard, EachStoredPointIsHeardWithTheStoredPointSound) {
  ASSERT_TRUE(GetSettings().m_general.beepWhenStoringPoints) << "the program's default";
  const test::SoundRecorder sounds;
  ScanFromTheMenu([&] {
    StartStoringScan();
    WaitForScan();
    surveyor.Finish();
  });
  ASSERT_EQ(job.PointNames(), "1 100 101 102 103 104 105 W1 W2 W3");
  // The stored-point sound stands in for the measured-point sound of a scan that does not store.
  EXPECT_EQ(sounds.Count(FeedbackSound::PointStored), 6);
  EXPECT_EQ(sounds.Count(FeedbackSound::SecondError), 0);
}

TEST_F(SurfaceScanWizard, AWindowOfTypedAnglesIsScannedRowByRowWithoutAPreview) {
  ScanFromTheMenu([&] {
    surveyor.Choose(kMethod, "By angles");
    surveyor.Type(kCorner1Horizontal, "10");
    surveyor.Type(kCorner1Zenith, "85");
    surveyor.Type(kCorner2Horizontal, "12");
    surveyor.Type(kCorner2Zenith, "86");
    surveyor.Type(kAngleAcross, "1");
    surveyor.Type(kAngleUp, "1");
    surveyor.Picture("surface_scan_setup_angles");
    surveyor.Next();
    EXPECT_EQ(surveyor.Text(kCount), "6 points: 2 rows of 3");
    surveyor.Next();
    WaitForScan();
    surveyor.Finish();
  });
  EXPECT_EQ(instrument.Count("TurnTo"), 6);
  EXPECT_NEAR(instrument.State().m_pointing.m_circle, 12 * kRadiansPerDegree, 1e-9);
  EXPECT_NEAR(instrument.State().m_pointing.m_zenith, 86 * kRadiansPerDegree, 1e-9);
  // Nothing is stored without the surveyor asking for it.
  EXPECT_EQ(job.PointNames(), "1 W1 W2 W3");
}

// Without a preview the face map still turns the plan offsets from the station by the first corner's circle reading.
TEST_F(SurfaceScanWizard, AScanOfTypedAnglesDrawsItsFaceAroundTheStation) {
  std::vector<CLocation> face;
  ScanFromTheMenu([&] {
    surveyor.Choose(kMethod, "By angles");
    surveyor.Type(kCorner1Horizontal, "10");
    surveyor.Type(kCorner1Zenith, "85");
    surveyor.Type(kCorner2Horizontal, "12");
    surveyor.Type(kCorner2Zenith, "86");
    surveyor.Type(kAngleAcross, "1");
    surveyor.Type(kAngleUp, "1");
    surveyor.Next();
    surveyor.Check({kStorePoint, kRowCheckBox});
    surveyor.Type(kStorePoint, "100");
    surveyor.Next();
    WaitForScan();
    const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(kFaceMap));
    ASSERT_NE(map, nullptr);
    for (const auto& location : map->GetPreviewItems().locations) face.push_back(location->m_location);
    surveyor.Finish();
  });
  ASSERT_EQ(face.size(), 6u);
  const CLocation station = job.Point("1").GetGridLocation();
  const double rotation = 10 * kRadiansPerDegree - StationJob::kBacksightCircle;
  for (int i = 0; i < 6; ++i) {
    const CLocation point = job.Point(QString::number(100 + i)).GetGridLocation();
    // Along the face across, the elevation up, and the northing offset kept as the third value.
    const CLocation expected{station.x + std::sin(rotation) * (point.x - station.x), point.z,
                             station.y + std::cos(rotation) * (point.y - station.y)};
    EXPECT_THAT(face[i], IsAt(expected, 1e-6)) << "point " << 100 + i;
  }
}

TEST_F(SurfaceScanWizard, CornersOnJobPointsRefuseAMissingPointAndTheStationAndSpanTheWindowBetweenThem) {
  job.AddPoint("N", {5010, 5010});  // no elevation
  ScanFromTheMenu([&] {
    surveyor.Choose(kMethod, "By angles");
    // Each mode button steps from the corner's angles to a point.
    surveyor.Click(kCornerModes[0]);
    surveyor.Click(kCornerModes[1]);
    surveyor.Type(kAngleAcross, "1");
    surveyor.Type(kAngleUp, "1");
    struct Fault {
      const char* first;
      const char* second;
      TextId message;
    };
    for (const Fault& fault : {Fault{"N", "W2", TextId{5549}}, Fault{"1", "W2", TextId{5351}},
                               Fault{"W1", "N", TextId{5271}}, Fault{"W1", "1", TextId{5350}}}) {
      surveyor.Type(kCornerPoints[0], fault.first);
      surveyor.Type(kCornerPoints[1], fault.second);
      surveyor.ExpectMessage(fault.message);
      surveyor.Next();
      EXPECT_TRUE(surveyor.IsOpen(kSetupPage)) << fault.first << " " << fault.second;
    }
    surveyor.Type(kCornerPoints[0], "W1");
    surveyor.Type(kCornerPoints[1], "W2");
    surveyor.Picture("surface_scan_setup_corner_points");
    surveyor.Next();
    // 2 atan(2 / 10) = 22.62 degrees across: 23 whole degrees and the corner; both points level, so one row.
    EXPECT_EQ(surveyor.Text(kCount), "24 points: 1 rows of 24");
    EXPECT_TRUE(Wizard().GetState().m_cornerDistancesKnown);
    surveyor.Cancel();
  });
  // The scan opened again offers the same corners.
  ScanFromTheMenu([&] {
    for (const ControlId mode : kCornerModes) surveyor.Click(mode);
    EXPECT_EQ(surveyor.Text(kCornerPoints[0]), "W1");
    EXPECT_EQ(surveyor.Text(kCornerPoints[1]), "W2");
    surveyor.Cancel();
  });
}

TEST_F(SurfaceScanWizard, AMeasuredCornerKeepsItsDistanceUntilItsAnglesAreRetypedAndThenTheWindowDoesWithoutForGood) {
  instrument.Change([](test::ScriptedState& scripted) { scripted.m_pointing = {StationJob::kBacksightCircle, 1.5}; });
  ScanFromTheMenu([&] {
    surveyor.Choose(kMethod, "By angles");
    surveyor.Click(kMeasureCorner1);
    surveyor.Type(kCorner2Horizontal, "20");
    surveyor.Type(kCorner2Zenith, "85");
    surveyor.Type(kAngleAcross, "1");
    surveyor.Type(kAngleUp, "1");
    const ScanCorner& corner = Wizard().GetSetupPage().GetAngleTab().m_area.corners[0];
    ASSERT_TRUE(IsSet(corner.observation.m_horizontalDistance));
    surveyor.Next();
    // The field shows the measured angle to the second; left as it is, the corner is still the measured one.
    EXPECT_TRUE(IsSet(corner.observation.m_horizontalDistance));
    surveyor.Back();
    surveyor.Type(kCorner1Horizontal, "1");
    surveyor.Next();
    EXPECT_FALSE(IsSet(corner.observation.m_horizontalDistance));
    EXPECT_FALSE(Wizard().GetState().m_cornerDistancesKnown);
    surveyor.Back();
    surveyor.Click(kMeasureCorner1);
    surveyor.Next();
    EXPECT_TRUE(IsSet(corner.observation.m_horizontalDistance));
    EXPECT_FALSE(Wizard().GetState().m_cornerDistancesKnown);
    surveyor.Cancel();
  });
}

TEST_F(SurfaceScanWizard, ACornerWithoutADistanceStillGivesItsDirection) {
  instrument.Change([](test::ScriptedState& scripted) {
    scripted.m_surface = {};
    scripted.m_pointing = {0.5, 1.4};
  });
  ScanFromTheMenu([&] {
    surveyor.Choose(kMethod, "By angles");
    surveyor.Click(kMeasureCorner1);
    const ScanCorner& corner = Wizard().GetSetupPage().GetAngleTab().m_area.corners[0];
    EXPECT_NEAR(corner.horizontal, 0.5, 1e-9);
    EXPECT_NEAR(corner.zenith, 1.4, 1e-9);
    EXPECT_FALSE(corner.location.HasPosition());
    EXPECT_EQ(surveyor.Text(kCorner1Horizontal), "28°38'52\"");  // 28°38'52.4", in the job's whole seconds
    surveyor.Cancel();
  });
  // The second try asked for the angles alone.
  EXPECT_EQ(instrument.Count("Shoot"), 2);
}

// Cancel on the measuring notice gives up the corner: no shot of the angles alone follows, and its angles are cleared.
TEST_F(SurfaceScanWizard, ACornerShotCancelledLeavesTheCornersAnglesUnset) {
  instrument.Change([](test::ScriptedState& scripted) { scripted.m_holdingShots = true; });
  QTimer cancel;
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    if (instrument.Count("Shoot") == 0) return;
    for (QWidget* widget : QApplication::allWidgets()) {
      if (auto* progress = dynamic_cast<CActionDialog*>(Window::FromWidget(widget)); progress && progress->IsWindow()) {
        progress->PostCommand(kIdCancel);
        cancel.stop();
        return;
      }
    }
  });
  ScanFromTheMenu([&] {
    surveyor.Choose(kMethod, "By angles");
    surveyor.Type(kCorner1Horizontal, "20");
    surveyor.Type(kCorner1Zenith, "85");
    cancel.start(5);
    surveyor.Click(kMeasureCorner1);
    cancel.stop();
    const ScanCorner& corner = Wizard().GetSetupPage().GetAngleTab().m_area.corners[0];
    EXPECT_FALSE(IsSet(corner.horizontal));
    EXPECT_FALSE(IsSet(corner.zenith));
    EXPECT_EQ(surveyor.Text(kCorner1Horizontal), "");
    surveyor.Cancel();
  });
  EXPECT_EQ(instrument.Count("Shoot"), 1);
}

TEST_F(SurfaceScanWizard, TheCornersCheckTurnsRoundThePlaneWithTheLaserOnAndBackToTheStart) {
  const test::FastClock fast(50);
  ScanFromTheMenu([&] {
    DefineWall();
    surveyor.Click(kCornersCheck);
    EXPECT_EQ(instrument.Count("TurnTo"), 5);
    const QStringList commands = instrument.State().m_commands;
    EXPECT_EQ(commands.count("LaserPointer"), 2);
    EXPECT_EQ(instrument.State().m_status.m_laserPointer, instruments::SwitchState::Off);
    surveyor.Cancel();
  });
  // Back at the first corner, straight along the wall's foot from the station.
  const double toFirst = std::atan2(-2, 10);
  EXPECT_NEAR(instrument.State().m_pointing.m_circle, mod2PI(StationJob::kBacksightCircle + toFirst), 1e-9);
}

// A check cancelled at its second corner turns no further, and leaves the instrument stopped with its pointer off.
TEST_F(SurfaceScanWizard, ACancelledCornersCheckStopsTheInstrumentWithItsPointerOff) {
  const test::FastClock fast(50);
  std::function<void()> cancelAtSecondCorner = [&] {
    const auto& open = CDialogCEShared::GetDialogStack();
    auto* progress = open.empty() ? nullptr : dynamic_cast<CCancelDialog*>(open.back());
    if (progress && instrument.Count("TurnTo") == 2) {
      progress->OnClose();
    } else {
      QMetaObject::invokeMethod(qApp, cancelAtSecondCorner, Qt::QueuedConnection);
    }
  };
  ScanFromTheMenu([&] {
    DefineWall();
    QMetaObject::invokeMethod(qApp, cancelAtSecondCorner, Qt::QueuedConnection);
    surveyor.Click(kCornersCheck);
    EXPECT_EQ(instrument.Count("TurnTo"), 2);
    const QStringList commands = instrument.State().m_commands;
    ASSERT_FALSE(commands.isEmpty());
    EXPECT_TRUE(commands.mid(commands.lastIndexOf("TurnTo")).contains("Stop")) << commands.join(' ').toStdString();
    EXPECT_EQ(instrument.State().m_status.m_laserPointer, instruments::SwitchState::Off);
    surveyor.Cancel();
  });
}

TEST_F(SurfaceScanWizard, APausedScanGoesOnOnceThePauseMessageIsClosed) {
  instrument.Change([](test::ScriptedState& scripted) { scripted.m_holdingShots = true; });
  ScanFromTheMenu([&] {
    DefineWall();
    surveyor.Next();
    surveyor.Check({kStorePoint, kRowCheckBox});
    surveyor.Next();
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return instrument.Count("Shoot") == 1; }, kPatience));
    surveyor.ExpectMessage(LoadResourceString(kPaused), [&] {
      // While the message is open the instrument rests.
      EXPECT_EQ(instrument.State().m_status.m_laserPointer, instruments::SwitchState::Off);
      instrument.Change([](test::ScriptedState& scripted) { scripted.m_holdingShots = false; });
      surveyor.Answer(DialogResult::Ok);
    });
    ASSERT_TRUE(
        test::Surveyor::WaitUntil([&] { return surveyor.IsVisible(kPause) && surveyor.IsEnabled(kPause); }, kPatience));
    surveyor.Click(kPause);
    WaitForScan();
    EXPECT_EQ(Wizard().GetState().m_stored, 6);
    EXPECT_EQ(Wizard().GetState().m_failed, 0);
    surveyor.Finish();
  });
}

TEST_F(SurfaceScanWizard, AnInstrumentThatCannotTurnNeitherChecksNorScans) {
  instrument.SetCaps(InstCaps::CanTurn, 0);
  ScanFromTheMenu([&] {
    DefineWall();
    surveyor.ExpectMessage(kCannotTurn);
    surveyor.Click(kCornersCheck);
    surveyor.Next();
    surveyor.ExpectMessage(kCannotTurn);
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(DialogId{20736}));
    surveyor.Cancel();
  });
  EXPECT_EQ(instrument.Count("TurnTo"), 0);
  EXPECT_EQ(instrument.Count("Shoot"), 0);
}

// A target made current another way (the instrument, another screen) shows in the row of whichever tab is in use.
TEST_F(SurfaceScanWizard, EachTabsTargetRowFollowsATargetMadeCurrentElsewhere) {
  constexpr ControlId kTargetRow{2953};
  CSmartTargetStore& store = job.GetCurrentSetup().GetTargetStore();
  CSmartTarget& mini = store.AddTarget({"Mini", TargetTypes::Prism});
  mini.m_dHeight = 2.0;
  CSmartTarget& pole = store.AddTarget({"Pole", TargetTypes::Prism});
  pole.m_dHeight = 1.5;
  const auto makeCurrent = [&](CSmartTarget& target) {
    ASSERT_TRUE(store.SelectTarget(&target, false));
    // As the program offers an instrument event: to each screen that asked for them, until one has taken it.
    std::ignore = std::ranges::any_of(CDialogCE::GetAppWindows(), [](WindowHandle window) {
      return static_cast<bool>(
          platform::SendMessage(window, InstrumentAutoMessage(), InstrumentEvent::TargetChanged, TargetTypes::Prism));
    });
  };
  ScanFromTheMenu([&] {
    for (const char* method : {"By angles", "By distances"}) {
      surveyor.Choose(kMethod, method);
      makeCurrent(mini);
      EXPECT_EQ(surveyor.Text(kTargetRow), "2.000 m") << method;
      makeCurrent(pole);
      EXPECT_EQ(surveyor.Text(kTargetRow), "1.500 m") << method;
    }
    surveyor.Cancel();
  });
}

TEST(SurfaceScanCommand, NeedsAStationWithAnElevation) {
  StationJob job;
  test::Surveyor surveyor;
  job.AddPoint("1", {5000, 5000, 100});
  job.AddPoint("2", {5000, 5100});
  job.Occupy("1");
  EXPECT_TRUE(CheckSurfaceScanStation({job, GetSettings()}));
  job.Occupy("2");
  surveyor.ExpectMessage("The station setup has no elevations");
  EXPECT_FALSE(CheckSurfaceScanStation({job, GetSettings()}));
}

TEST_F(SurfaceScanWizard, AFirstNameTakenWhileTheSettingsWereOpenMovesOnToTheNextFreeOne) {
  ScanFromTheMenu([&] {
    DefineWall();
    surveyor.Next();
    surveyor.Check({kStorePoint, kRowCheckBox});
    surveyor.Type(kStorePoint, "100");
    surveyor.Expect(kSettingsLayout, [&] {
      job.AddPoint("100", {0, 0, 0});
      surveyor.Cancel();
    });
    surveyor.Click(framework::kIdSettings);
    EXPECT_EQ(surveyor.Text(kStorePoint), "101");
    surveyor.Cancel();
  });
}

TEST_F(SurfaceScanWizard, EveryPageFitsASmallScreen) {
  const auto check = [&](const QString& name) {
    QTest::qWait(300);
    surveyor.Picture(name);
    EXPECT_EQ(surveyor.CutTexts(), QStringList()) << name.toStdString();
    EXPECT_EQ(surveyor.MissingTexts(), QStringList()) << name.toStdString();
  };
  ScanFromTheMenu([&] {
    surveyor.Resize({480, 560});
    surveyor.Choose(kMethod, "By angles");
    check("surface_scan_setup_angles_small");
    for (const ControlId mode : kCornerModes) surveyor.Click(mode);
    check("surface_scan_setup_corner_points_small");
    DefineWall();
    check("surface_scan_setup_small");
    surveyor.Next();
    check("surface_scan_statistics_small");
    surveyor.Next();
    WaitForScan();
    check("surface_scan_results_small");
    surveyor.Choose(kResultTabs, "Map");
    check("surface_scan_map_small");
    surveyor.Expect(kSettingsLayout, [&] {
      check("surface_scan_settings_small");
      surveyor.Cancel();
    });
    surveyor.Click(framework::kIdSettings);
    surveyor.Finish();
  });
}

TEST_F(SurfaceScanWizard, CancelWhileScanningAsksAndNoCarriesOn) {
  const QStringList notesBefore = job.Notes();
  instrument.Change([](test::ScriptedState& scripted) { scripted.m_holdingShots = true; });
  ScanFromTheMenu([&] {
    ASSERT_TRUE(StartScanOnItsFirstShot());
    surveyor.ExpectMessage(kStopScan, DialogResult::No);
    surveyor.Cancel();
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return surveyor.Messages().size() == 1; }, kPatience));
    EXPECT_TRUE(IsScanning());
    surveyor.ExpectMessage(kStopScan, DialogResult::Yes);
    surveyor.Cancel();
    // A confirmed stop finishes the wizard by itself.
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return !IsScanning() && Wizard().HasEnded(); }, kPatience));
  });
  EXPECT_EQ(job.Notes(), notesBefore);
}

// The set-up page measures corners and turns the instrument round the area itself, so a scan cannot go on behind it:
// Back ends the scan, where its worker went on shooting the nodes while the set-up page drove the instrument too.
TEST_F(SurfaceScanWizard, BackWhileScanningEndsTheScanBeforeTheSetUpPageIsShown) {
  instrument.Change([](test::ScriptedState& scripted) { scripted.m_holdingShots = true; });
  ScanFromTheMenu([&] {
    ASSERT_TRUE(StartScanOnItsFirstShot());
    surveyor.Back();
    EXPECT_TRUE(surveyor.IsOpen(kSetupPage));
    EXPECT_FALSE(IsScanning());
    const int shots = instrument.Count("Shoot");
    instrument.Change([](test::ScriptedState& scripted) { scripted.m_holdingShots = false; });
    QTest::qWait(1000);
    EXPECT_EQ(instrument.Count("Shoot"), shots) << "a node was measured behind the set-up page";
    // The area is still there, and is scanned anew from its first node.
    surveyor.Next();
    surveyor.Next();
    WaitForScan();
    EXPECT_EQ(Wizard().GetState().m_measured, 6);
    surveyor.Finish();
  });
}

// A scan that Back ends is summed up there, so that one started anew from the set-up page has notes of its own, where
// the first scan's end note was never written and the job held two start notes and one end note.
TEST_F(SurfaceScanWizard, AScanEndedByBackAndStartedAnewHasNotesOfItsOwn) {
  const QStringList notesBefore = job.Notes();
  int stored = 0;
  ScanFromTheMenu([&] {
    ASSERT_TRUE(StoreAndHold(2));
    surveyor.Back();
    ASSERT_TRUE(surveyor.IsOpen(kSetupPage));
    stored = Wizard().GetState().m_stored;
    instrument.Change([](test::ScriptedState& scripted) { scripted.m_holdingShots = false; });
    surveyor.Next();
    surveyor.Next();
    WaitForScan();
    surveyor.Finish();
  });
  ASSERT_GE(stored, 2);
  ASSERT_LT(stored, 6);
  const QStringList notes = job.Notes().mid(notesBefore.size());
  ASSERT_EQ(notes.size(), 4) << notes.join('\n').toStdString();
  EXPECT_TRUE(notes[0].startsWith("Surface scan over points W1, W2 and W3"));
  EXPECT_EQ(notes[1], QString("Surface scan ended: 0 points failed, 0 out of range, %1 stored.").arg(stored));
  EXPECT_TRUE(notes[2].startsWith("Surface scan over points W1, W2 and W3"));
  EXPECT_EQ(notes[3], "Surface scan ended: 0 points failed, 0 out of range, 6 stored.");
}

// An instrument that cannot be connected again asks whether to stop; a surveyor who answers No, the instrument within
// reach again, sees the link tried once more and the scan go on to its end, where it stayed held for good.
TEST_F(SurfaceScanWizard, NoToStoppingAfterAFailedReconnectionTriesTheLinkAgainAndTheScanGoesOn) {
  ScanFromTheMenu([&] {
    StartStoringScan();
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return Wizard().GetState().m_stored >= 2; }, kPatience));
    surveyor.ExpectMessage(LoadResourceString(kStopScan), [&] {
      EXPECT_EQ(instrument.Count("SmartConnect"), 1);
      instrument.Change([](test::ScriptedState& state) { state.m_reachable = true; });
      surveyor.Answer(DialogResult::No);
    });
    instrument.Change([](test::ScriptedState& state) { state.m_reachable = false; });
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return !IsScanning(); }, kPatience)) << "the scan is held";
    EXPECT_EQ(Wizard().GetState().m_stored, 6);
    EXPECT_EQ(Wizard().GetState().m_failed, 0);
    EXPECT_GE(instrument.Count("SmartConnect"), 2);
    surveyor.Finish();
  });
}

// A No while the instrument is still out of reach has the link tried once more, and its failure asks again, so the
// surveyor can still stop the scan, where the worker waited for the link and the question never came back.
TEST_F(SurfaceScanWizard, NoWhileTheInstrumentIsStillOutOfReachAsksAgainAndAYesStopsTheScan) {
  ScanFromTheMenu([&] {
    StartStoringScan();
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return Wizard().GetState().m_stored >= 2; }, kPatience));
    surveyor.ExpectMessage(kStopScan, DialogResult::No);
    surveyor.ExpectMessage(kStopScan, DialogResult::Yes);
    instrument.Change([](test::ScriptedState& state) { state.m_reachable = false; });
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return !IsScanning() && Wizard().HasEnded(); }, kPatience))
        << "the scan is held";
    EXPECT_GE(instrument.Count("SmartConnect"), 2);
    EXPECT_LT(Wizard().GetState().m_stored, 6);
  });
}

// The link drops while the surveyor is asked whether to stop: a No has the link tried, as for a link lost while
// scanning, and its failure asks again, where the scan stayed held for good with nothing tried and nothing asked.
TEST_F(SurfaceScanWizard, ALinkLostWhileTheStopQuestionIsUpIsTriedOnceTheSurveyorWouldGoOn) {
  instrument.Change([](test::ScriptedState& scripted) { scripted.m_holdingShots = true; });
  ScanFromTheMenu([&] {
    ASSERT_TRUE(StartScanOnItsFirstShot());
    surveyor.ExpectMessage(LoadResourceString(kStopScan), [&] {
      instrument.DropLink();
      ASSERT_TRUE(test::Surveyor::WaitUntil(
          [&] { return Wizard().GetState().IsSet(CSurfaceScanDataManager::Event::Suspend); }, kPatience));
      surveyor.Answer(DialogResult::No);
    });
    surveyor.ExpectMessage(kStopScan, DialogResult::Yes);
    surveyor.Cancel();
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return !IsScanning() && Wizard().HasEnded(); }, kPatience))
        << "the scan is held";
    EXPECT_GE(instrument.Count("SmartConnect"), 1);
  });
}

TEST_F(SurfaceScanWizard, AScanStoppedHalfWayKeepsThePointsStoredSoFarAndCountsThemInItsEndNote) {
  const QStringList notesBefore = job.Notes();
  int stored = 0;
  ScanFromTheMenu([&] {
    ASSERT_TRUE(StoreAndHold(3));
    surveyor.ExpectMessage(kStopScan, DialogResult::Yes);
    surveyor.Cancel();
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return !IsScanning() && Wizard().HasEnded(); }, kPatience));
    stored = Wizard().GetState().m_stored;
  });
  // A shot or two may have ended before the instrument was held, but never the whole wall.
  ASSERT_GE(stored, 3);
  ASSERT_LT(stored, 6);
  QStringList names{"1"};
  for (int point = 0; point < stored; ++point) names << QString::number(100 + point);
  EXPECT_EQ(job.PointNames(), (names + QStringList{"W1", "W2", "W3"}).join(' '));
  EXPECT_THAT(job.Point("102").GetGridLocation(), IsAt({5002, 5010, 100}, 1e-6));
  const QStringList notes = job.Notes().mid(notesBefore.size());
  ASSERT_EQ(notes.size(), 2);
  EXPECT_EQ(notes[1], QString("Surface scan ended: 0 points failed, 0 out of range, %1 stored.").arg(stored));
}

TEST_F(SurfaceScanWizard, APointThatWasNotStoredKeepsTheSurveyorOnThePage) {
  ScanFromTheMenu([&] {
    DefineWall();
    // The point prompt is refused, so the measured point is not stored.
    surveyor.Type(kPlanePoints[1], "W9");
    surveyor.Click(kMeasurePoint2);
    EXPECT_FALSE(job.GetPointDatabase().FindPointByName("W9"));
    surveyor.ExpectMessage(TextId{5552});
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(DialogId{20731}));
    surveyor.Cancel();
  });
}

TEST_F(SurfaceScanWizard, TheSettingsShowTheRangesInFeetAndRefuseAMaximumNotAboveTheMinimum) {
  GetSettings().SetSurveyUnits(DistanceUnit::InternationalFeet);
  ScanFromTheMenu([&] {
    surveyor.Expect(kSettingsLayout, [&] {
      EXPECT_EQ(surveyor.Text(kMinimumRange), "10");
      EXPECT_EQ(surveyor.Text(kMaximumRange), "500");
      surveyor.Picture("surface_scan_settings");
      surveyor.Type(kMinimumRange, "20");
      surveyor.Type(kMaximumRange, "20");
      surveyor.ExpectMessage(kRangesCrossed);
      surveyor.Ok();
      surveyor.Type(kMaximumRange, "30");
      surveyor.Ok();
    });
    surveyor.Click(framework::kIdSettings);
    surveyor.Cancel();
  });
  GetSettings().SetSurveyUnits(DistanceUnit::Metres);
  EXPECT_NEAR(RememberedSurfaceScan().minTargetRange, 6.096, 1e-9);
  EXPECT_NEAR(RememberedSurfaceScan().maxTargetRange, 9.144, 1e-9);
}

}  // namespace
}  // namespace corvane
