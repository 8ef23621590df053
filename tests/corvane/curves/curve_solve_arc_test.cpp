
#include "corvane/curves/curve_figures.h"
#include "solution_screens.h"
#include "support/program/preview_room.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kSecondPart{535};
constexpr TextId kNoCurve{2201};

using namespace test_curves;

TEST(CurveSolveArc, ListsTheDefaultQuarterCircleAndRefusesPartsThatMakeNoCurve) {
  StationJob job;
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Click(kSolve);
    test::ExpectPreviewsWithRoom(surveyor, kMap);
    const QString lines = ResultText(surveyor);
    EXPECT_TRUE(lines.contains("Length 157.080"));          // the arc, 50 pi
    EXPECT_TRUE(lines.contains("141.421"));                 // the chord, 100 root 2
    EXPECT_TRUE(lines.contains("External 41.421"));         // the external
    EXPECT_TRUE(lines.contains("Middle ordinate 29.289"));  // the middle ordinate
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("curve_solve_arc_%1").arg(size.width()));
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
      surveyor.Choose(kTabs, "Map");
      auto* map = dynamic_cast<CMapCtrl*>(surveyor.Find(kMap));
      ASSERT_TRUE(map);
      EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return map->IsUpToDate(); }));
      surveyor.Picture(QString("curve_solve_arc_map_%1").arg(size.width()));
      surveyor.Choose(kTabs, "Input");
      surveyor.Picture(QString("curve_solve_arc_input_%1").arg(size.width()));
      surveyor.Choose(kTabs, "Report");
    }

    surveyor.Choose(kTabs, "Input");
    // A central angle of more than a turn is refused as it stands, not taken as the quarter circle past the turn.
    surveyor.Type({kSecondPart, kRowEdit}, "450");
    surveyor.ExpectMessage(kNoCurve);
    surveyor.Click(kSolve);
    EXPECT_TRUE(ResultText(surveyor).isEmpty());
    EXPECT_EQ(surveyor.Text({kSecondPart, kRowEdit}), "450");

    surveyor.Type({kSecondPart, kRowEdit}, "0");
    surveyor.ExpectMessage(kNoCurve);
    surveyor.Click(kSolve);
    EXPECT_TRUE(ResultText(surveyor).isEmpty());

    // An arc of 700 on a radius of 100 would go round more than once.
    for (int click = 0; click < 6 && !surveyor.Text({kSecondPart, kRowOptionButton}).contains("Length"); ++click)
      surveyor.Click({kSecondPart, kRowOptionButton});
    ASSERT_TRUE(surveyor.Text({kSecondPart, kRowOptionButton}).contains("Length"));
    surveyor.Type({kSecondPart, kRowEdit}, "700");
    surveyor.ExpectMessage(kNoCurve);
    surveyor.Click(kSolve);
    EXPECT_TRUE(ResultText(surveyor).isEmpty());
    surveyor.Cancel();
  });
  RunCurveCommand(kCurveSolutionCommand);
  const CurveStakeHandover& handover = GetCurveStakeHandover();
  EXPECT_EQ(handover.flags, CurveStakeHandover::kBackTangent | CurveStakeHandover::kTurn);
  EXPECT_FALSE(handover.turnsRight) << "turning left, as drawn";
  EXPECT_NEAR(handover.curve.radius, 100, 1e-9);
  EXPECT_NEAR(handover.curve.tangent, 100, 1e-9);
}

TEST(CurveSolveSpiral, ListsTheSpiralAndHandsItToTheStakeout) {
  constexpr ControlId kLength{481};
  constexpr TextId kSpiralTooSharp{1835};
  StationJob job;
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Click(kSolve);
    const QString lines = ResultText(surveyor);
    EXPECT_TRUE(lines.contains("X 97.529"));
    EXPECT_TRUE(lines.contains("Y 16.371"));
    EXPECT_TRUE(lines.contains("k (along the tangent) 49.586"));
    EXPECT_TRUE(lines.contains("p (shift of the curve) 4.130"));
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("curve_solve_spiral_%1").arg(size.width()));
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
      surveyor.Choose(kTabs, "Map");
      auto* map = dynamic_cast<CMapCtrl*>(surveyor.Find(kMap));
      ASSERT_TRUE(map);
      EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return map->IsUpToDate(); }));
      surveyor.Picture(QString("curve_solve_spiral_map_%1").arg(size.width()));
      surveyor.Choose(kTabs, "Report");
    }
    surveyor.Choose(kTabs, "Input");
    surveyor.Type({kLength, kRowEdit}, "314.16");
    surveyor.ExpectMessage(kSpiralTooSharp);
    surveyor.Click(kSolve);
    EXPECT_TRUE(ResultText(surveyor).isEmpty());
    surveyor.Cancel();
  });
  RunCurveCommand(kSpiralSolutionCommand);
  const CurveStakeHandover& handover = GetCurveStakeHandover();
  EXPECT_EQ(handover.flags, CurveStakeHandover::kSpiral | CurveStakeHandover::kSpiralValues);
  EXPECT_NEAR(handover.spiralLength, 100, 1e-9);

  // The refused spiral's values were a millimetre or more, so the page opens on them again.
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text({kLength, kRowEdit}), "314.160 m");
    surveyor.Cancel();
  });
  RunCurveCommand(kSpiralSolutionCommand);
}

// A curve of three quarters of a turn has its PI behind the radius point and turns as drawn; a half circle has
// no tangent; a refused solve leaves the curve's commands off, and the page opens on the rows that it refused.
TEST(CurveSolveArc, SolvesArcsPastAHalfCircleAndOpensOnTheRowsOfTheLastRun) {
  constexpr ControlId kLayOut{476};
  constexpr ControlId kTraverse{454};
  constexpr ControlId kStake{3890};
  StationJob job;
  test::Surveyor surveyor;
  const auto enabled = [&] {
    return std::array{surveyor.IsEnabled(kLayOut), surveyor.IsEnabled(kTraverse), surveyor.IsEnabled(kStake)};
  };
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(enabled(), (std::array{false, false, false}));
    for (int click = 0; click < 6 && !surveyor.Text({kSecondPart, kRowOptionButton}).contains("Length"); ++click)
      surveyor.Click({kSecondPart, kRowOptionButton});
    // 1.5 pi R: PI at (-141.421, 0), 100 from the PC at (-70.711, -70.711) and from the PT; the arc's middle at
    // (100, 0) lies 241.421 from the PI and 170.711 from the chord. Drawn counter-clockwise, the curve leaves the PC
    // heading grid -45 degrees (azimuth 135), away from the PI behind it, and reaches the PT at azimuth 225.
    surveyor.Type({kSecondPart, kRowEdit}, "471.2389");
    surveyor.Click(kSolve);
    surveyor.Choose(kTabs, "Input");
    QString lines = ResultText(surveyor);
    EXPECT_TRUE(lines.contains("Tangent at the start\nAzimuth 135°00'00\"")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("Tangent at the end\nAzimuth 225°00'00\"")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("Tangent length 100.000")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("External 241.421")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("Middle ordinate 170.711")) << lines.toStdString();
    EXPECT_EQ(enabled(), (std::array{true, true, true}));
    EXPECT_FALSE(GetCurveStakeHandover().turnsRight) << "turning left, as drawn";

    surveyor.Type({kSecondPart, kRowEdit}, "314.1593");
    surveyor.Click(kSolve);
    surveyor.Choose(kTabs, "Input");
    lines = ResultText(surveyor);
    EXPECT_TRUE(lines.contains("Tangent length ---")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("External ---")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("Fillet ---")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("Chord 200.000")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("Tangent at the start\nAzimuth ---")) << lines.toStdString();

    surveyor.Type({kSecondPart, kRowEdit}, "0");
    surveyor.ExpectMessage(TextId{2201});
    surveyor.Click(kSolve);
    EXPECT_TRUE(ResultText(surveyor).isEmpty());
    EXPECT_EQ(enabled(), (std::array{false, false, false}));
    surveyor.Cancel();
  });
  RunCurveCommand(kCurveSolutionCommand);

  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_TRUE(surveyor.Text({kSecondPart, kRowOptionButton}).contains("Length"));
    EXPECT_EQ(surveyor.Text({kSecondPart, kRowEdit}), "0.000 m");
    surveyor.Cancel();
  });
  RunCurveCommand(kCurveSolutionCommand);
}

// The rows of a curve page that opens show the parts of the last curve solved; a refused solve is none.
TEST(CurveSolveArc, ARefusedSolveLeavesTheLastCurveSolvedInTheRowsChoices) {
  StationJob job;
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Click(kSolve);
    surveyor.Choose(kTabs, "Input");
    // Half an arc-second: no curve.
    surveyor.Type({kSecondPart, kRowEdit}, "0.00005");
    surveyor.ExpectMessage(TextId{2201});
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  RunCurveCommand(kCurveSolutionCommand);

  surveyor.Expect(kSolutionDialog, [&] {
    for (int click = 0; click < 6 && !surveyor.Text({kSecondPart, kRowOptionButton}).contains("Length"); ++click)
      surveyor.Click({kSecondPart, kRowOptionButton});
    // 50 pi, the quarter circle's length.
    EXPECT_TRUE(surveyor.Text({kSecondPart, kRowEdit}).startsWith("157.0796"))
        << surveyor.Text({kSecondPart, kRowEdit}).toStdString();
    surveyor.Cancel();
  });
  RunCurveCommand(kCurveSolutionCommand);
}

}  // namespace
}  // namespace corvane
