#include <QLabel>

#include "corvane/cogo/ui/cogo_commands.h"
#include "corvane/controls/lines/line_rows.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/controls/rows/point_or_direction_row.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_polylines.h"
#include "corvane/format/angle_format.h"
#include "corvane/frame/command_table.h"
#include "corvane/frame/dialogs/where_is_next_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/remembered_line.h"
#include "corvane/map/stake_handover.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/setup/current_setup.h"
#include "corvane/stakeout/ui/polyline/stake_to_polyline_gun.h"
#include "corvane/stakeout/ui/polyline/stake_to_polyline_wizard.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/ui/dialog.h"
#include "instruments/messages.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/stakeout_records.h"
#include "platform/ui/theme.h"
#include "stake_wizard_fixture.h"

namespace corvane {
namespace {

constexpr ControlId kStakeToPolyline{32817};
constexpr DialogId kSetupPage = CStakeToPolylineSetup::kPageId;
constexpr ControlId kStartPoint{983};
constexpr ControlId kSecondPoint{348};
constexpr ControlId kStartStation{555};
constexpr ControlId kMeasure{606};
constexpr ControlId kStore{478};
constexpr ControlId kTabs{489};
constexpr ControlId kInOutCaption{901};
constexpr ControlId kInOut{611};
constexpr ControlId kSide{906};
constexpr ControlId kStation{511};
constexpr ControlId kOffset{668};
constexpr ControlId kCutFillCaption{902};
constexpr ControlId kCutFill{612};

CStakeToPolylineGunWizard& Wizard(const test::Surveyor& surveyor) {
  return dynamic_cast<CStakeToPolylineGunWizard&>(surveyor.Front());
}

/// A line from A at 1000, 1040, 10 due east to B at 1040, 1040, 12, from station 100.
class StakeToPolyline : public StakeWizardTest {
 protected:
  StakeToPolyline() {
    job.AddPoint("A", {1000, 1040, 10});
    job.AddPoint("B", {1040, 1040, 12});
    StakeMemoryOfTheRun().stakeLine.kind = 1;
  }

  void SetUpStraightLine() {
    surveyor.Type(kStartPoint, "A");
    surveyor.Type(kSecondPoint, "B");
    surveyor.Type(kStartStation, "100");
    surveyor.Picture("stake_to_polyline_setup");
    surveyor.Next();
  }

  QString Result(ControlId id) const { return surveyor.Text({kTabs, id}); }

  /// Runs the wizard from its command under the script, which must close it.
  void StakeToLine(const test::Surveyor::Script& script) { StakeFromTheMenu(kStakeToPolyline, kSetupPage, script); }
};

TEST_F(StakeToPolyline, TheRodsStationOffsetAndCutAreTheLinesAndItsStakeKeepsThem) {
  // The rod 10.3 along and 1.2 left of the line; the line's grade gives 10 + 10.3 / 40 × 2 = 10.515 there, 0.485
  // below the rod. The sight from the station crosses the line 41.231 out, and the rod stands 42.468 out.
  const CLocation rod{1010.3, 1041.2, 11.0};
  const std::size_t notesBefore = job.GetRecordIndex().FindAll<CSurveyFileRecordNote>().size();
  StakeToLine([&] {
    SetUpStraightLine();
    ASSERT_EQ(Wizard(surveyor).GetCurrentPageId(), CStakeToPolylineGun::kPageId);
    KeyInShotTo(rod);
    surveyor.Click(kMeasure);
    EXPECT_EQ(Result(kStation), "1+10.300");
    EXPECT_EQ(Result(kOffset), "1.200 m");
    EXPECT_EQ(Result(kSide), "Left of the line");
    EXPECT_EQ(Result(kCutFillCaption), "Cut:");
    EXPECT_EQ(Result(kCutFill), "0.485 m");
    EXPECT_EQ(Result(kInOutCaption), "In");
    EXPECT_EQ(Result(kInOut), "1.237 m");
    surveyor.Picture("stake_to_polyline");
    surveyor.Click(kStore);
    surveyor.CloseWindow();
  });

  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>();
  ASSERT_EQ(stakes.size(), 1u);
  EXPECT_NEAR(stakes.front()->m_DesignStation, 110.3, 0.001);
  EXPECT_NEAR(stakes.front()->m_DesignOffset, -1.2, 0.001) << "left of the line is negative";
  EXPECT_NEAR(stakes.front()->m_DesignElevation, 10.515, 0.001);
  const auto notes = job.GetRecordIndex().FindAll<CSurveyFileRecordNote>();
  ASSERT_GE(notes.size(), notesBefore + 2);
  EXPECT_EQ(notes[notesBefore]->m_text, "Stake out a line");
  EXPECT_EQ(notes[notesBefore + 1]->m_text, "Line: From A through B");
  EXPECT_EQ(StakeMemoryOfTheRun().stakeLine.startStation, 100) << "remembered for the next run";
}

// A rod on the line, where the sight from the station meets it: offset 0, nothing to move in or out, and the stake
// names its side as on the line. The run's notes go with the first stake only.
TEST_F(StakeToPolyline, ARodOnTheLineIsStoredWithOffsetZeroAndTheNotesGoWithTheFirstStake) {
  const std::size_t notesBefore = job.GetRecordIndex().FindAll<CSurveyFileRecordNote>().size();
  StakeToLine([&] {
    SetUpStraightLine();
    KeyInShotTo({1010, 1040, 10.5});
    surveyor.Click(kMeasure);
    EXPECT_EQ(Result(kSide), "On the line");
    EXPECT_EQ(Result(kOffset), "0.000 m");
    EXPECT_EQ(Result(kInOut), "0.000 m");
    surveyor.Click(kStore);
    surveyor.Click(kStore);
    surveyor.CloseWindow();
  });
  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>();
  ASSERT_EQ(stakes.size(), 2u) << "the same position may be stored again";
  EXPECT_NEAR(stakes.front()->m_DesignStation, 110, 0.001);
  EXPECT_NEAR(stakes.front()->m_DesignOffset, 0, 1e-4) << "as the keyed-in shot puts the rod";
  const CPointRecord* stake = job.GetPointDatabase().FindPointByName(job.m_lastPointName);
  ASSERT_NE(stake, nullptr);
  EXPECT_EQ(stake->GetDescription(), "Staked at station: 1+10.000 on the line, 0.000");
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordNote>().size(), notesBefore + 2);
}

// The next routine starts from the stake just stored: "Where is next point" offers it as the point the surveyor
// stands on, as it does after a stake to a line with a receiver.
TEST_F(StakeToPolyline, WhereIsNextPointStartsFromTheStakeJustStored) {
  constexpr ControlId kWhereIsNextPoint{32870};
  constexpr DialogId kWhereIsNextPointSetup{1994};
  constexpr ControlId kCurrentPoint{604};
  StakeMemoryOfTheRun().lastStakedPointName = "A";
  commands.AddScreen<CWhereIsNextPointWizard>(kWhereIsNextPoint);
  StakeToLine([&] {
    SetUpStraightLine();
    KeyInShotTo({1010.3, 1041.2, 11.0});
    surveyor.Click(kMeasure);
    surveyor.Click(kStore);
    surveyor.CloseWindow();
  });
  const QString stake = job.m_lastPointName;
  ASSERT_NE(job.GetPointDatabase().FindPointByName(stake), nullptr);
  ASSERT_NE(stake, "A");
  surveyor.Expect(kWhereIsNextPointSetup, [&] {
    EXPECT_EQ(surveyor.Text({kCurrentPoint, kRowEdit}), stake);
    surveyor.Cancel();
  });
  commands.Run(kWhereIsNextPoint);
}

// Near the line the arrow runs on past the line point by the near radius, 0.3 m; the view keeps room beyond its tip.
TEST_F(StakeToPolyline, NearTheLineTheGuidanceArrowStaysInSight) {
  constexpr ControlId kMap{578};
  StakeToLine([&] {
    SetUpStraightLine();
    KeyInShotTo({1011.2, 1040.2, 11.0});
    surveyor.Click(kMeasure);
    const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(kMap));
    ASSERT_TRUE(map);
    // The rod 0.2 north of the line: the arrow points south and ends 0.3 beyond the line, at 1039.7.
    const WorldWindow& view = map->GetViewExtents();
    EXPECT_LT(view.south, 1039.7 - 0.05);
    EXPECT_GT(view.north, 1040.2 + 0.05);
    surveyor.Picture("stake_to_polyline_near");
    surveyor.CloseWindow();
  });
}

// The map draws the line in black with its continuations beyond both ends in green, the rod, and a red way to the
// line point whose length and view follow the rod's distance from it: 2 m off, 3 / 1.2 + 2 long with an arrow, the
// line point with 3 m round it in view; 12 m off, the 12 m to it without an arrow, with 1.5 m round both in view.
TEST_F(StakeToPolyline, TheGuidanceMapShowsTheLineTheRodAndTheWayToTheLinePointByItsDistance) {
  constexpr ControlId kMap{578};
  constexpr ColorRef kGreen = 65280;
  constexpr ColorRef kRed = 255;
  struct Case {
    CLocation rod;
    double length;
    bool arrow;
    WorldWindow least;  ///< What the view must hold.
  };
  const Case cases[] = {
      {{1010, 1042, 11}, 4.5, true, {.west = 1007, .east = 1013, .north = 1043, .south = 1037}},
      {{1010, 1052, 11}, 12, false, {.west = 1008.5, .east = 1011.5, .north = 1053.5, .south = 1038.5}},
  };
  StakeToLine([&] {
    SetUpStraightLine();
    const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(kMap));
    ASSERT_TRUE(map);
    for (const Case& each : cases) {
      SCOPED_TRACE(each.length);
      KeyInShotTo(each.rod);
      surveyor.Click(kMeasure);
      const PreviewItems& items = map->GetPreviewItems();
      ASSERT_EQ(items.sets.size(), 1u);
      EXPECT_EQ(items.sets[0]->m_crColour, 0u);
      EXPECT_EQ(items.sets[0]->m_nWidth, 2);
      std::vector<std::pair<CLocation, double>> continuations;
      for (const auto& line : items.infiniteLines) {
        if (line->m_crColour != kGreen) continue;
        EXPECT_FALSE(line->m_bBothWays);
        EXPECT_EQ(line->m_nWidth, 2);
        continuations.emplace_back(line->m_origin, mod2PI(line->m_dDirection));
      }
      ASSERT_EQ(continuations.size(), 2u);
      EXPECT_TRUE(continuations[0].first.HorizontalEquals({1040, 1040})) << "on from B, east";
      EXPECT_NEAR(continuations[0].second, 0, 1e-9);
      EXPECT_TRUE(continuations[1].first.HorizontalEquals({1000, 1040})) << "back from A, west";
      EXPECT_NEAR(continuations[1].second, kPi, 1e-9);
      EXPECT_TRUE(std::ranges::any_of(items.locations, [&](const auto& location) {
        return location->m_location.HorizontalEquals(each.rod);
      })) << "the rod";
      const auto guidance =
          std::ranges::find_if(items.lines, [](const auto& line) { return line->m_crColour == kRed; });
      ASSERT_NE(guidance, items.lines.end());
      const CSegment& way = *(*guidance)->m_pSegment;
      // The rod as the keyed-in shot gives it, to a tenth of a millimetre.
      EXPECT_TRUE(way.GetStartLocation().HorizontalEquals(each.rod));
      EXPECT_NEAR(way.GetStartLocation().HorizontalDistanceTo(way.GetEndLocation()), each.length, 1e-4);
      EXPECT_NEAR(way.GetEndLocation().x, 1010, 1e-4) << "towards the line point, due south";
      EXPECT_EQ((*guidance)->m_nWidth, 1);
      EXPECT_EQ((*guidance)->m_bArrow, each.arrow);
      const WorldWindow& view = map->GetViewExtents();
      EXPECT_LE(view.west, each.least.west);
      EXPECT_GE(view.east, each.least.east);
      EXPECT_GE(view.north, each.least.north);
      EXPECT_LE(view.south, each.least.south);
      const double needed = std::max(each.least.east - each.least.west, each.least.north - each.least.south);
      EXPECT_LE(std::min(view.east - view.west, view.north - view.south), 1.5 * needed) << "the zone, not the line";
    }
    surveyor.CloseWindow();
  });
}

// In a job in feet the header names the unit of the instrument height, and each read-out keeps its unit on the line
// of its value beside the map, at the usual size and on the smallest screen, where the page does not scroll sideways
// to show them: the rod a few feet from the line, and the rod 151 feet from it, 157 feet out along the sight.
TEST_F(StakeToPolyline, InAJobInFeetTheHeaderAndTheReadOutsNameTheirUnitOnOneLine) {
  constexpr ControlId kSetupText{465};
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
  StakeToLine([&] {
    // The instrument stands 1.55 m = 5.085 US survey feet above the mark.
    EXPECT_TRUE(surveyor.Text(kSetupText).startsWith("Stn:1, HI:5.085 usft, BS:"))
        << surveyor.Text(kSetupText).toStdString();
    SetUpStraightLine();
    // 1.2 m left and 0.485 m of cut, as in metres above; then 46 m left, 30 m along from A, the line 11.5 there.
    struct Rod {
      CLocation mark;
      const char* offset;
      const char* cutFill;
    };
    for (const Rod& rod : {Rod{{1010.3, 1041.2, 11.0}, "3.937 usft", "1.591 usft"},
                           Rod{{1030.0, 1086.0, 11.0}, "150.918 usft", "1.640 usft"}}) {
      KeyInShotTo(rod.mark);
      surveyor.Click(kMeasure);
      EXPECT_EQ(Result(kOffset), rod.offset);
      EXPECT_EQ(Result(kCutFill), rod.cutFill);
      EXPECT_TRUE(Result(kInOut).endsWith(" usft")) << Result(kInOut).toStdString();
      for (const QSize size : {kUsualWindow, kSmallestWindow}) {
        surveyor.Resize(size);
        EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty()) << size.width();
        for (const ControlId value : {kOffset, kStation, kCutFill, kInOut}) {
          const auto& label = dynamic_cast<const QLabel&>(surveyor.Find({kTabs, value})->Widget());
          EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), label.contentsRect().width())
              << label.text().toStdString() << " wraps at " << size.width();
        }
        EXPECT_FALSE(ScrollsSideways(surveyor)) << rod.offset << " at " << size.width();
        surveyor.Picture(QString("stake_to_polyline_feet_%1_%2").arg(size.width()).arg(rod.offset));
      }
    }
    surveyor.CloseWindow();
  });
}

TEST_F(StakeToPolyline, ARodOnTheLineBeyondItsEndIsOnTheLineAtAStationPastTheEnd) {
  StakeToLine([&] {
    SetUpStraightLine();
    KeyInShotTo({1050, 1040, 12.5});
    surveyor.Click(kMeasure);
    EXPECT_EQ(Result(kStation), "1+50.000");
    EXPECT_EQ(Result(kOffset), "0.000 m");
    EXPECT_EQ(Result(kSide), "On the line");
    EXPECT_EQ(Result(kCutFill), "0.000 m") << "the grade of the two points carries on past B";
    surveyor.CloseWindow();
  });
}

TEST_F(StakeToPolyline, AStakeThatTheJobCannotTakeIsSaidSoAndCanBeStoredAgain) {
  constexpr TextId kPointNotStored{8931};
  const auto stakes = [&] { return job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>().size(); };
  StakeToLine([&] {
    SetUpStraightLine();
    KeyInShotTo({1010.3, 1041.2, 11.0});
    surveyor.Click(kMeasure);
    {
      const test::FullDisk disk(0);
      surveyor.ExpectMessage(kPointNotStored);
      surveyor.Click(kStore);
    }
    EXPECT_EQ(stakes(), 0u);
    surveyor.Click(kStore);
    EXPECT_EQ(stakes(), 1u) << "the rod stays for another try";
    surveyor.CloseWindow();
  });
}

// A line through the station's own point is only read: staking to it asks nothing of the points it rests on, and
// the setup stays in force for the stake.
TEST_F(StakeToPolyline, ALineThroughTheStationLeavesTheSetupInForce) {
  StakeMemoryOfTheRun().stakeLine.kind = 0;
  auto line = std::make_shared<CPolyRecord>(PolyKind::Polyline);
  ASSERT_EQ(line->BuildFromText(job, "1,B"), PointListResult::Built);
  RememberedLine().ShareData(*line);
  StakeToLine([&] {
    surveyor.Next();
    EXPECT_EQ(Wizard(surveyor).GetCurrentPageId(), CStakeToPolylineGun::kPageId);
    surveyor.CloseWindow();
  });
  EXPECT_TRUE(job.GetCurrentSetup().HasOccupiedPoint()) << "the setup on 1 is still in force";
}

TEST_F(StakeToPolyline, TheLinesPointsMayBePickedOnTheMapFromALine) {
  constexpr DialogId kPicker{1861};
  constexpr ControlId kPickerMap{469};
  constexpr ControlId kSnappingTool{33098};
  StakeToLine([&] {
    for (const ControlId row : {kStartPoint, kSecondPoint}) {
      surveyor.Expect(kPicker, [&] {
        EXPECT_NE(surveyor.Find({kPickerMap, kSnappingTool}), nullptr) << static_cast<int>(row);
        surveyor.Cancel();
      });
      surveyor.Click({row, kRowMapButton});
    }
    surveyor.Cancel();
  });
}

/// The job's polyline of that name, as the job holds it.
const CPolyRecord* JobPolyline(const CCorvaneDoc& job, const QString& name) {
  for (const CRecord* record : job.GetRecordDatabase().Records(RecordKind::Polyline)) {
    if (const auto* polyline = dynamic_cast<const CPolyRecord*>(record); polyline && polyline->GetName() == name)
      return polyline;
  }
  return nullptr;
}

// A start station keyed for a polyline of the job numbers the job's polyline from it, also once the job is opened
// again; the rod 10.3 m along it is at 510.3.
TEST_F(StakeToPolyline, AStartStationKeyedForAJobPolylineNumbersItFromThereInTheReopenedJob) {
  CPolyRecord kerb(PolyKind::Polyline);
  ASSERT_EQ(kerb.BuildFromText(job, "A,B"), PointListResult::Built);
  kerb.SetName("Kerb");
  ASSERT_TRUE(job.Polylines().SavePolyline(kerb));
  const CPolyRecord* filed = JobPolyline(job, "Kerb");
  ASSERT_TRUE(filed);
  StakeMemoryOfTheRun().stakeLine.kind = 0;
  RememberedLine().ShareData(*filed);
  StakeToLine([&] {
    surveyor.Type(kStartStation, "500");
    surveyor.Next();
    ASSERT_EQ(Wizard(surveyor).GetCurrentPageId(), CStakeToPolylineGun::kPageId);
    KeyInShotTo({1010.3, 1041.2, 11.0});
    surveyor.Click(kMeasure);
    EXPECT_EQ(Result(kStation), "5+10.300");
    surveyor.CloseWindow();
  });
  RememberedLine().CreateNewData();
  job.Reopen();
  const CPolyRecord* reopened = JobPolyline(job, "Kerb");
  ASSERT_TRUE(reopened);
  EXPECT_NEAR(reopened->GetStartStation(), 500, 1e-9);
}

// A straight line from A along grid east is 1000 m long and named for its point and direction; it is staked as a
// polyline, so the next run opens on it in the polyline mode.
TEST_F(StakeToPolyline, ALineAlongADirectionIsAThousandMetresLongAndTheNextRunOpensOnIt) {
  constexpr ControlId kLine{1255};
  constexpr ControlId kOffsetLine{32789};
  constexpr DialogId kSolutionDialog{1898};
  StakeToLine([&] {
    surveyor.Type(kStartPoint, "A");
    surveyor.Click({kSecondPoint, kRowOptionButton});
    surveyor.Type({kSecondPoint, PointOrDirectionRow::kDirectionEdit}, FormatAzimuth(0));
    surveyor.Type(kStartStation, "0");
    surveyor.Next();
    ASSERT_EQ(Wizard(surveyor).GetCurrentPageId(), CStakeToPolylineGun::kPageId);
    KeyInShotTo({1010.3, 1041.2, 11.0});
    surveyor.Click(kMeasure);
    EXPECT_EQ(Result(kStation), "0+10.300");
    EXPECT_EQ(Result(kOffset), "1.200 m");
    EXPECT_EQ(Result(kSide), "Left of the line");
    surveyor.CloseWindow();
  });
  const CPolyRecord& last = RememberedLine();
  ASSERT_FALSE(last.IsEmpty());
  EXPECT_NEAR(last.GetLength(), 1000, 1e-9);
  EXPECT_EQ(last.GetName(), "From A along " + FormatAzimuth(0));
  EXPECT_EQ(StakeMemoryOfTheRun().stakeLine.kind, 0);
  // The computations on a line offer it next.
  CommandTable cogo;
  RegisterCogoCommands(cogo);
  surveyor.Expect(kSolutionDialog, [&] {
    const auto* row = dynamic_cast<const CCompoundLineControl*>(surveyor.Find(kLine));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->GetLine().GetName(), "From A along " + FormatAzimuth(0));
    surveyor.Cancel();
  });
  EXPECT_TRUE(cogo.Run(kOffsetLine));
  StakeToLine([&] {
    EXPECT_TRUE(surveyor.IsVisible(kLine));
    EXPECT_FALSE(surveyor.IsVisible(kStartPoint));
    surveyor.CloseWindow();
  });
}

// Two points picked on the map are staked as the line through them from station 0; going back to the setup, the
// page shows that line, and Next stakes it again rather than the line along a direction of the run before.
TEST_F(StakeToPolyline, ALinePickedOnTheMapThroughTwoPointsIsStillStakedAfterBack) {
  StakeLineValues& remembered = StakeMemoryOfTheRun().stakeLine;
  remembered.secondPointGiven = false;
  remembered.direction = kHalfPi;
  remembered.startStation = 100;
  GetStakeHandover().lineStart = "A";
  GetStakeHandover().lineEnd = "B";
  const auto measureAt = [&](const char* station, const char* offset) {
    KeyInShotTo({1010.3, 1041.2, 11.0});
    surveyor.Click(kMeasure);
    EXPECT_EQ(Result(kStation), station);
    EXPECT_EQ(Result(kOffset), offset);
  };
  StakeFromTheMenu(kStakeToPolyline, CStakeToPolylineGun::kPageId, [&] {
    measureAt("0+10.300", "1.200 m");
    surveyor.Back();
    ASSERT_EQ(Wizard(surveyor).GetCurrentPageId(), kSetupPage);
    EXPECT_EQ(surveyor.Text(kStartStation), "0+00.000");
    surveyor.Next();
    ASSERT_EQ(Wizard(surveyor).GetCurrentPageId(), CStakeToPolylineGun::kPageId);
    measureAt("0+10.300", "1.200 m");
    surveyor.CloseWindow();
  });
  EXPECT_TRUE(remembered.secondPointGiven);
  EXPECT_EQ(remembered.secondPointName, "B");
}

// Two points picked on the map are the line that the next run offers, through both of them, though the surveyor
// never went back to the setup: from A through B, not through C of the run before. A rod at 1010.3, 1041.2 is 10.3
// along A to B and 1.2 left of it; along A to C, due north, it would be 1.2 along and 10.3 right.
TEST_F(StakeToPolyline, TheNextRunOffersTheLineThroughTheTwoPointsPickedOnTheMap) {
  job.AddPoint("C", {1000, 1080, 10});
  StakeLineValues& remembered = StakeMemoryOfTheRun().stakeLine;
  remembered.secondPointGiven = true;
  remembered.secondPointName = "C";
  GetStakeHandover().lineStart = "A";
  GetStakeHandover().lineEnd = "B";
  StakeFromTheMenu(kStakeToPolyline, CStakeToPolylineGun::kPageId, [&] { surveyor.CloseWindow(); });
  StakeToLine([&] {
    EXPECT_EQ(surveyor.Text(kStartPoint), "A");
    EXPECT_EQ(surveyor.Text(kSecondPoint), "B");
    surveyor.Next();
    ASSERT_EQ(Wizard(surveyor).GetCurrentPageId(), CStakeToPolylineGun::kPageId);
    KeyInShotTo({1010.3, 1041.2, 11.0});
    surveyor.Click(kMeasure);
    EXPECT_EQ(Result(kStation), "0+10.300");
    EXPECT_EQ(Result(kOffset), "1.200 m");
    EXPECT_EQ(Result(kSide), "Left of the line");
    surveyor.CloseWindow();
  });
}

// A polyline picked on the map keeps its own stations, also when the surveyor goes back to the setup and on: the
// start station of the run before renumbers nothing.
TEST_F(StakeToPolyline, APolylinePickedOnTheMapKeepsItsStationsAfterBack) {
  CPolyRecord kerb(PolyKind::Polyline);
  ASSERT_EQ(kerb.BuildFromText(job, "A,B"), PointListResult::Built);
  kerb.SetName("Kerb");
  ASSERT_TRUE(job.Polylines().SavePolyline(kerb));
  const CPolyRecord* filed = JobPolyline(job, "Kerb");
  ASSERT_TRUE(filed);
  StakeMemoryOfTheRun().stakeLine.startStation = 500;
  GetStakeHandover().polyline = std::make_unique<CPolyRecord>(PolyKind::Polyline);
  GetStakeHandover().polyline->ShareData(*filed);
  StakeFromTheMenu(kStakeToPolyline, CStakeToPolylineGun::kPageId, [&] {
    surveyor.Back();
    ASSERT_EQ(Wizard(surveyor).GetCurrentPageId(), kSetupPage);
    EXPECT_EQ(surveyor.Text(kStartStation), "0+00.000");
    surveyor.Next();
    KeyInShotTo({1010.3, 1041.2, 11.0});
    surveyor.Click(kMeasure);
    EXPECT_EQ(Result(kStation), "0+10.300");
    surveyor.CloseWindow();
  });
  RememberedLine().CreateNewData();
  job.Reopen();
  const CPolyRecord* reopened = JobPolyline(job, "Kerb");
  ASSERT_TRUE(reopened);
  EXPECT_NEAR(reopened->GetStartStation(), 0, 1e-9);
}

class StakeToPolylineRobotic : public testing::Test {
 protected:
  StakeToPolylineRobotic() {
    instrument.SetCaps(InstCaps::RemoteControl);
    job.AddPoint("1", {1000, 1000, 10});
    job.Occupy("1");
    EXPECT_TRUE(job.SelectPoleAsTarget());
    job.AddPoint("A", {1000, 1040, 10});
    job.AddPoint("B", {1040, 1040, 12});
    StakeMemoryOfTheRun().stakeLine.kind = 1;
    GetSettings().m_stake.manualUpdating = false;
  }

  void WalkTo(const CLocation& mark) {
    const CShotData sight = job.Sight(mark);
    instrument.AimAt({sight.m_horizontalAngle, sight.m_zenithAngle, sight.m_slopeDistance});
  }

  /// Runs the command on the line from A to B, from station 100, with the rod 10.3 along and 1.2 left of it; the
  /// script starts on the robotic page once it has solved the rod, and must close the wizard.
  void StakeTheLine(const test::Surveyor::Script& script) {
    WalkTo({1010.3, 1041.2, 11.0});
    CommandTable commands;
    RegisterStakeoutCommands(commands);
    surveyor.Expect(kSetupPage, [&] {
      surveyor.Type(kStartPoint, "A");
      surveyor.Type(kSecondPoint, "B");
      surveyor.Type(kStartStation, "100");
      surveyor.Next();
      ASSERT_EQ(Wizard(surveyor).GetCurrentPageId(), CStakeToPolylineRemote::kPageId);
      ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return surveyor.Text({kTabs, kStation}) == "1+10.300"; }));
      script();
    });
    commands.Run(kStakeToPolyline);
  }

  test::ScriptedInstrument instrument{test::ScriptedInstrument::Kind::Robotic};
  StationJob job;
  test::Surveyor surveyor;
};

TEST_F(StakeToPolylineRobotic, TheTrackedRodIsSolvedAsItWalks) {
  StakeTheLine([&] {
    EXPECT_EQ(surveyor.Text({kTabs, kSide}), "Left of the line");
    WalkTo({1020, 1039, 11});
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return surveyor.Text({kTabs, kStation}) == "1+20.000"; }));
    EXPECT_EQ(surveyor.Text({kTabs, kSide}), "Right of the line");
    EXPECT_EQ(surveyor.Text({kTabs, kOffset}), "1.000 m");
    surveyor.CloseWindow();
  });
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// Store stops the prism's tracking for the store and starts it again: the rod is stored where it stood, and the
// page goes on following it.
TEST_F(StakeToPolylineRobotic, TheTrackedRodIsStoredAndFollowedOn) {
  StakeTheLine([&] {
    surveyor.Click(kStore);
    WalkTo({1020, 1039, 11});
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return surveyor.Text({kTabs, kStation}) == "1+20.000"; }));
    surveyor.CloseWindow();
  });
  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>();
  ASSERT_EQ(stakes.size(), 1u);
  EXPECT_NEAR(stakes.front()->m_DesignStation, 110.3, 0.001);
  EXPECT_NEAR(stakes.front()->m_DesignOffset, -1.2, 0.001);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// A target chosen while the setup page shows, before the tracking page has opened, is the one that a later change on
// the tracking page is counted from: going back to the pole sends an instrument that keeps its own settings them again.
TEST_F(StakeToPolylineRobotic, ATargetChosenOnTheSetupPageCountsForTheTrackingPage) {
  instrument.SetCaps(InstCaps::ExchangesSettings);
  CurrentSetup& setup = job.GetCurrentSetup();
  const TargetTypes pole = setup.GetCurrentTargetType();
  const TargetTypes other = pole == TargetTypes::Prism ? TargetTypes::Reflectorless : TargetTypes::Prism;
  // The program offers each instrument event to the screens that asked for them.
  const auto offerTargetChange = [](TargetTypes type) {
    for (const WindowHandle window : CDialogCE::GetAppWindows()) {
      std::ignore = platform::SendMessage(window, InstrumentAutoMessage(), InstrumentEvent::TargetChanged, type);
    }
  };
  WalkTo({1010.3, 1041.2, 11.0});
  CommandTable commands;
  RegisterStakeoutCommands(commands);
  surveyor.Expect(kSetupPage, [&] {
    ASSERT_TRUE(setup.GetTargetStore().SelectTargetOfType(other));
    offerTargetChange(other);
    surveyor.Type(kStartPoint, "A");
    surveyor.Type(kSecondPoint, "B");
    surveyor.Next();
    ASSERT_EQ(Wizard(surveyor).GetCurrentPageId(), CStakeToPolylineRemote::kPageId);
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] {
      return surveyor.Text({kTabs, kStation}).startsWith("0+10");
    })) << "the page tracks";
    const int before = instrument.Count("SendSettingsToInstrument");
    offerTargetChange(pole);
    EXPECT_EQ(instrument.Count("SendSettingsToInstrument") - before, 1);
    surveyor.CloseWindow();
  });
  commands.Run(kStakeToPolyline);
}

}  // namespace
}  // namespace corvane
