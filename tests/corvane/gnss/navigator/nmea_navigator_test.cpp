/*
 * Runs the navigator from its command against the fixture's simulated rover and checks it through
 * its windows. A script is queued first and runs while the navigator is open, so it has to close
 * the navigator itself; what lasts is then read from the job and the profile. The first group
 * covers the target, the map and storing in a job with a projection. The second starts without
 * one: there a measured control point is paired with a new GNSS point, and the calibration is
 * solved again from the pairs.
 */
#include "corvane/gnss/ui/navigator/nmea_navigator.h"

#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/calibration_point_list.h"
#include "corvane/document/job_calibration_pairs.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_level_records.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/frame/command_table.h"
#include "corvane/gnss/ui/gnss_commands.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/map/ui/track_map_ctrl.h"
#include "corvane/settings/globals.h"
#include "corvane/setup/current_setup.h"
#include "corvane/stakeout/gnss/gnss_stake_fixture.h"
#include "framework/system/profile.h"
#include "framework/text/resource_strings.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr DialogId kTargetPrompt{20871};
constexpr DialogId kPointPrompt{2030};
constexpr DialogId kGnssStatus{1941};
constexpr ControlId kStatus{1188};
constexpr ControlId kTabs{489};
constexpr ControlId kTarget{3459};
constexpr ControlId kStore{3460};
constexpr ControlId kTargetLine{3470};
constexpr ControlId kFirstLabel{1102};
constexpr ControlId kSecondLabel{1103};
constexpr ControlId kFirstValue{1104};
constexpr ControlId kSecondValue{1105};
constexpr ControlId kShowDirection{3472};
constexpr ControlId kShowGrid{3469};
constexpr ControlId kPositionValue{3465};
constexpr ControlId kPromptPoint{538};
constexpr ControlId kClearTarget{393};
constexpr ControlId kIndicator{583};
constexpr TextId kUnusablePosition{2737};
constexpr TextId kNoTarget{6100};

// The navigator takes its target from this profile section when it opens, and has written its
// choices back by the time it closes.
const QString kSection = QStringLiteral("NmeaNavigator");
constexpr ControlId kNavigatorCommand{33186};
constexpr DialogId kNavigator{20866};

/// Runs the navigator from its command as its tile does, under the script, which is given the navigator.
void Navigate(::test::Surveyor& surveyor, const std::function<void(CNmeaNavigator&)>& script) {
  CommandTable commands;
  RegisterGnssCommands(commands);
  // The expectation has to stand before the command runs, because the command returns only after
  // the navigator has closed. The cast to a reference throws if another window is in front, so a
  // script never works on the wrong one.
  surveyor.Expect(kNavigator, [&] { script(dynamic_cast<CNmeaNavigator&>(surveyor.Front())); });
  commands.Run(kNavigatorCommand);
}

/// The rover of a GNSS job, with a point 30 m north and 40 m west of where it stands.
class NmeaNavigator : public GnssStaking {
 protected:
  NmeaNavigator() {
    job.AddPoint("T", RoverGrid().Add({-40, 30, 0}));
    GetSettings().m_surveying.promptDesc = false;
    // Both entries are set before each test, as the navigator reads them on opening and a test may
    // leave them changed: the first one ends with ShowDirection at 1.
    std::ignore = WriteProfileString(kSection, "TargetPoint", "T");
    std::ignore = WriteProfileInt(kSection, "ShowDirection", 0);
  }

  void ShowTab(const QString& title) { surveyor.Choose(kTabs, title); }

  // The pages fill in as positions arrive, so a text is polled for instead of being read once.
  bool WaitForText(ControlId control, const QString& text) {
    return ::test::Surveyor::WaitUntil([&] { return surveyor.Text(control) == text; });
  }
};

TEST_F(NmeaNavigator, TheTargetPageGuidesToTheRememberedTargetByOffsetsOrByDirectionAndDistance) {
  Navigate(surveyor, [&](CNmeaNavigator& navigator) {
    EXPECT_EQ(navigator.GetTargetName(), "T");
    ShowTab("Target");
    // The target lies at x -40 and y +30 from the rover. The offsets are shown without a sign, and
    // the label carries the direction: 40 under the westward label, not -40.
    EXPECT_TRUE(WaitForText(kFirstValue, FormatDistance(30)));
    EXPECT_EQ(surveyor.Text(kFirstLabel), GetNorthwardLabel());
    EXPECT_EQ(surveyor.Text(kSecondValue), FormatDistance(40));
    EXPECT_EQ(surveyor.Text(kSecondLabel), GetWestwardLabel());
    surveyor.Picture("nmea_navigator_target");
    surveyor.Click(kShowDirection);
    // With direction and distance shown, the second field holds the distance: the root of 30² +
    // 40² is 50.
    EXPECT_TRUE(WaitForText(kSecondValue, FormatDistance(50)));
    EXPECT_NE(surveyor.Text(kFirstValue), "---");
    ShowTab("Position");
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.Text(kPositionValue) != "---"; }));
    surveyor.Click(kShowGrid);
    // In grid form this field shows the northing, hence y and not x.
    EXPECT_TRUE(WaitForText(kPositionValue, FormatCoordinate(RoverGrid().y)));
    surveyor.Picture("nmea_navigator_position");
    ShowTab("Map");
    // The map page has to fit a small window as well as a large one, with no text cut off in
    // either.
    for (const auto& [size, suffix] : {std::pair{QSize(480, 560), "_small"}, std::pair{QSize(900, 700), ""}}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("nmea_navigator_map") + suffix);
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty()) << suffix;
    }
    ShowTab("Position");
    surveyor.Expect(kGnssStatus, [&] { surveyor.Cancel(); });
    surveyor.Click(kStatus);
    EXPECT_TRUE(navigator.IsUpdating()) << "the navigator reads on once the status is closed";
    surveyor.Cancel();
  });
  EXPECT_EQ(GetProfileString(kSection, "TargetPoint"), "T");
  // The click on the direction button outlives the navigator: the fixture had written 0 and the
  // default is 0, so only a stored choice gives 1.
  EXPECT_EQ(GetProfileInt(kSection, "ShowDirection", 0), 1);
}

TEST_F(NmeaNavigator, TheMapShowsWhereTheRoverStandsInTheGnssMode) {
  Navigate(surveyor, [&](CNmeaNavigator& navigator) {
    ShowTab("Map");
    const CTrackMapCtrl& map = navigator.GetMapPage().GetMap();
    EXPECT_NE(map.GetTrackSource(), TrackSource::None);
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return map.GetPositions().current.HorizontalEquals(RoverGrid()); }))
        << "the map tracks the rover";
    EXPECT_TRUE(map.GetPositionIcon().has_value());
    surveyor.Cancel();
  });
}

TEST_F(NmeaNavigator, ATappedAlignmentOpensTheAlignmentEditorAndATappedPolylineItsPoints) {
  CPolyRecord alignment(PolyKind::Alignment);
  alignment.SetStartLocation({1000, 2000, 50});
  // The segment begins exactly at the alignment's start location, so the line is continuous; it
  // runs 100 m east at a constant height.
  alignment.AppendAlignmentSegment(
      std::make_unique<CLineSegment>(CLocation{1000, 2000, 50}, CLocation{1100, 2000, 50}));
  alignment.SetName("Kerb");
  CPolyRecord polyline(PolyKind::Polyline);
  // Unlike the alignment, which holds its own geometry, the polyline is made from points that are
  // stored in the job.
  ASSERT_TRUE(polyline.AppendPoint(job.AddPoint("P1", {0, 0, 0})));
  ASSERT_TRUE(polyline.AppendPoint(job.AddPoint("P2", {10, 0, 0})));
  Navigate(surveyor, [&](CNmeaNavigator& navigator) {
    // Both taps arrive with the same pick code, so only the kind of the record can decide which
    // editor opens.
    for (const auto& [line, editor] : {std::pair{&alignment, DialogId{2044}}, std::pair{&polyline, DialogId{21890}}}) {
      CMapCtrl::MapNotify tapped{.code = CMapCtrl::PickCode::Line, .record = line};
      surveyor.Expect(editor, [&] { surveyor.Cancel(); });
      // The tap is passed as the address of a local, so it must be dealt with before SendMessage
      // returns. The editor therefore opens and is cancelled within this call.
      navigator.GetMapPage().SendMessage(CMapCtrl::kMsgMapNotify, &tapped);
    }
    surveyor.Cancel();
  });
}

TEST_F(NmeaNavigator, ATargetThatIsNotInTheJobIsClearedAndAClearedTargetIsForgotten) {
  // Replaces the fixture's "T" with a name that no point of the job has.
  std::ignore = WriteProfileString(kSection, "TargetPoint", "Gone");
  Navigate(surveyor, [&](CNmeaNavigator& navigator) {
    EXPECT_TRUE(navigator.GetTargetName().isEmpty());
    ShowTab("Target");
    EXPECT_TRUE(WaitForText(kTargetLine, FormatResourceStringValue(kNoTarget, "Target")));
    surveyor.Expect(kTargetPrompt, [&] {
      surveyor.Type(kPromptPoint, "T");
      surveyor.Ok();
    });
    surveyor.Click(kTarget);
    EXPECT_EQ(navigator.GetTargetName(), "T");
    EXPECT_TRUE(navigator.GetTargetLocation().HasPosition());
    surveyor.Expect(kTargetPrompt, [&] {
      EXPECT_EQ(surveyor.Text(kPromptPoint), "T");
      // Clearing closes the prompt by itself; the script gives no Ok after it.
      surveyor.Click(kClearTarget);
    });
    surveyor.Click(kTarget);
    EXPECT_TRUE(navigator.GetTargetName().isEmpty());
    EXPECT_FALSE(navigator.GetTargetLocation().HasPosition());
    EXPECT_FALSE(surveyor.IsVisible(kIndicator));
    surveyor.Cancel();
  });
  EXPECT_EQ(GetProfileString(kSection, "TargetPoint", "unwritten"), "");
}

TEST_F(NmeaNavigator, StoreKeepsTheRoversPositionAsAGnssPointAndRefusesTheZeroPosition) {
  // No point is called "10" yet, so the prompt proposes that name as it stands and the script only
  // has to accept it.
  GetJobDocument()->NextNames().currentPoint = "10";
  Navigate(surveyor, [&](CNmeaNavigator&) {
    // The navigator stores the position that its updates last read.
    const auto readAgain = [&] {
      const int read = rover->m_positionsRead;
      // Two more reads are awaited, not one: a read already under way when the position was
      // changed may still bring the old one. From a count of 7 the wait ends at 9.
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return rover->m_positionsRead > read + 1; }));
    };
    const LatLngHt standing = rover->m_position;
    rover->m_position = {0, 0, 0};
    readAgain();
    // The zero position is turned down before the point prompt opens, so a message is expected
    // here and no prompt.
    surveyor.ExpectMessage(kUnusablePosition);
    surveyor.Click(kStore);
    rover->m_position = standing;
    readAgain();
    surveyor.Expect(kPointPrompt, [&] { surveyor.Ok(); });
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  const CPointRecord& point = job.Point("10");
  EXPECT_NEAR(point.GetGridLocation().HorizontalDistanceTo(RoverGrid()), 0, 1e-3);
  EXPECT_EQ(GetJobDocument()->NextNames().lastGnssPoint, "10");
}

constexpr DialogId kControlPrompt{20872};
constexpr ControlId kMeasureControl{3462};
constexpr ControlId kControlPairs{695};
constexpr TextId kSolvedAgain{2858};
constexpr TextId kNoGridPosition{6116};
constexpr TextId kUseChanged{6112};
constexpr TextId kIsJobControl{6115};

/// A job without a projection, with a control point and a point that has an elevation only.
class NmeaNavigatorControl : public GnssStaking {
 protected:
  NmeaNavigatorControl() : GnssStaking(false) {
    job.AddPoint("CP1", {5000, 1000, 50});
    job.AddPoint("H", {kUnset, kUnset, 20});
  }

  /// Measures the point through the control prompt, which the script checks first, and expects the message that
  /// follows.
  void MeasureControl(
      const QString& name, TextId message, const std::function<void()>& check = [] {},
      DialogResult answer = DialogResult::Ok) {
    surveyor.Expect(kControlPrompt, [&] {
      check();
      surveyor.Type(kPromptPoint, name);
      // The message is queued before Ok, since Ok is what brings it up. The answer matters where
      // the message is a question; a script that needs two messages from one Ok cannot use this
      // helper.
      surveyor.ExpectMessage(message, answer);
      surveyor.Ok();
    });
    surveyor.Click(kMeasureControl);
  }

  [[nodiscard]] CHvnProjection& Engine() { return job.GetCurrentSetup().GetProjectionEngine(); }
};

TEST_F(NmeaNavigatorControl, ControlPointsMeasuredWithTheNavigatorCalibrateAJobWithoutAProjection) {
  Navigate(surveyor, [&](CNmeaNavigator&) {
    EXPECT_TRUE(surveyor.IsVisible(kMeasureControl));
    MeasureControl("H", kNoGridPosition);
    // A measured point is named after its control point with "_GPS" added, so the absence of that
    // name shows that the refusal stored nothing.
    EXPECT_EQ(job.GetPointDatabase().FindPointByName("H_GPS"), nullptr);
    // A control point of the job's own calibration is measured only when the surveyor agrees.
    job.AddPoint("OC", {4000, 900, 40});
    job.AddPoint("OG", {4000, 900, 40});
    ASSERT_TRUE(JobCalibrationPairs(job).AddCalibrationPair("OC", "OG", false));
    MeasureControl(
        "OC", kIsJobControl, [] {}, DialogResult::No);
    EXPECT_EQ(job.GetPointDatabase().FindPointByName("OC_GPS"), nullptr);

    // The first pair is the origin of the best fit that the job converts through.
    MeasureControl("CP1", kSolvedAgain, [&] { EXPECT_FALSE(surveyor.IsVisible(kControlPairs)); });
    const CPointRecord& first = job.Point("CP1_GPS");
    EXPECT_EQ(first.GetDescription(), "CP1");
    // The new point carries the navigator's mark and not that of the job's own calibration. The
    // pair counts in plan alone: the control point's elevation is not used.
    EXPECT_TRUE(first.IsNavigatorCalibrationPoint());
    EXPECT_FALSE(first.IsCalibrationPoint());
    EXPECT_TRUE(first.HasControlMark8());
    EXPECT_TRUE(job.Point("CP1").IsCalibrationHorizontal());
    EXPECT_FALSE(job.Point("CP1").IsCalibrationVertical());
    ASSERT_TRUE(Engine().HasActiveTransformer());
    const CLocation known = job.Point("CP1").GetGridLocation();
    // With a single pair the fit brings the measured point exactly onto its control point, so what
    // remains is rounding.
    EXPECT_NEAR(first.GetGridLocation().HorizontalDistanceTo(known), 0, 1e-3);

    // Measured again 2 m away, the point's old partner makes way for the new one.
    rover->m_position.longitude += 2 / 6378000.0 / std::cos(rover->m_position.latitude);
    MeasureControl("CP1", kSolvedAgain, [&] {
      // The list of pairs shows only now. At the first measurement it was hidden although the job
      // already had the pair OC and OG, which is not one of the navigator's.
      EXPECT_TRUE(surveyor.IsVisible(kControlPairs));
      surveyor.Picture("nmea_control_prompt");
    });
    // The partner is looked up through the control point, because the new point may or may not
    // take over the name of the deleted one; both outcomes are accepted below.
    const CPointRecord* again = job.GetPointDatabase().FindPointByName(job.Point("CP1").GetCalibrationPartnerText());
    ASSERT_NE(again, nullptr);
    const CPointRecord* old = job.GetPointDatabase().FindPointByName("CP1_GPS");
    EXPECT_TRUE(old == nullptr || old == again) << "the old partner is deleted";
    EXPECT_TRUE(again->IsNavigatorCalibrationPoint());
    // This holds only if the old pair has left the fit: two measurements 2 m apart could not both
    // land on one control point.
    EXPECT_NEAR(again->GetGridLocation().HorizontalDistanceTo(known), 0, 1e-3);
    surveyor.Picture("nmea_navigator_control");
    surveyor.Cancel();
  });
}

TEST_F(NmeaNavigatorControl, AnOldPartnerThatTheJobCannotDeleteIsSaidSoAndStaysPaired) {
  constexpr TextId kPointNotStored{8931};
  Navigate(surveyor, [&](CNmeaNavigator&) {
    MeasureControl("CP1", kSolvedAgain);
    // A copy of the location is taken now, to be compared after the attempt to replace the point.
    const CLocation first = job.Point("CP1_GPS").GetGridLocation();
    // Two metres east as an angle: divided by the earth's radius, then by the cosine of the
    // latitude, because parallels grow shorter away from the equator.
    rover->m_position.longitude += 2 / 6378000.0 / std::cos(rover->m_position.latitude);
    {
      // The disk is full only within these braces, so the failure falls on replacing the partner
      // and not on the checks or on closing the navigator.
      const ::test::FullDisk disk(0);
      MeasureControl("CP1", kPointNotStored);
    }
    // The old pair must survive whole: a control point that had lost its partner without gaining a
    // new one would drop out of the calibration.
    EXPECT_EQ(job.Point("CP1").GetCalibrationPartnerText(), "CP1_GPS");
    EXPECT_TRUE(job.Point("CP1").IsCalibrationHorizontal());
    EXPECT_NEAR(job.Point("CP1_GPS").GetGridLocation().HorizontalDistanceTo(first), 0, 1e-6) << "kept as it was";
    surveyor.Cancel();
  });
}

// A level loop that closes on the partner keeps it: the pair measured again is refused in words.
TEST_F(NmeaNavigatorControl, AnOldPartnerThatALevelLoopClosesOnStaysPaired) {
  constexpr TextId kBenchmarkNotReplaced{9968};
  Navigate(surveyor, [&](CNmeaNavigator&) {
    MeasureControl("CP1", kSolvedAgain);
    // The id is kept because the name alone would not show whether the point had been deleted and
    // another stored as "CP1_GPS".
    const CDbId partner = job.Point("CP1_GPS").GetMetaDataId();
    job.AddPoint("BM1", job.Point("CP1").GetGridLocation().Add({20, 0, 0.5}));
    JobLevelRecords levels(job);
    // The loop is opened on BM1 first, since closing it needs its id; closing on CP1_GPS makes
    // that point a benchmark of the loop.
    const CDbId loop = levels.StoreLevelOpenLoop("Loop1", job.Point("BM1").GetMetaDataId(), {});
    ASSERT_TRUE(levels.StoreLevelCloseLoop(loop, job.Point("CP1_GPS"), {}));

    rover->m_position.longitude += 2 / 6378000.0 / std::cos(rover->m_position.latitude);
    MeasureControl("CP1", kBenchmarkNotReplaced);
    EXPECT_EQ(job.Point("CP1_GPS").GetMetaDataId(), partner);
    EXPECT_EQ(job.Point("CP1").GetCalibrationPartnerText(), "CP1_GPS");
    EXPECT_TRUE(job.Point("CP1").IsCalibrationHorizontal());
    // The loop refers to the partner by id, so it must still find the same record after the
    // refusal.
    EXPECT_TRUE(IsLevelLoopBenchmark(job, partner));
    surveyor.Cancel();
  });
}

// A pair measured 400 km from the others, a position of another place or a wrong point, would stretch the
// calibration over the distance: it is asked about, No by default, while one on the site is taken at once.
TEST_F(NmeaNavigatorControl, APositionFarFromTheNavigatorsPairsIsPairedOnlyWhenTheSurveyorSaysSo) {
  constexpr TextId kFarFromCalibrationForPlan{9741};
  Navigate(surveyor, [&](CNmeaNavigator&) {
    MeasureControl("CP1", kSolvedAgain);
    job.AddPoint("CP2", job.Point("CP1").GetGridLocation().Add({0, 100, 0}));
    // CP2 lies 100 m north of CP1, and this latitude is 100 m north of where CP1 was measured, so
    // a position here agrees with the first pair.
    const double onSite = rover->m_position.latitude + 100 / 6378100.0;
    // 400 km over the earth's radius is about 0.063 rad, some 3.6° of latitude.
    rover->m_position.latitude += 400'000 / 6378100.0;
    MeasureControl(
        "CP2", kFarFromCalibrationForPlan, [] {}, DialogResult::No);
    // The answer No must leave no trace: neither a stored point nor a partner on CP2.
    EXPECT_EQ(job.GetPointDatabase().FindPointByName("CP2_GPS"), nullptr);
    EXPECT_TRUE(job.Point("CP2").GetCalibrationPartnerText().isEmpty());

    // Written out instead of calling MeasureControl, because one Ok brings two messages here: the
    // question, and after Yes the result of the calibration.
    surveyor.Expect(kControlPrompt, [&] {
      surveyor.Type(kPromptPoint, "CP2");
      surveyor.ExpectMessage(kFarFromCalibrationForPlan, DialogResult::Yes);
      surveyor.ExpectMessage(kSolvedAgain);
      surveyor.Ok();
    });
    surveyor.Click(kMeasureControl);
    ASSERT_EQ(job.Point("CP2").GetCalibrationPartnerText(), "CP2_GPS");

    // Measured again on the site, the far pair it replaces does not count against it.
    rover->m_position.latitude = onSite;
    // Only the result is expected. If CP2's far partner were still counted among the pairs, the
    // position on the site would lie 400 km from it and the question would come again.
    MeasureControl("CP2", kSolvedAgain);
    const CPointRecord* partner = job.GetPointDatabase().FindPointByName(job.Point("CP2").GetCalibrationPartnerText());
    ASSERT_NE(partner, nullptr);
    EXPECT_NEAR(partner->GetGridLocation().HorizontalDistanceTo(job.Point("CP2").GetGridLocation()), 0, 1e-3);
    surveyor.Cancel();
  });
}

TEST_F(NmeaNavigatorControl, UntickingANavigatorPairInThePromptSolvesWithoutItAndNotesTheChangeOnce) {
  Navigate(surveyor, [&](CNmeaNavigator&) {
    MeasureControl("CP1", kSolvedAgain);
    job.AddPoint("CP2", job.Point("CP1").GetGridLocation().Add({0, 100, 0}));
    // The rover moves as far north as CP2 lies from CP1, so the second pair agrees with the first
    // and no question about distance comes up.
    rover->m_position.latitude += 100 / 6378100.0;
    MeasureControl("CP2", kSolvedAgain);
    ASSERT_TRUE(job.Point("CP2").IsCalibrationHorizontal());

    // No point name is typed in this prompt, so its Ok applies the change in the list and measures
    // nothing.
    surveyor.Expect(kControlPrompt, [&] {
      auto* list = dynamic_cast<CLocalizationListCtrl*>(surveyor.Find(kControlPairs));
      ASSERT_NE(list, nullptr);
      ASSERT_EQ(list->GetItemCount(), 2);
      EXPECT_EQ(list->GetColumnHeading(0), "Point name");
      EXPECT_EQ(list->GetColumnHeading(1), "Use");
      // The reference pair comes first.
      list->SelectItem(1);
      list->setFocus();
      // The key acts on the selected row and goes to whatever has the focus, so the list is given
      // both first. Row 1 is CP2, as the reference pair CP1 holds row 0, and H switches off its
      // horizontal use.
      surveyor.Press(Qt::Key_H);
      surveyor.ExpectMessage(kSolvedAgain);
      surveyor.Ok();
    });
    surveyor.Click(kMeasureControl);
    surveyor.Cancel();
  });
  EXPECT_TRUE(job.Point("CP1").IsCalibrationHorizontal());
  EXPECT_FALSE(job.Point("CP2").IsCalibrationHorizontal());
  // One note stands for the one change: measuring the two pairs has not written it, and solving
  // again has not repeated it.
  EXPECT_EQ(job.Notes().count(LoadResourceString(kUseChanged)), 1);
}

}  // namespace
}  // namespace corvane
