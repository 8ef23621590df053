#include <cmath>
#include <numbers>
#include <optional>

#include "corvane/controls/rows/compound_control.h"
#include "corvane/controls/rows/curve_rows.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/curves/curve_figures.h"
#include "corvane/curves/ui/curve_commands.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/stakeout/ui/pages/curve_offset_setup.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/run_memory.h"
#include "jobfile/records/stakeout_records.h"
#include "platform/ui/theme.h"
#include "stake_wizard_fixture.h"
#include "support/program/arc_direction_row.h"

namespace corvane {
namespace {

constexpr ControlId kPcPoint{631};
constexpr ControlId kArc1{484};
constexpr ControlId kArc2{645};
constexpr ControlId kDirection{523};
constexpr ControlId kStartStation{555};
constexpr ControlId kStation{511};
constexpr ControlId kOffset{668};
constexpr ControlId kMeasure{606};
constexpr ControlId kStore{478};
constexpr ControlId kInOut{611};
constexpr ControlId kInOutCaption{901};
constexpr ControlId kLeftRight{906};
constexpr ControlId kCutFill{909};
constexpr ControlId kCutFillCaption{896};
constexpr ControlId kCurveStaking{32861};
constexpr DialogId kSetupPage{1990};
constexpr DialogId kStationPage{1984};
constexpr TextId kNoCurve{2201};

/// A curve of radius 100 that turns left through 90 degrees from due north at the PC, 1050, 1000, so that its
/// centre is at 950, 1000 and it ends at 950, 1100.
class CurveStaking : public StakeWizardTest {
 protected:
  CurveStaking() {
    job.AddPoint("PC", {1050, 1000, 10});
    GetCurveStakeHandover() = {};
  }

  CStakeCurveAndOffsetWizard& Wizard() const { return dynamic_cast<CStakeCurveAndOffsetWizard&>(surveyor.Front()); }

  void GiveCurve(const QString& centralAngle) {
    surveyor.Type({kPcPoint, kRowEdit}, "PC");
    surveyor.Type({kDirection, kRowEdit}, "0");
    surveyor.Type({kArc1, kRowEdit}, "100");
    surveyor.Type({kArc2, kRowEdit}, centralAngle);
    surveyor.Type({kStartStation, kRowEdit}, "1000");
    surveyor.Picture("stake_curve_setup");
    surveyor.Next();
  }

  /// Steps the direction row on to the chord's azimuth.
  void ShowChordAzimuth() {
    for (int click = 0; click < 6 && !surveyor.Text({kDirection, kRowOptionButton}).contains("Chord"); ++click)
      surveyor.Click({kDirection, kRowOptionButton});
    ASSERT_TRUE(surveyor.Text({kDirection, kRowOptionButton}).contains("Chord azimuth"))
        << surveyor.Text({kDirection, kRowOptionButton}).toStdString();
  }

  /// From the set-up page, with the curve from station 1000: on to the station that far along it, at that offset.
  void StakeAlongFromStation1000(double along, const QString& offset) {
    surveyor.Type({kStartStation, kRowEdit}, "1000");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    surveyor.Type({kStation, kRowEdit}, QString::number(1000 + along, 'f', 6));
    surveyor.Type({kOffset, kRowEdit}, offset);
    surveyor.Next();
  }

  /// From the set-up page, with the curve above from station 1000: the centre line halfway round lies 100 from the
  /// centre, 950, 1000, at 45 degrees.
  void ExpectHalfwayRoundOnTheQuarterCircle() {
    StakeAlongFromStation1000(25 * std::numbers::pi, "0");
    const double out = 100 / std::numbers::sqrt2;
    EXPECT_THAT(Wizard().m_designLocation, IsAt(CLocation{950 + out, 1000 + out, 10}, 1e-4));
  }
};

TEST_F(CurveStaking, AStationAndOffsetOnTheCurveIsGuidedToAndStored) {
  // Halfway along the arc, 45 degrees round from the PC, and 10 to the right, which is outwards: 110 from the centre.
  const double along = 25 * std::numbers::pi;
  const double out = 110 / std::numbers::sqrt2;
  const CLocation design{950 + out, 1000 + out, 10};
  StakeFromTheMenu(kCurveStaking, kSetupPage, [&] {
    GiveCurve("90");
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), "10+00.000") << "the PC";
    surveyor.Type({kStation, kRowEdit}, QString::number(1000 + along, 'f', 6));
    surveyor.Type({kOffset, kRowEdit}, "10");
    surveyor.Next();
    EXPECT_THAT(Wizard().m_designLocation, IsAt(design, 1e-4));
    surveyor.Next();
    // The rod 0.3 short of the design on the line from the station, and 0.1 too high.
    const CLocation station{1000, 1000, 10};
    const double toDesign = station.HorizontalDistanceTo(design);
    const CLocation rod =
        station.PointAtDirectionDistance(station.InverseTo(design).direction, toDesign - 0.3).WithElevation(10.1);
    KeyInShotTo(rod);
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kInOutCaption), "Out");
    EXPECT_EQ(surveyor.Text(kInOut), "0.300 m");
    EXPECT_EQ(surveyor.Text(kLeftRight), "0.000 m");
    EXPECT_EQ(surveyor.Text(kCutFillCaption), "Cut");
    EXPECT_EQ(surveyor.Text(kCutFill), "0.100 m");
    surveyor.Picture("stake_curve_gun");
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>();
  ASSERT_EQ(stakes.size(), 1u);
  EXPECT_NEAR(stakes[0]->m_DesignOffset, 10, 1e-9);
  EXPECT_NEAR(stakes[0]->m_DesignStation, 1000 + along, 1e-6);
}

// In a job in feet the station step starts at a round number of feet, and the stake page names the unit of the
// offset it stakes.
TEST_F(CurveStaking, InAJobInFeetTheStepIsInFeetAndTheOffsetNamesItsUnit) {
  constexpr ControlId kStationStep{520};
  constexpr ControlId kOffsetText{1009};
  constexpr ControlId kVerticalText{992};
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
  StakeMemoryOfTheRun().stationStepping = {};
  StakeFromTheMenu(kCurveStaking, kSetupPage, [&] {
    GiveCurve("90");
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    EXPECT_EQ(surveyor.Text(kStationStep), "50.000 usft");
    surveyor.Type({kOffset, kRowEdit}, "10");
    surveyor.Next();
    EXPECT_EQ(surveyor.Text(kOffsetText), "10.000 usft right");
    EXPECT_EQ(surveyor.Text(kVerticalText), "---") << "level";
    for (const QSize size : {kUsualWindow, kSmallestWindow}) {
      surveyor.Resize(size);
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty()) << size.width();
    }
    surveyor.Cancel();
  });
}

TEST_F(CurveStaking, ThePcMayBePickedOnTheMapFromALine) {
  constexpr DialogId kPicker{1861};
  constexpr ControlId kPickerMap{469};
  constexpr ControlId kSnappingTool{33098};
  StakeFromTheMenu(kCurveStaking, kSetupPage, [&] {
    surveyor.Expect(kPicker, [&] {
      EXPECT_NE(surveyor.Find({kPickerMap, kSnappingTool}), nullptr);
      surveyor.Cancel();
    });
    surveyor.Click({kPcPoint, kRowMapButton});
    surveyor.Cancel();
  });
}

TEST_F(CurveStaking, APartOfZeroMakesNoCurve) {
  StakeFromTheMenu(kCurveStaking, kSetupPage, [&] {
    surveyor.ExpectMessage(kNoCurve);
    GiveCurve("0");
    EXPECT_FALSE(surveyor.IsOpen(kStationPage));
    surveyor.Cancel();
  });
}

TEST_F(CurveStaking, FromTheTileTheCurvesPartsAreScaledFromGroundToGridAtItsPc) {
  constexpr ControlId kRowMenu{473};
  constexpr ControlId kGroundToGrid{32893};
  // A PC a kilometre up: a ground radius there is reduced to sea level by R / (R + 1000).
  constexpr double kRadius = 6372000.0;
  job.AddPoint("HIGH", {1050, 1000, 1000});
  job.GetCurrentSetup().GetProjectionEngine().SetScaleMode(static_cast<int>(ScaleMode::FixedWithElevation), 1.0,
                                                           {0, 0, 0});
  StakeFromTheMenu(kCurveStaking, kSetupPage, [&] {
    surveyor.Type({kPcPoint, kRowEdit}, "HIGH");
    surveyor.Type({kArc1, kRowEdit}, "100");
    surveyor.ExpectMenu(kGroundToGrid);
    surveyor.Click({kArc1, kRowMenu});
    EXPECT_EQ(surveyor.Text({kArc1, kRowEdit}), QString::number(100 * kRadius / (kRadius + 1000), 'f', 3) + " m");
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The chord of the same curve runs north-west from the PC: given as the chord's azimuth it makes the same arc.
TEST_F(CurveStaking, AChordDirectionMakesTheArcOfItsTangent) {
  StakeFromTheMenu(kCurveStaking, kSetupPage, [&] {
    ShowChordAzimuth();
    surveyor.Type({kPcPoint, kRowEdit}, "PC");
    surveyor.Type({kDirection, kRowEdit}, "315");
    surveyor.Type({kArc1, kRowEdit}, "100");
    surveyor.Type({kArc2, kRowEdit}, "90");
    ExpectHalfwayRoundOnTheQuarterCircle();
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The radius point routine's Stake hands its solved curve on: the set-up page opens on its PC, radius, central
// angle, turn and tangent, and stakes that arc. A clockwise quarter circle of radius 100 from A, 1050, 1000, due
// north, to B, 1150, 1100: its centre is at 1150, 1000, and halfway round, 10 to the right (towards the centre), the
// design lies 90 from the centre at 45 degrees.
TEST_F(CurveStaking, TheCurveOfASolutionScreensStakeIsStakedAsSolved) {
  constexpr DialogId kSolutionDialog{1898};
  constexpr ControlId kRadiusPointCommand{32805};
  constexpr ControlId kPt{686};
  constexpr ControlId kTurn{633};
  constexpr ControlId kPart{595};
  constexpr ControlId kSolve{475};
  constexpr ControlId kStake{3890};
  constexpr ControlId kTabs{597};
  RegisterCurveCommands(commands);
  job.AddPoint("A", {1050, 1000, 10});
  job.AddPoint("B", {1150, 1100, 10});
  const double inward = 90 / std::numbers::sqrt2;
  const CLocation design{1150 - inward, 1000 + inward, 10};
  std::optional<CLocation> staked;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type({kPcPoint, kRowEdit}, "A");
    surveyor.Type({kPt, kRowEdit}, "B");
    surveyor.Click({kTurn, ChoiceRow::kSecondChoice});
    surveyor.Type({kPart, kRowEdit}, "100");
    surveyor.Click(kSolve);
    surveyor.Expect(kSetupPage, [&] {
      EXPECT_EQ(surveyor.Text({kPcPoint, kRowEdit}), "A");
      EXPECT_EQ(surveyor.Text({kArc1, kRowEdit}), "100.000 m");
      EXPECT_TRUE(surveyor.IsChecked({kTurn, ChoiceRow::kSecondChoice})) << "turning right";
      StakeAlongFromStation1000(25 * std::numbers::pi, "10");
      staked = Wizard().m_designLocation;
      surveyor.Cancel();
    });
    surveyor.Choose(kTabs, "Input");
    surveyor.Click(kStake);
    surveyor.Cancel();
  });
  commands.Run(kRadiusPointCommand);
  ASSERT_TRUE(staked);
  EXPECT_THAT(*staked, IsAt(design, 1e-4));
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// A curve handed on from a solution screen, shown as its chord: the quarter circle above turns left from due north,
// so its chord runs 45 degrees left of the tangent, at 315 degrees, and staking from that chord is staking the same
// arc.
TEST_F(CurveStaking, AHandedCurveShownAsItsChordKeepsItsArc) {
  CurveSolver curve;
  curve.SetRadius(100);
  curve.SetDelta(std::numbers::pi / 2);
  ASSERT_TRUE(curve.Solve());
  CurveStakeHandover& handover = GetCurveStakeHandover();
  handover.TakeCurve(curve, CurveStakeHandover::kBackTangent | CurveStakeHandover::kTurn | CurveStakeHandover::kPcName);
  handover.backTangent = std::numbers::pi / 2;
  handover.turnsRight = false;
  handover.pcName = "PC";
  StakeFromTheMenu(kCurveStaking, kSetupPage, [&] {
    ShowChordAzimuth();
    EXPECT_EQ(surveyor.Text({kDirection, kRowEdit}), "315°00'00\"");
    ExpectHalfwayRoundOnTheQuarterCircle();
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The direction row offers the tangent and the chord of the curve keyed, whichever is typed, and last: the quarter
// circle from due north has its chord 45 degrees towards its turn. Staked after switching between them, it is the
// same curve: halfway round lies 100 from its centre, 50 along the radius from the PC either side, at 45 degrees.
TEST_F(CurveStaking, TheDirectionShowsAsTheTangentOrTheChordOfTheCurveKeyed) {
  using test::KeyedAs;
  constexpr ControlId kTurn{633};
  const struct {
    const char* kind;
    bool left;
    KeyedAs keyed;
    const char* typed;
    test::TangentAndChord shown;
  } cases[] = {
      {"left, tangent typed", true, KeyedAs::Tangent, "0", {"0°00'00\"", "315°00'00\""}},
      {"right, tangent typed", false, KeyedAs::Tangent, "0", {"0°00'00\"", "45°00'00\""}},
      {"left, chord typed", true, KeyedAs::Chord, "315", {"0°00'00\"", "315°00'00\""}},
      {"right, chord typed", false, KeyedAs::Chord, "45", {"0°00'00\"", "45°00'00\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    StakeFromTheMenu(kCurveStaking, kSetupPage, [&] {
      surveyor.Type({kPcPoint, kRowEdit}, "PC");
      surveyor.Type({kArc1, kRowEdit}, "100");
      surveyor.Type({kArc2, kRowEdit}, "90");
      surveyor.Click({kTurn, c.left ? ChoiceRow::kFirstChoice : ChoiceRow::kSecondChoice});
      test::KeyAndSwitchArcDirection(surveyor, kDirection, c.keyed, c.typed, c.shown, "Tangent azimuth");
      StakeAlongFromStation1000(25 * std::numbers::pi, "0");
      const double centreEast = c.left ? 950 : 1150;
      const double out = 100 / std::numbers::sqrt2;
      EXPECT_THAT(Wizard().m_designLocation, IsAt(CLocation{centreEast + (c.left ? out : -out), 1000 + out, 10}, 1e-4));
      surveyor.Cancel();
    });
  }
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The curve solution's and the curve layout's Stake hand on the curve without a tangent or a PC, turning left as
// both pages draw it, whatever its central angle; the row's chord is that curve's, though the PC is still to be keyed.
// Radius 100 from the tangent due east that the page opens with, so the centre lies 100 north of the PC, at 1050,
// 1100: through 60 degrees the chord lies 30 degrees left of the tangent, N60E, and halfway round the PC has turned 30
// degrees about the centre, to 1100, 1013.397; through 240 degrees the chord is N30W, and 120 degrees round lies at
// 1136.603, 1150.
TEST_F(CurveStaking, ACurveHandedOnWithoutItsTangentIsStakedAsBothPagesDrawIt) {
  constexpr DialogId kSolutionDialog{1898};
  constexpr ControlId kCurveSolutionCommand{32801};
  constexpr ControlId kCurveLayoutCommand{32779};
  constexpr ControlId kFirstPart{533};
  constexpr ControlId kSecondPart{535};
  constexpr ControlId kTurn{633};
  constexpr ControlId kSolve{475};
  constexpr ControlId kStake{3890};
  constexpr ControlId kTabs{597};
  RegisterCurveCommands(commands);
  const struct {
    const char* page;
    ControlId command;
    const char* delta;
    const char* chord;
    double round;
  } cases[] = {{"solution", kCurveSolutionCommand, "60", "N60°00'00\"E", std::numbers::pi / 6},
               {"solution", kCurveSolutionCommand, "240", "N30°00'00\"W", 2 * std::numbers::pi / 3},
               {"layout", kCurveLayoutCommand, "60", "N60°00'00\"E", std::numbers::pi / 6},
               {"layout", kCurveLayoutCommand, "240", "N30°00'00\"W", 2 * std::numbers::pi / 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.page << " " << c.delta);
    // Each page opens as in a fresh run, not on the rows that the case before left.
    framework::ForgetRunMemory();
    std::optional<CLocation> staked;
    surveyor.Expect(kSolutionDialog, [&] {
      surveyor.Type({kFirstPart, kRowEdit}, "100");
      surveyor.Type({kSecondPart, kRowEdit}, c.delta);
      surveyor.Click(kSolve);
      surveyor.Expect(kSetupPage, [&] {
        EXPECT_TRUE(surveyor.IsChecked({kTurn, ChoiceRow::kFirstChoice})) << "turning left";
        EXPECT_EQ(surveyor.Text({kDirection, kRowEdit}), "90°00'00\"");
        // Back from the tangent's azimuth is the chord's bearing.
        surveyor.Click({kDirection, kRowEdit});
        surveyor.Press(Qt::Key_Left, Qt::ControlModifier);
        ASSERT_EQ(surveyor.Text({kDirection, kRowOptionButton}), "Chord bearing");
        EXPECT_EQ(surveyor.Text({kDirection, kRowEdit}), c.chord);
        surveyor.Type({kPcPoint, kRowEdit}, "PC");
        StakeAlongFromStation1000(100 * c.round, "0");
        staked = Wizard().m_designLocation;
        surveyor.Cancel();
      });
      surveyor.Choose(kTabs, "Input");
      surveyor.Click(kStake);
      surveyor.Cancel();
    });
    commands.Run(c.command);
    ASSERT_TRUE(staked);
    EXPECT_THAT(*staked, IsAt(CLocation{1050 + 100 * std::sin(c.round), 1100 - 100 * std::cos(c.round), 10}, 1e-4));
  }
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The radius row stays in the kind the surveyor left it in, and a curve handed on from a solution screen is shown in
// it: radius 100 is a degree of curve of 1 radian by the arc of 100 m, and of 60 degrees by the chord of 100 m
// (2 asin(50 / 100)). Staked so, it is the quarter circle that was handed on.
TEST_F(CurveStaking, AHandedCurveIsShownInTheKindOfTheRadiusRow) {
  const struct {
    const char* kind;
    const char* shown;
  } cases[] = {{"Degree (arc)", "57°17'45\""}, {"Degree (chord)", "60°00'00\""}, {"Radius", "100.000 m"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    GetCurveStakeHandover() = {};
    StakeFromTheMenu(kCurveStaking, kSetupPage, [&] {
      for (int click = 0; click < 4 && surveyor.Text({kArc1, kRowOptionButton}) != c.kind; ++click)
        surveyor.Click({kArc1, kRowOptionButton});
      ASSERT_EQ(surveyor.Text({kArc1, kRowOptionButton}), c.kind);
      GiveCurve("90");
      ASSERT_TRUE(surveyor.IsOpen(kStationPage)) << "the kind is remembered with the page's rows";
      surveyor.Cancel();
    });
    CurveSolver curve;
    curve.SetRadius(100);
    curve.SetDelta(std::numbers::pi / 2);
    ASSERT_TRUE(curve.Solve());
    CurveStakeHandover& handover = GetCurveStakeHandover();
    handover.TakeCurve(curve,
                       CurveStakeHandover::kBackTangent | CurveStakeHandover::kTurn | CurveStakeHandover::kPcName);
    handover.backTangent = std::numbers::pi / 2;
    handover.turnsRight = false;
    handover.pcName = "PC";
    StakeFromTheMenu(kCurveStaking, kSetupPage, [&] {
      EXPECT_EQ(surveyor.Text({kArc1, kRowOptionButton}), c.kind);
      EXPECT_EQ(surveyor.Text({kArc1, kRowEdit}), c.shown);
      ExpectHalfwayRoundOnTheQuarterCircle();
      surveyor.Cancel();
    });
  }
}

}  // namespace
}  // namespace corvane
