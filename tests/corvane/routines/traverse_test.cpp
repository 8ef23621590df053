#include "corvane/document/traverse.h"

#include <cmath>

#include "corvane/controls/lines/line_rows.h"
#include "corvane/controls/rows/location_row.h"
#include "corvane/core/plane_geometry.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_polylines.h"
#include "corvane/exchange/backup_file.h"
#include "corvane/exchange/job_backup.h"
#include "corvane/exchange/job_backups.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/routines/result_rows.h"
#include "corvane/routines/traverse_adjustment.h"
#include "corvane/routines/traverse_detection.h"
#include "corvane/routines/traverse_report.h"
#include "corvane/routines/ui/routine_commands.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/result_lines.h"
#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/job_records.h"
#include "platform/ui/theme.h"
#include "support/program/running_program.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr TextId kBackupStored{7015};
constexpr DialogId kPickTraverse{21384};
constexpr ControlId kPoints{488};
constexpr ControlId kPick{3990};
constexpr ControlId kAdjustAngles{1563};
constexpr ControlId kAdjustByCompass{510};
constexpr ControlId kAdjustElevations{691};
constexpr ControlId kElevationsNeedCompass{3991};
constexpr ControlId kReport{1187};
constexpr ControlId kAdjustTraverse{32937};
constexpr DialogId kAdjustmentStart{2148};
constexpr DialogId kPointList{1896};
constexpr ControlId kPointListText{539};
constexpr ControlId kTypePoints{649};
constexpr ControlId kChooseStoredPolyline{32910};
constexpr DialogId kPolylineChooser{2008};
constexpr ControlId kPolylines{539};
constexpr DialogId kPointsInUse{2029};

/// Types the stations into the point list that the traverse row's menu opens.
void TypeTraverse(test::Surveyor& surveyor, const QString& points) {
  surveyor.Expect(kPointList, [&surveyor, points] {
    surveyor.Type(kPointListText, points);
    surveyor.Ok();
  });
  surveyor.ExpectMenu(kTypePoints);
  surveyor.Click({kPoints, kRowMenuButton});
}

/// The names of the stations that the traverse row holds, as a point list.
QString TraverseInRow(const test::Surveyor& surveyor) {
  const auto* row = dynamic_cast<const CCompoundPolyLineControl*>(surveyor.Find(kPoints));
  if (!row) return "no polyline row";
  QStringList names;
  int position = 0;
  while (const CPointRecord* point = row->GetLine().GetNextPoint(position)) names += point->GetName();
  return names.join(',');
}

/// Leaves the first page. Every station of a traverse has points measured from it, so the surveyor is asked first
/// whether they may move.
void NextMovingStations(test::Surveyor& surveyor) {
  surveyor.Expect(kPointsInUse, [&surveyor] { surveyor.Ok(); });
  surveyor.Next();
}

/// A loop of 100 by 80 m from point 1 to point 5, which misses by 0.0403 m and is 0.036 m too high.
class Traverse : public testing::Test {
 protected:
  Traverse() {
    struct Leg {
      double degrees;
      double seconds;
      double length;
    };
    CLocation at(5000, 5000, 100);
    job.AddPoint("1", at);
    int station = 1;
    for (const Leg& leg : {Leg{90, 0, 100}, Leg{0, 10, 80.01}, Leg{270, 5, 100.02}, Leg{180, 20, 79.98}}) {
      job.Occupy(QString::number(station), station > 1 ? QString::number(station - 1) : QString());
      if (station == 2) job.Shoot("Side", {5120, 5000, 100});
      const double azimuth = DegreesToRadians(leg.degrees + leg.seconds / 3600);
      at = at.Add({leg.length * std::sin(azimuth), leg.length * std::cos(azimuth), 0.009});
      job.Shoot(QString::number(++station), at);
    }
    job.GetCurrentSetup().ClearStationSetup();
    found = DetectTraverses(job);
    adjustment.m_traverse = found.at(0).m_polyline.get();
    RegisterRoutineCommands(commands);
  }

  /// Opens the adjustment wizard from its command, under the script, which must close it.
  void AdjustFromTheMenu(const test::Surveyor::Script& script) {
    surveyor.Expect(kAdjustmentStart, script);
    commands.Run(kAdjustTraverse);
  }

  CLocation At(const QString& name) const { return job.Point(name).GetGridLocation(); }

  bool Store() {
    surveyor.ExpectMessage(kBackupStored);
    return adjustment.Store();
  }

  StationJob job;
  test::Surveyor surveyor;
  std::vector<CDetectedTraverse> found;
  CTraverseAdjustment adjustment{job};
  CommandTable commands;
};

TEST_F(Traverse, IsDetectedOnceWithItsPrecision) {
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].m_polyline->GetPointCount(), 5);
  EXPECT_NEAR(found[0].m_precisionRatio, 8940, 1);
  EXPECT_TRUE(DetectTraverses(job, 0.04).empty());
  EXPECT_EQ(DetectTraverses(job, 0.0404).size(), 1u) << "just above the misclosure of 0.0403 m";
  // Within 500 m every point shot from a setup on a traverse leg closes on a backsight: "Side", 3, 4 and 5.
  EXPECT_EQ(DetectTraverses(job, 500).size(), 4u);
}

TEST_F(Traverse, TheCompassRuleMovesStationsAndSideshotsButNotALevelledElevation) {
  CNewVerticalKeyinPoint levelled(job, "3", {}, 77);
  ASSERT_TRUE(JobPointStore(job).AddVerticalKeyinSource(job.Point("3"), levelled));
  adjustment.m_adjustByCompass = true;
  adjustment.m_report = [](const CTraverseAdjustment&) { return QStringList{"Summary"}; };
  ASSERT_TRUE(adjustment.Preview());
  EXPECT_EQ(adjustment.GetPoints().at(1).m_dependents.size(), 4u);
  EXPECT_THAT(At("2"), IsAt({5100, 5000, 100.009}));

  ASSERT_TRUE(Store());
  EXPECT_EQ(job.Notes().last(), "Summary");
  found.clear();
  job.Reopen();
  EXPECT_THAT(At("2"), IsAt({5100.0066, 4999.9910, 100.009}));
  EXPECT_THAT(At("3"), IsAt({5100.0158, 5079.9938, 77}));
  EXPECT_TRUE(job.Point("3").IsFromVerticalKeyin());
  EXPECT_THAT(At("4"), IsAt({5000.0025, 5079.9872, 77.009}));
  EXPECT_THAT(At("5"), IsAt({5000, 5000, 77.018}));
  EXPECT_THAT(At("Side"), IsAt({5120.0066, 4999.9892, 100}));
}

TEST_F(Traverse, AdjustedElevationsReplaceALevelledOneExceptOnTheFirstPoint) {
  for (const char* name : {"1", "3"}) {
    CNewVerticalKeyinPoint levelled(job, name, {}, 100);
    ASSERT_TRUE(JobPointStore(job).AddVerticalKeyinSource(job.Point(name), levelled));
  }
  adjustment.m_adjustByCompass = adjustment.m_adjustElevations = true;
  ASSERT_TRUE(Store());
  job.Reopen();
  EXPECT_TRUE(job.Point("1").IsFromVerticalKeyin());
  EXPECT_FALSE(job.Point("3").IsFromVerticalKeyin());
}

TEST_F(Traverse, ASecondAdjustmentReplacesTheFirst) {
  adjustment.m_adjustByCompass = true;
  ASSERT_TRUE(Store());
  const CDbId first = adjustment.GetAdjustmentRecordId();
  adjustment.m_adjustElevations = adjustment.m_closeOnKnownLocation = true;
  adjustment.m_knownClosingLocation = {5000.1, 5000, 100};
  ASSERT_TRUE(Store());

  EXPECT_THAT(At("1"), IsAt({5000, 5000, 100}));
  EXPECT_THAT(At("3"), IsAt({5100.0658, 5079.9938, 100}));
  EXPECT_THAT(At("5"), IsAt({5000.1, 5000, 100}));
  EXPECT_EQ(job.FindRecord<CSurveyFileRecordAdjustments>(adjustment.GetAdjustmentRecordId())->m_ReplacedSet,
            job.FindRecord<CSurveyFileRecordAdjustments>(first)->m_AdjustedSet);
}

TEST_F(Traverse, TheBackupTakenBeforeTheStoreBringsBackTheUnadjustedTraverse) {
  adjustment.m_adjustByCompass = true;
  ASSERT_TRUE(Store());
  ASSERT_THAT(At("2"), IsAt({5100.0066, 4999.9910, 100.009}));

  CBackupFile backups;
  ASSERT_TRUE(backups.OpenExisting(GetJobBackupPath(job)));
  ASSERT_EQ(backups.GetEntryCount(), 1u);
  EXPECT_EQ(backups.Entries().at(0).name, "ADJ_TRAV01");
  ASSERT_EQ(RestoreJobFromEntry(job, backups, 0), "");
  ASSERT_TRUE(backups.Close());
  EXPECT_THAT(At("2"), IsAt({5100, 5000, 100.009}));
  EXPECT_THAT(At("Side"), IsAt({5120, 5000, 100}));
}

TEST_F(Traverse, TheAngularMisclosureIsSharedOutEitherWayRound) {
  CPolyRecord clockwise(PolyStorage::Temporary);
  for (const char* name : {"5", "4", "3", "2", "1"}) clockwise.AppendPoint(job.Point(name));
  struct Case {
    const CPolyRecord* traverse;
    double closingAngle;
    double misclosureSeconds;
  };
  // The interior angles at 2, 3 and 4 are 90°00'10", 89°59'55" and 90°00'15".
  for (const Case& run : {Case{adjustment.m_traverse, kHalfPi, 20}, Case{&clockwise, 3 * kHalfPi, -20}}) {
    adjustment.m_traverse = run.traverse;
    adjustment.m_closingAngle = run.closingAngle;
    adjustment.m_adjustAngles = true;
    ASSERT_TRUE(adjustment.Preview());
    EXPECT_NEAR(adjustment.GetAngularMisclosure() / kOneArcSecond, run.misclosureSeconds, 0.001);
    const auto& points = adjustment.GetPoints();
    const double atThree = AngleAtVertex(points[1].m_adjusted, points[2].m_adjusted, points[3].m_adjusted).value();
    EXPECT_NEAR((atThree - kHalfPi) / kOneArcSecond, -10, 0.001);
  }
}

// Worked by hand: the closing angle at 1 is keyed in as 90°, so the four angles sum to 360°00'20" and each takes
// -5". The first leg keeps its azimuth of 90° from the orientation at 1; the interior angle at 2 becomes 90°00'05",
// turning the leg to 3 by -5" to 0°00'05"; the leg to 4 turns by -10" to 269°59'55", the leg to 5 by -15" to
// 180°00'05". The compass rule then shares the miss at 5 along the distance travelled.
TEST_F(Traverse, TheAngleAdjustmentHoldsTheFirstLegAndTheCompassRuleClosesOnTheFirstPoint) {
  struct Leg {
    double seconds;  // the adjusted azimuth's seconds past the whole degrees
    double degrees;
    double length;
  };
  const Leg legs[]{{0, 90, 100}, {5, 0, 80.01}, {-5, 270, 100.02}, {5, 180, 79.98}};
  std::vector<CLocation> expected{{5000, 5000, 100}};
  std::vector<double> travelled{0};
  for (const Leg& leg : legs) {
    const double azimuth = DegreesToRadians(leg.degrees + leg.seconds / 3600);
    expected.push_back(expected.back().Add({leg.length * std::sin(azimuth), leg.length * std::cos(azimuth), 0.009}));
    travelled.push_back(travelled.back() + leg.length);
  }
  adjustment.m_closingAngle = kHalfPi;
  adjustment.m_adjustAngles = true;
  ASSERT_TRUE(adjustment.Preview());
  const auto& points = adjustment.GetPoints();
  ASSERT_EQ(points.size(), expected.size());
  for (std::size_t index = 0; index < points.size(); ++index) {
    SCOPED_TRACE(index + 1);
    EXPECT_NEAR(points[index].m_adjusted.x, expected[index].x, 1e-5);
    EXPECT_NEAR(points[index].m_adjusted.y, expected[index].y, 1e-5);
  }

  adjustment.m_adjustByCompass = true;
  ASSERT_TRUE(adjustment.Preview());
  const double missEast = expected.front().x - expected.back().x;
  const double missNorth = expected.front().y - expected.back().y;
  for (std::size_t index = 0; index < points.size(); ++index) {
    SCOPED_TRACE(index + 1);
    const double share = travelled[index] / travelled.back();
    EXPECT_NEAR(adjustment.GetPoints()[index].m_adjusted.x, expected[index].x + share * missEast, 1e-5);
    EXPECT_NEAR(adjustment.GetPoints()[index].m_adjusted.y, expected[index].y + share * missNorth, 1e-5);
  }
}

TEST_F(Traverse, TheNoteOfTheCorrectionPerAngleHasADecimalPointInAnyRegion) {
  const RegionalSettings regional = GetLocaleSettings().Regional();
  GetLocaleSettings().SetRegional({.decimalSeparator = ",", .thousandsSeparator = "."});
  ResultLines lines(job.GetCurrentSetup().GetGroundValues());
  adjustment.m_report = [&lines](const CTraverseAdjustment& run) { return WriteTraverseReport(run, lines); };
  adjustment.m_closingAngle = kHalfPi;
  adjustment.m_adjustAngles = true;
  const bool stored = Store();
  GetLocaleSettings().SetRegional(regional);
  ASSERT_TRUE(stored);
  EXPECT_THAT(job.Notes(), testing::Contains("Correction per angle -5.00\""));
}

TEST_F(Traverse, APointThatCannotBeStoredLeavesTheOthersUnadjusted) {
  CTemporaryPointRecord loose("Loose", {}, {5000.02, 5000, 100});
  CPolyRecord drawn(PolyStorage::Temporary);
  for (CPointRecord* point : std::vector<CPointRecord*>{&job.Point("1"), &job.Point("2"), &loose})
    drawn.AppendPoint(*point);
  adjustment.m_traverse = &drawn;
  adjustment.m_adjustByCompass = true;
  surveyor.ExpectMessage(kBackupStored);
  surveyor.ExpectMessage(job.GetTitle());
  EXPECT_FALSE(adjustment.Store());
  EXPECT_THAT(At("2"), IsAt({5100, 5000, 100.009}));
}

TEST_F(Traverse, TheCurrentTraverseForgetsDeletedPoints) {
  CTraverse& traverse = job.CurrentTraverse();
  traverse.AddStation(job.Point("2"));
  traverse.AddMeasuredPoint(job.Point("Side"));
  traverse.AddStation(job.Point("5"));
  found.clear();
  ASSERT_TRUE(job.DeletePoint(&job.Point("Side")) && job.DeletePoint(&job.Point("5")));
  ASSERT_EQ(traverse.Stations().size(), 1u);
  EXPECT_TRUE(traverse.Stations()[0].m_measuredPoints.empty());
}

constexpr TextId kStoreNow{1115};
constexpr TextId kTooFewLegsForAngles{2641};
constexpr TextId kCannotComputeAngles{2810};
constexpr TextId kCannotAdjust{2957};
constexpr TextId kNoPolylineGiven{2179};

TEST_F(Traverse, TheWizardPreviewsAndThenStoresTheCompassRule) {
  AdjustFromTheMenu([&] {
    surveyor.Expect(kPickTraverse, [&] {
      EXPECT_THAT(surveyor.Entries(ControlId{539}), testing::ElementsAre("1, 2, 3, 4, 5"));
      surveyor.Picture("pick_traverse");
      surveyor.Ok();
    });
    surveyor.Click(kPick);
    EXPECT_EQ(TraverseInRow(surveyor), "1,2,3,4,5");
    EXPECT_FALSE(surveyor.IsEnabled(kAdjustElevations));
    surveyor.Check(kAdjustByCompass);
    NextMovingStations(surveyor);  // onto the compass page, which closes on the first point
    surveyor.Next();
    const QStringList report = surveyor.Entries(kReport);
    EXPECT_THAT(report, testing::Contains("Preview: nothing has been stored yet."));
    EXPECT_THAT(report, testing::Contains("Precision"));
    // Station 4 has one point resting on it, 5; station 2 has four.
    EXPECT_THAT(report, testing::Contains("Points that rest on Traverse station 4 and will move with it: 1"));
    EXPECT_THAT(report, testing::Contains("Points that rest on Traverse station 2 and will move with it: 4"));
    surveyor.Picture("traverse_report");
    EXPECT_THAT(At("2"), IsAt({5100, 5000, 100.009}));

    surveyor.ExpectMessage(kStoreNow, DialogResult::No);
    surveyor.Finish();
    EXPECT_THAT(At("2"), IsAt({5100, 5000, 100.009}));
    surveyor.ExpectMessage(kStoreNow, DialogResult::Yes);
    surveyor.ExpectMessage(kBackupStored);
    surveyor.Finish();
    surveyor.Finish();
  });
  EXPECT_THAT(At("3"), IsAt({5100.0158, 5079.9938, 100.018}));
  EXPECT_THAT(job.Notes(), testing::Contains("Traverse Adjustment: Closed traverse, Compass rule"));
  EXPECT_THAT(job.Notes(), testing::Contains("Precision 1:8940"));
}

TEST_F(Traverse, TheReportSurvivesScrollingWhileTheWizardRebuildsIt) {
  AdjustFromTheMenu([&] {
    surveyor.Expect(kPickTraverse, [&] { surveyor.Ok(); });
    surveyor.Click(kPick);
    surveyor.Check(kAdjustByCompass);
    NextMovingStations(surveyor);
    surveyor.Next();
    ExpectTheRebuiltListFromTheTop(surveyor, kReport);
    ScrollWhileTheWizardRebuilds(surveyor, kReport, 8);
    surveyor.Cancel();
  });
}

TEST(TraverseAdjustment, SaysWhyElevationsAreOfferedOnlyWithTheCompassRule) {
  test::RunningProgram program;
  program.StartWithNewJob("Loop");
  program.Expect(kAdjustmentStart, [&] {
    for (const bool compass : {false, true}) {
      program.Check(kAdjustByCompass, compass);
      EXPECT_EQ(program.IsEnabled(kAdjustElevations), compass);
      EXPECT_EQ(program.IsVisible(kElevationsNeedCompass), !compass);
    }
    program.Cancel();
  });
  program.RunCommand(kAdjustTraverse);
}

TEST_F(Traverse, TheAngleReportGivesSecondsWithoutADegreeUnitAndKeepsEachParenthesisInOneColumn) {
  AdjustFromTheMenu([&] {
    TypeTraverse(surveyor, "1,2,3,4,5");
    surveyor.Check(kAdjustAngles);
    NextMovingStations(surveyor);
    surveyor.Type(ControlId{690}, "90");  // the closing angle
    surveyor.Next();
    const QStringList rows = ResultRows(surveyor, kReport);
    EXPECT_THAT(rows, testing::Contains("Angular misclosure|20.00\"|"));
    EXPECT_THAT(rows, testing::Contains("(Misclosure bearing)|S36°21'58\"E|"));
    EXPECT_THAT(rows, testing::Contains("Correction per angle|-5.00\"|"));
    for (const QString& row : rows) {
      for (const QString& cell : row.split('|')) EXPECT_EQ(cell.count('('), cell.count(')')) << row.toStdString();
    }
    surveyor.Picture("traverse_angle_report");
    surveyor.Cancel();
  });
}

TEST_F(Traverse, APreviewThatFailsAfterAGoodOneShowsOnlyWhyItFailed) {
  AdjustFromTheMenu([&] {
    TypeTraverse(surveyor, "1,2,3,4,5");
    surveyor.Check(kAdjustByCompass);
    NextMovingStations(surveyor);
    surveyor.Next();
    EXPECT_THAT(surveyor.Entries(kReport), testing::Contains("Precision"));

    surveyor.Back();
    surveyor.Back();
    // A point of the traverse that has lost its position cannot be adjusted.
    auto* reduction = job.Point("3").GetReductionRecord();
    reduction->m_currentNorth = kUnset;
    reduction->m_currentEast = kUnset;
    NextMovingStations(surveyor);
    surveyor.ExpectMessage(kCannotComputeAngles);
    surveyor.Next();
    const QStringList report = surveyor.Entries(kReport);
    EXPECT_THAT(report, testing::Not(testing::Contains("Precision")));
    EXPECT_THAT(report, testing::Contains(framework::LoadResourceString(kCannotAdjust)));
    surveyor.Cancel();
  });
}

TEST_F(Traverse, TheWizardRefusesATraverseThatCannotBeAdjusted) {
  AdjustFromTheMenu([&] {
    surveyor.Check(kAdjustAngles);
    surveyor.ExpectMessage(kNoPolylineGiven);
    surveyor.Next();
    TypeTraverse(surveyor, "1,2,3");
    surveyor.Expect(kPointsInUse, [&] { surveyor.Ok(); });
    surveyor.ExpectMessage(kTooFewLegsForAngles);
    surveyor.Next();
    // The sideshot was never occupied, and only the last point may be such a one.
    TypeTraverse(surveyor, "1,2,Side,4,5");
    surveyor.Expect(kPointsInUse, [&] { surveyor.Ok(); });
    surveyor.ExpectMessage("were never occupied, but every station of a traverse must be: Side.");
    surveyor.Next();
    EXPECT_TRUE(surveyor.IsOpen(kAdjustmentStart));
    surveyor.Cancel();
  });
}

// The surveyor agrees that the setups may end before the traverse is checked; they end only when the adjustment is
// stored, so a traverse refused after that answer, or a wizard left with Cancel, leaves the instrument set up.
TEST_F(Traverse, TheSetupEndsOnlyWhenTheAdjustmentIsStored) {
  job.Occupy("5", "4");
  const auto setUpOn5 = [&] {
    const CPointRecord* station = job.GetCurrentSetup().GetOccupiedPoint();
    return job.GetCurrentSetup().HasOccupiedPoint() && station && station->GetName() == "5";
  };
  AdjustFromTheMenu([&] {
    surveyor.Check(kAdjustByCompass);
    TypeTraverse(surveyor, "1,2,Side,4,5");
    surveyor.Expect(kPointsInUse, [&] { surveyor.Ok(); });
    surveyor.ExpectMessage("were never occupied, but every station of a traverse must be: Side.");
    surveyor.Next();
    EXPECT_TRUE(setUpOn5()) << "a refused traverse";

    TypeTraverse(surveyor, "1,2,3,4,5");
    NextMovingStations(surveyor);
    surveyor.Next();
    EXPECT_THAT(surveyor.Entries(kReport), testing::Contains("Precision"));
    surveyor.Back();
    surveyor.Back();
    EXPECT_TRUE(setUpOn5()) << "back from the preview";
    surveyor.Cancel();
  });
  EXPECT_TRUE(setUpOn5()) << "a cancelled adjustment";

  AdjustFromTheMenu([&] {
    surveyor.Check(kAdjustByCompass);
    TypeTraverse(surveyor, "1,2,3,4,5");
    NextMovingStations(surveyor);
    surveyor.Next();
    surveyor.ExpectMessage(kStoreNow, DialogResult::No);
    surveyor.Finish();
    EXPECT_TRUE(setUpOn5()) << "the store declined";
    surveyor.ExpectMessage(kStoreNow, DialogResult::Yes);
    surveyor.ExpectMessage(kBackupStored);
    surveyor.Finish();
    surveyor.Finish();
  });
  EXPECT_FALSE(job.GetCurrentSetup().HasOccupiedPoint()) << "the stored adjustment moved the station";
}

// A point of the job far off, a base measured by GNSS before it was placed, does not draw the preview out to itself:
// the plan shows the traverse, at either window size.
TEST_F(Traverse, ThePickedTraverseIsPreviewedAtItsOwnExtentWhateverTheJobHoldsFarOff) {
  job.AddPoint("BASE_1", {5000, 8'600'000, 100});
  constexpr ControlId kPlanMap{1158};
  AdjustFromTheMenu([&] {
    surveyor.Expect(kPickTraverse, [&] {
      const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(kPlanMap));
      ASSERT_NE(map, nullptr);
      for (const QSize size : {platform::kUsualWindow, platform::kSmallestWindow}) {
        surveyor.Resize(size);
        const WorldWindow& window = map->GetView().GetWindow();
        // The loop spans 100 by 80 m from 5000, 5000.
        EXPECT_LE(window.west, 5000) << size.width();
        EXPECT_GE(window.east, 5100) << size.width();
        EXPECT_LE(window.south, 5000) << size.width();
        EXPECT_GE(window.north, 5080) << size.width();
        EXPECT_LT(window.north - window.south, 1000) << size.width();
        EXPECT_LT(window.east - window.west, 1000) << size.width();
        surveyor.Picture(QString("pick_traverse_%1").arg(size.width()));
      }
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
      surveyor.Ok();
    });
    surveyor.Click(kPick);
    surveyor.Cancel();
  });
}

// A traverse stored as a polyline is chosen in the row; a traverse picked from those found afterwards replaces the
// page's line, not the points of the stored polyline that it held.
TEST_F(Traverse, IsChosenAsAStoredPolylineWhichAPickLeavesAsItWas) {
  const auto storePolyline = [&](const QString& points, const QString& name) {
    CPolyRecord polyline(PolyKind::Polyline);
    EXPECT_EQ(polyline.BuildFromText(job, points), PointListResult::Built);
    polyline.SetName(name);
    EXPECT_TRUE(job.Polylines().SavePolyline(polyline));
  };
  storePolyline("1,2,3", "First legs");
  storePolyline("1,2,3,4,5", "Block");
  const auto pointsOf = [&](const QString& name) {
    for (const CRecord* record : job.GetRecordDatabase().Records(RecordKind::Polyline)) {
      const auto* polyline = dynamic_cast<const CPolyRecord*>(record);
      if (polyline && polyline->GetName() == name) return polyline->GetPointCount();
    }
    return -1;
  };
  const auto chooseStored = [&](int row) {
    surveyor.Expect(kPolylineChooser, [&, row] {
      surveyor.Choose(kPolylines, row);
      surveyor.Ok();
    });
    surveyor.ExpectMenu(kChooseStoredPolyline);
    surveyor.Click({kPoints, kRowMenuButton});
  };
  AdjustFromTheMenu([&] {
    chooseStored(1);
    EXPECT_EQ(TraverseInRow(surveyor), "1,2,3,4,5");
    surveyor.Check(kAdjustByCompass);
    surveyor.Picture("traverse_setup");
    surveyor.Resize(platform::kSmallestWindow);
    surveyor.Picture("traverse_setup_small");
    EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
    surveyor.Resize(platform::kUsualWindow);
    NextMovingStations(surveyor);
    surveyor.Next();
    EXPECT_THAT(surveyor.Entries(kReport), testing::Contains("Precision"));

    surveyor.Back();
    surveyor.Back();
    chooseStored(0);
    EXPECT_EQ(TraverseInRow(surveyor), "1,2,3");
    NextMovingStations(surveyor);
    surveyor.Next();
    surveyor.Back();
    surveyor.Back();
    surveyor.Expect(kPickTraverse, [&] { surveyor.Ok(); });
    surveyor.Click(kPick);
    EXPECT_EQ(TraverseInRow(surveyor), "1,2,3,4,5");
    surveyor.Cancel();
  });
  EXPECT_EQ(pointsOf("First legs"), 3);
  EXPECT_EQ(pointsOf("Block"), 5);
}

QString NamesOf(const CDetectedTraverse& traverse) {
  QStringList names;
  int position = 0;
  while (const CPointRecord* point = traverse.m_polyline->GetNextPoint(position)) names.append(point->GetName());
  return names.join(u' ');
}

/// A loop from control point 100, oriented on control point 101, round 200 to 203 and back onto 100, which keeps its
/// keyed-in position: the closing shot from 203 (4950, 5150) finds it 0.05 m too far, on past it along the sight, at
/// 0.03 m east and 0.04 m south; and the setup on 100 that sights 203 then reads 101 4" counter-clockwise of where its
/// coordinates lie.
class LoopTraverse : public testing::Test {
 protected:
  static constexpr double kReadOff = 4 * kOneArcSecond;

  LoopTraverse() {
    job.AddPoint("100", kStart);
    job.AddPoint("101", kReference);
    const CLocation stations[] = {{5150, 4980, 101}, {5230, 5100, 102}, {5120, 5210, 101.5}, {4950, 5150, 100.5}};
    QString backsight = "101";
    QString station = "100";
    for (int index = 0; const CLocation& next : stations) {
      job.Occupy(station, backsight);
      backsight = station;
      station = QString::number(200 + index++);
      job.Shoot(station, next);
    }
    job.Occupy("203", "202");
    CheckShot("100", kClosure);
    job.Occupy("100", "203");
    CLocation readOff = kReference;
    readOff.RotateAbout(kStart, kReadOff);
    CheckShot("101", readOff);
    job.GetCurrentSetup().ClearStationSetup();
    RegisterRoutineCommands(commands);
  }

  void CheckShot(const QString& name, const CLocation& where) {
    auto check = job.Aim(name, where);
    check.m_storeAsCheckShot = true;
    ASSERT_TRUE(JobPointStore(job).StorePoint(check));
  }

  CLocation At(const QString& name) const { return job.Point(name).GetGridLocation(); }

  static constexpr CLocation kStart{5000, 5000, 100};
  /// 0.05 m on along the sight from 203, whose direction is (50, -150) / 158.11.
  static constexpr CLocation kClosure{5000 + 0.05 * 50 / 158.113883, 5000 - 0.05 * 150 / 158.113883, 100.01};
  static constexpr CLocation kReference{5000, 5300, 100};
  StationJob job;
  test::Surveyor surveyor;
  CommandTable commands;
};

TEST_F(LoopTraverse, IsFoundClosingOnItsStartAsItsClosingShotMeasuredIt) {
  const std::vector<CDetectedTraverse> found = DetectTraverses(job);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(NamesOf(found[0]), "100 200 201 202 203 100");
  EXPECT_NEAR(found[0].m_precisionRatio, found[0].m_polyline->GetLength() / 0.05, 1);
  const std::optional<CLocation> closure = FindClosingShot(job, *found[0].m_polyline);
  ASSERT_TRUE(closure);
  EXPECT_THAT(*closure, IsAt(kClosure));

  // Clockwise at 100 from 203 to 200, from the coordinates; the reading to 101 turned 4" counter-clockwise makes the
  // angle from 203 to 101, and so the whole, 4" less.
  const auto direction = [&](const QString& to) { return kStart.InverseTo(At(to)).direction; };
  const std::optional<double> closingAngle = FindMeasuredClosingAngle(job, *found[0].m_polyline);
  ASSERT_TRUE(closingAngle);
  EXPECT_NEAR((*closingAngle - mod2PI(direction("203") - direction("200"))) / kOneArcSecond, -4, 1e-4);
}

TEST_F(LoopTraverse, IsAdjustedFromTheMenuAndItsStartStaysWhereItWasKeyedIn) {
  surveyor.Expect(kAdjustmentStart, [&] {
    surveyor.Expect(kPickTraverse, [&] {
      EXPECT_THAT(
          surveyor.Entries(ControlId{539}),
          testing::Contains(testing::Truly([](const QString& row) { return row.startsWith("100, 200, 201"); })));
      surveyor.Ok();
    });
    surveyor.Click(kPick);
    EXPECT_EQ(TraverseInRow(surveyor), "100,200,201,202,203,100");
    surveyor.Check(kAdjustAngles);
    surveyor.Check(kAdjustByCompass);
    NextMovingStations(surveyor);  // the closing angle, as measured
    surveyor.Next();               // the compass rule, which closes on the first point
    surveyor.Next();
    const QStringList report = ResultRows(surveyor, kReport);
    EXPECT_THAT(report, testing::Contains("Angular misclosure|4.00\"|"));
    // The loop's end is its start, which holds its coordinates and is not counted among the points that move.
    EXPECT_EQ(report.count("Holds its coordinates||"), 2);
    EXPECT_FALSE(std::ranges::any_of(
        report, [](const QString& row) { return row.startsWith("* Point") && row.contains("|100|"); }));
    surveyor.ExpectMessage(kStoreNow, DialogResult::Yes);
    surveyor.ExpectMessage(kBackupStored);
    surveyor.Finish();
    surveyor.Finish();
  });
  commands.Run(kAdjustTraverse);
  EXPECT_THAT(At("100"), IsAt(kStart));
  // The compass rule takes 203 back by its share of the 0.05 m miss, the way round to it over the way round the loop;
  // sharing out the 4" first turns the legs before it by up to 2.4", a few millimetres at 203.
  const double toLast = 789.552 - 158.114;
  const CLocation back = kStart.Difference(kClosure).Scale(toLast / 789.552);
  EXPECT_LT(At("203").HorizontalDistanceTo({4950 + back.x, 5150 + back.y}), 0.004);
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordKeyinPoint>().size(), 2u + 5u)
      << "a key-in for each station and for the start, which keeps its place, beside the two control points";
}

/// C3, a control point that keeps its keyed-in position.
constexpr CLocation kKnownC3{5200, 5150, 100};

/// A traverse from K1, oriented on R, by T1 and T2 onto C3, keyed in at `known`, which the closing shot from T2, stored
/// as a check of C3, finds at `found`.
CPolyRecord TraverseOntoC3(StationJob& job, const CLocation& found, const CLocation& known = kKnownC3) {
  job.AddPoint("K1", {5000, 5000, 100});
  job.AddPoint("R", {5000, 5300, 100});
  job.AddPoint("C3", known);
  job.Occupy("K1", "R");
  job.Shoot("T1", {5100, 4950, 100});
  job.Occupy("T1", "K1");
  job.Shoot("T2", {5150, 5050, 100});
  job.Occupy("T2", "T1");
  auto check = job.Aim("C3", found);
  check.m_storeAsCheckShot = true;
  EXPECT_TRUE(JobPointStore(job).StorePoint(check));
  job.GetCurrentSetup().ClearStationSetup();
  CPolyRecord traverse(PolyStorage::Temporary);
  for (const char* name : {"K1", "T1", "T2", "C3"}) traverse.AppendPoint(job.Point(name));
  return traverse;
}

/// T2's share of a miss at C3: the way round to it over the whole way round.
double ShareAtT2() {
  const double legs[] = {std::hypot(100, 50), std::hypot(50, 100), std::hypot(50, 100)};
  return (legs[0] + legs[1]) / (legs[0] + legs[1] + legs[2]);
}

/// The compass adjustment of the traverse closed on the coordinates, previewed; `Store` stores it.
struct ClosedOnCoordinates {
  ClosedOnCoordinates(StationJob& job, CPolyRecord& traverse, const CLocation& closing) : adjustment(job) {
    adjustment.m_traverse = &traverse;
    adjustment.m_adjustByCompass = true;
    adjustment.m_closeOnKnownLocation = true;
    adjustment.m_knownClosingLocation = closing;
    previewed = adjustment.Preview();
  }
  [[nodiscard]] bool Store() {
    test::Surveyor surveyor;
    surveyor.ExpectMessage(kBackupStored);
    return adjustment.Store();
  }
  CTraverseAdjustment adjustment;
  bool previewed = false;
};

// The closing shot finds C3 0.03 m east and 0.04 m south of its coordinates. Closed on C3's coordinates, the traverse
// misses by those 0.05 m, however exactly C3's coordinates close on themselves.
TEST(TraverseAdjustment, ClosesOnAKnownPointWhereItsCheckShotFoundIt) {
  StationJob job;
  CPolyRecord traverse = TraverseOntoC3(job, kKnownC3.Add({0.03, -0.04, 0}));
  EXPECT_THAT(FindClosingShot(job, traverse), testing::Optional(IsAt(kKnownC3.Add({0.03, -0.04, 0}))));

  ClosedOnCoordinates closed(job, traverse, kKnownC3);
  ASSERT_TRUE(closed.previewed);
  EXPECT_TRUE(closed.adjustment.EndKeepsItsPosition());
  const CLocation t2Before = job.Point("T2").GetGridLocation();
  ASSERT_TRUE(closed.Store());

  // T2 takes back its share of the miss; C3 stays where it was keyed.
  const double share = ShareAtT2();
  EXPECT_THAT(job.Point("T2").GetGridLocation(), IsAt(t2Before.Add({-0.03 * share, 0.04 * share, 0})));
  EXPECT_THAT(job.Point("C3").GetGridLocation(), IsAt(kKnownC3));
}

// The same traverse, its check shot on C3, closed on coordinates that the surveyor typed 0.10 m east of C3's own: the
// traverse closes on them, and C3 is stored there, as the closing coordinates say, where it stayed at its own and the
// traverse ended on a point it was not adjusted to. Typed to the half millimetre of its own, C3 keeps its coordinates.
TEST(TraverseAdjustment, ClosesOnKnownCoordinatesTypedOtherThanThePointsOwnAndStoresItThere) {
  for (const auto& [typed, stays] :
       {std::pair{kKnownC3.Add({0.0004, 0, 0}), true}, std::pair{kKnownC3.Add({0.10, 0, 0}), false}}) {
    StationJob job;
    CPolyRecord traverse = TraverseOntoC3(job, kKnownC3);
    ClosedOnCoordinates closed(job, traverse, typed);
    ASSERT_TRUE(closed.previewed);
    EXPECT_EQ(closed.adjustment.EndKeepsItsPosition(), stays);
    const CLocation t2Before = job.Point("T2").GetGridLocation();
    ASSERT_TRUE(closed.Store());

    const double miss = typed.x - kKnownC3.x;
    EXPECT_THAT(job.Point("T2").GetGridLocation(), IsAt(t2Before.Add({miss * ShareAtT2(), 0, 0}))) << miss;
    EXPECT_THAT(job.Point("C3").GetGridLocation(), IsAt(stays ? kKnownC3 : typed)) << miss;
  }
}

// The closing shot finds C3 0.03 m east and 0.04 m south of its coordinates, and the closing coordinates are typed
// 0.10 m east of them: C3 moves from where the job holds it to where they say, and the report says so, where it
// showed C3 moving from where the shot found it, by 0.07 m east and 0.04 m north.
TEST(TraverseAdjustment, TheReportMovesTheEndFromItsOwnCoordinatesToTheTypedOnes) {
  StationJob job;
  CPolyRecord traverse = TraverseOntoC3(job, kKnownC3.Add({0.03, -0.04, 0}));
  ResultLines lines(job.GetCurrentSetup().GetGroundValues());
  CTraverseAdjustment adjustment(job);
  adjustment.m_report = [&lines](const CTraverseAdjustment& run) { return WriteTraverseReport(run, lines); };
  adjustment.m_traverse = &traverse;
  adjustment.m_adjustByCompass = true;
  adjustment.m_closeOnKnownLocation = true;
  const CLocation typed = kKnownC3.Add({0.10, 0, 0});
  adjustment.m_knownClosingLocation = typed;
  ASSERT_TRUE(adjustment.Preview());
  ASSERT_FALSE(adjustment.EndKeepsItsPosition());

  // C3 is the last point of the report: before, after and moved by, each as north, east and elevation, then the move.
  const CResultsCache& report = lines.GetCache();
  const auto last =
      std::find_if(report.rbegin(), report.rend(), [](const auto& line) { return line.label == "Before"; });
  ASSERT_NE(last, report.rend());
  const auto before = std::prev(last.base());
  ASSERT_GE(std::distance(before, report.end()), 13);
  // As the report shows it, with the thousands parted.
  const auto shown = [&](int line) { return QString(before[line].value).remove(u',').toDouble(); };
  struct Shown {
    const char* what;
    int line;
    double value;
  };
  const Shown expected[] = {{"north before", 1, kKnownC3.y}, {"east before", 2, kKnownC3.x},
                            {"north after", 5, typed.y},     {"east after", 6, typed.x},
                            {"north moved", 9, 0},           {"east moved", 10, 0.10},
                            {"distance moved", 12, 0.10}};
  for (const auto& [what, line, value] : expected) EXPECT_NEAR(shown(line), value, 1e-3) << what;
}

// From the wizard, as the surveyor closes on known coordinates by typing them. C3 was placed to the tenth of a
// millimetre, and is typed as the screens show it, to the millimetre in each of north and east: those are its own
// coordinates, and it keeps them, where read as a distance of 0.57 mm they were taken for others and C3 was moved
// to them. Typed 0.10 m east of its own, they say where C3 is, and it is stored there; P9, measured from a setup on
// C3, moves with it, and the report says so, where it counted nothing resting on C3. The closing shot found C3 5 cm
// high: elevations are not adjusted, so C3 keeps its own, where it took the shot's.
TEST(TraverseAdjustment, ClosesFromTheWizardOnKnownCoordinatesTypedAsShownOrOtherwise) {
  constexpr ControlId kCloseOnKnown{1565};
  constexpr ControlId kKnownLocation{692};
  constexpr CLocation kPlacedC3{5200.0004, 5150.0004, 100};
  for (const auto& [typed, stays] :
       {std::pair{CLocation{5200, 5150, 100}, true}, std::pair{CLocation{5200.1, 5150, 100}, false}}) {
    StationJob job;
    std::ignore = TraverseOntoC3(job, kPlacedC3.Add({0, 0, 0.05}), kPlacedC3);
    job.Occupy("C3", "T2");
    job.Shoot("P9", {5250, 5150, 100});
    job.GetCurrentSetup().ClearStationSetup();
    CommandTable commands;
    RegisterRoutineCommands(commands);
    test::Surveyor surveyor;
    surveyor.Expect(kAdjustmentStart, [&] {
      TypeTraverse(surveyor, "K1,T1,T2,C3");
      surveyor.Check(kAdjustByCompass);
      NextMovingStations(surveyor);
      surveyor.Click(kCloseOnKnown);
      surveyor.Type({kKnownLocation, CCompoundLocationControl::kNorthing}, QString::number(typed.y, 'f', 3));
      surveyor.Type({kKnownLocation, CCompoundLocationControl::kEasting}, QString::number(typed.x, 'f', 3));
      surveyor.Type({kKnownLocation, CCompoundLocationControl::kElevation}, QString::number(typed.z, 'f', 3));
      surveyor.Next();
      const QStringList report = surveyor.Entries(kReport);
      EXPECT_EQ(report.contains("Points that rest on Traverse station C3 and will move with it: 1"), !stays);
      surveyor.ExpectMessage(kStoreNow, DialogResult::Yes);
      surveyor.ExpectMessage(kBackupStored);
      surveyor.Finish();
      surveyor.Finish();
    });
    commands.Run(kAdjustTraverse);
    EXPECT_THAT(job.Point("C3").GetGridLocation(), IsAt(stays ? kPlacedC3 : typed)) << typed.x;
    EXPECT_NEAR(job.Point("P9").GetGridLocation().x, stays ? 5250 : 5250.1, 0.01) << typed.x;
  }
}

// Two traverses leave station B, one by C and G and one by D. A point shot from the second that lies on a backsight
// of the first closes nothing; one shot from C back onto A closes the first, from A; and one shot from G that lies
// within the tolerance of both A and B closes from B, the backsight met first on the way back.
TEST(TraverseDetection, ClosesOnlyOnABacksightOfItsOwnChain) {
  StationJob job;
  job.AddPoint("A", {5000, 5000, 100});
  job.Occupy("A");
  job.Shoot("B", {5100, 5000, 100});
  job.Occupy("B", "A");
  job.Shoot("C", {5200, 5000, 100});
  job.Shoot("D", {5100, 5100, 100});
  job.Occupy("C", "B");
  job.Shoot("G", {5300, 5000, 100});
  job.Shoot("E", {5000.01, 5000, 100});
  job.Occupy("G", "C");
  job.Shoot("P", {5050, 5000.5, 100});
  job.Occupy("D", "B");
  job.Shoot("H", {5200.01, 5000, 100});
  job.GetCurrentSetup().ClearStationSetup();

  const std::vector<CDetectedTraverse> found = DetectTraverses(job);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(NamesOf(found[0]), "A B C E");
  EXPECT_NEAR(found[0].m_precisionRatio, 399.99 / 0.01, 1);

  const std::vector<CDetectedTraverse> wider = DetectTraverses(job, 60);
  ASSERT_EQ(wider.size(), 2u);
  EXPECT_EQ(NamesOf(wider[1]), "B C G P");
}

// Points that may close are looked for around the backsights, where they lie now, and found in no order of the job's:
// here the closing shots are stored out of the order of their names, and one is shot far off and then again onto a
// backsight, and another the other way round.
TEST(TraverseDetection, FindsPointsWhereTheyLieNowAndOrdersTiesByName) {
  StationJob job;
  job.AddPoint("A", {5000, 5000, 100});
  job.Occupy("A");
  job.Shoot("B", {5100, 5000, 100});
  job.Occupy("B", "A");
  job.Shoot("C", {5100, 5100, 100});
  job.Occupy("C", "B");
  for (const char* name : {"12", "11", "10", "9"}) job.Shoot(name, {5000, 5000, 100});
  job.Shoot("Moved", {5000, 5100, 100});
  job.Shoot("Moved", {5000.02, 5000, 100});
  job.Shoot("Away", {5000.01, 5000, 100});
  job.Shoot("Away", {5050, 5100, 100});
  job.GetCurrentSetup().ClearStationSetup();

  const std::vector<CDetectedTraverse> found = DetectTraverses(job);
  QStringList ends;
  for (const CDetectedTraverse& traverse : found) ends.append(traverse.m_polyline->GetLastPoint()->GetName());
  EXPECT_EQ(ends, QStringList({"9", "10", "11", "12", "Moved"}));
  EXPECT_EQ(NamesOf(found.back()), "A B C Moved");
}

// X, shot from D, lies within the tolerance of A, the first backsight of its own chain, and of C, a backsight only of
// the chain that runs on from C to G.
TEST(TraverseDetection, ClosesOnItsOwnChainNearTheBacksightOfAnother) {
  StationJob job;
  job.AddPoint("A", {5000, 5000, 100});
  job.Occupy("A");
  job.Shoot("B", {5100, 5000, 100});
  job.Occupy("B", "A");
  job.Shoot("C", {5001.5, 5000, 100});
  job.Shoot("D", {5100, 5100, 100});
  job.Occupy("C", "B");
  job.Shoot("G", {5050, 5050, 100});
  job.Occupy("G", "C");
  job.Occupy("D", "B");
  job.Shoot("X", {5000.75, 5000, 100});
  job.GetCurrentSetup().ClearStationSetup();

  const std::vector<CDetectedTraverse> found = DetectTraverses(job);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(NamesOf(found[0]), "A B D X");
}

// The setups on B, on C and on A sight each other in a circle once A is taken to have been shot from C, and B from A,
// as only a job's records can say. A walk back along the circle still closes on a backsight that it passes, and one
// that closes on none, from Z, ends.
TEST(TraverseDetection, AWalkAlongSetupsThatSightEachOtherInACircleEnds) {
  StationJob job;
  job.AddPoint("A", {5000, 5000, 100});
  job.Occupy("A");
  job.Shoot("B", {5100, 5000, 100});
  job.Occupy("B", "A");
  job.Shoot("C", {5100, 5100, 100});
  job.Occupy("C", "B");
  const CDbId shotFromC = job.Shoot("FromC", {5200, 5200, 100}).GetHorizontalSourceId();
  job.Occupy("A", "C");
  const CDbId shotFromA = job.Shoot("Y", {5100.5, 5000, 100}).GetHorizontalSourceId();
  job.Shoot("Z", {4900, 4900, 100});
  job.GetCurrentSetup().ClearStationSetup();
  job.Point("A").SetHorizontalSourceId(shotFromC);
  job.Point("B").SetHorizontalSourceId(shotFromA);

  const std::vector<CDetectedTraverse> found = DetectTraverses(job);
  QStringList traverses;
  for (const CDetectedTraverse& traverse : found) traverses.append(NamesOf(traverse));
  // Each station lies on the backsight of the setup that its own was shot from.
  EXPECT_EQ(traverses, QStringList({"A B C A", "B C A B", "C A B C", "B C A Y"}));
}

TEST(TraverseReport, ResidualsDropTheirLeadingZeros) {
  EXPECT_EQ(FormatAngleResidual(DegreesToRadians(5.0 / 3600)), "5.00\"");
  EXPECT_EQ(FormatAngleResidual(0), "0.00\"");
  EXPECT_EQ(FormatAngleResidual(-DegreesToRadians(5.0 / 3600)), "-5.00\"") << "a correction that takes off";
  EXPECT_EQ(FormatAngleResidual(-DegreesToRadians(0.001 / 3600)), "0.00\"") << "too small to carry a sign";
}

}  // namespace
}  // namespace corvane
