/*
 * Solves straight grades and parabolic curves through their dialog and compares the result text
 * with figures that can be worked out by hand. The script given to Expect runs when
 * RunCurveCommand opens the dialog, so it is queued first. A script types just the fields it
 * needs, and for the others the expected figures rest on the values the dialog opens with: for the
 * grade, 10 per cent from elevation 0 at station 0 to station 100.
 */
#include "corvane/editors/offset_points.h"
#include "solution_screens.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using namespace test_curves;

TEST(StraightGrade, GivesTheEndElevationOrStationAndStepsAlong) {
  constexpr ControlId kElevationGiven{671};
  constexpr ControlId kGrade{608};
  constexpr ControlId kStartElevation{674};
  constexpr ControlId kEndElevation{676};
  constexpr ControlId kEndStation{673};
  constexpr ControlId kInterval{520};
  constexpr ControlId kStepDown{479};
  constexpr TextId kTooFlat{1186};
  StationJob job;
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Click(kSolve);
    EXPECT_TRUE(ResultText(surveyor).contains("End elevation 10.000")) << ResultText(surveyor).toStdString();
    TakePictures(surveyor, "straight_grade");

    // Stepping down below the start stops at station zero.
    surveyor.Type({kEndStation, kRowEdit}, "5");
    surveyor.Type({kInterval, kRowEdit}, "10");
    // 5 less the interval of 10 would be station -5 and elevation -0.5; the stop at zero gives
    // 0.000.
    surveyor.Click(kStepDown);
    EXPECT_TRUE(ResultText(surveyor).contains("End elevation 0.000")) << ResultText(surveyor).toStdString();

    surveyor.Click(kElevationGiven);
    EXPECT_FALSE(surveyor.IsVisible({kEndStation, kRowEdit}));
    surveyor.Type({kGrade, kRowEdit}, "-2");
    surveyor.Type({kStartElevation, kRowEdit}, "50");
    surveyor.Type({kEndElevation, kRowEdit}, "48");
    // The fall from 50 to 48 at -2 per cent takes 2 / 0.02 = 100 m, written as station 1+00.
    surveyor.Click(kSolve);
    EXPECT_TRUE(ResultText(surveyor).contains("End station 1+00.000")) << ResultText(surveyor).toStdString();

    surveyor.Choose(kTabs, "Input");
    surveyor.Type({kGrade, kRowEdit}, "0.09");
    // The station comes from the rise divided by the grade, which has no usable answer as the
    // grade nears zero; 0.09 per cent is already refused.
    surveyor.ExpectMessage(kTooFlat);
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  RunCurveCommand(kStraightGradeCommand);
}

TEST(StraightGrade, WhatIsGivenMayBeChangedWhileAnotherFieldAwaitsMending) {
  constexpr ControlId kElevationGiven{671};
  constexpr ControlId kGrade{608};
  constexpr ControlId kEndElevation{676};
  constexpr ControlId kEndStation{673};
  StationJob job;
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type({kGrade, kRowEdit}, "abc");
    // The choice only swaps the rows; the grade is read, and refused, when the grade is solved.
    surveyor.Click(kElevationGiven);
    EXPECT_TRUE(surveyor.IsVisible({kEndElevation, kRowEdit}));
    EXPECT_FALSE(surveyor.IsVisible({kEndStation, kRowEdit}));
    surveyor.Type({kGrade, kRowEdit}, "2");
    surveyor.Type({kEndElevation, kRowEdit}, "40");
    surveyor.Click(kSolve);
    // 40 m up at 2 per cent is 2,000 m along.
    EXPECT_TRUE(ResultText(surveyor).contains("End station 20+00.000")) << ResultText(surveyor).toStdString();
    surveyor.Cancel();
  });
  RunCurveCommand(kStraightGradeCommand);
}

TEST(StraightGrade, StepsByTheIntervalLastGivenToStoreOffsetPoints) {
  constexpr ControlId kStepUp{477};
  StationJob job;
  // Set before the command runs, because the dialog takes its first interval from here; the other
  // tests that step type their own.
  StationIntervalOfTheRun() = 20;
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    // From 1+00 at 10 per cent: 1+20, 12 m up.
    surveyor.Click(kStepUp);
    EXPECT_TRUE(ResultText(surveyor).contains("End station 1+20.000")) << ResultText(surveyor).toStdString();
    EXPECT_TRUE(ResultText(surveyor).contains("End elevation 12.000")) << ResultText(surveyor).toStdString();
    surveyor.Cancel();
  });
  RunCurveCommand(kStraightGradeCommand);
}

// Only a step down stops at station zero: a step up from before it walks on along the grade.
TEST(StraightGrade, AStepUpFromANegativeStationGoesOnAlongTheGrade) {
  constexpr ControlId kStepUp{477};
  constexpr ControlId kStartStation{555};
  constexpr ControlId kEndStation{673};
  constexpr ControlId kInterval{520};
  StationJob job;
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type({kStartStation, kRowEdit}, "-100");
    surveyor.Type({kEndStation, kRowEdit}, "-50");
    surveyor.Type({kInterval, kRowEdit}, "10");
    // The end moves from -50 to -40, which is 60 m from the start at -100. A stop at zero would
    // make it 100 m and the elevation 10.000.
    surveyor.Click(kStepUp);
    // 60 m along at 10 per cent from 0.
    EXPECT_TRUE(ResultText(surveyor).contains("End elevation 6.000")) << ResultText(surveyor).toStdString();
    surveyor.Cancel();
  });
  RunCurveCommand(kStraightGradeCommand);
}

TEST(ParabolicCurve, ListsTheEndsAndTheHighPointAndSaysWhyItFails) {
  constexpr ControlId kMethod{531};
  constexpr ControlId kLength{685};
  constexpr ControlId kKnownElevation{677};
  StationJob job;
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type({kKnownElevation, kRowEdit}, "100");
    surveyor.Click(kSolve);
    const QString lines = ResultText(surveyor);
    // The curve starts at elevation 100 and is 100 m long, with grades of 5 and -10 per cent: 100
    // + 50 * 0.05 = 102.5 at the PVI, then 102.5 - 50 * 0.10 = 97.5 at the PVT.
    EXPECT_TRUE(lines.contains("PVI 0+50.000\nElevation 102.500")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("PVT 1+00.000\nElevation 97.500"));
    // The grade reaches zero at 100 * 5 / 15 = 33.333 m, where the curve has risen by 0.05 *
    // 33.333 / 2 = 0.833.
    EXPECT_TRUE(lines.contains("High or low point 0+33.333\nElevation 100.833"));
    TakePictures(surveyor, "parabolic_curve");

    surveyor.Type({kLength, kRowEdit}, "0");
    surveyor.ExpectMessage("There is no such curve. The length of the curve must be more than zero.");
    surveyor.Click(kSolve);
    // The earlier curve must not stay in view as if it answered the refused input.
    EXPECT_TRUE(ResultText(surveyor).isEmpty());

    surveyor.Choose(kTabs, "Input");
    // This method finds the length from the high or low point, so there is no length to type.
    surveyor.Choose(kMethod, 2);
    EXPECT_FALSE(surveyor.IsVisible({kLength, kRowEdit}));
    surveyor.Cancel();
  });
  RunCurveCommand(kParabolicCurveCommand);
}

// Two rising grades from the PVC at 100 with the low point at 99: the warning first, then the curve of 100 whose low
// point, 100 m before the PVC (x = -g1 L / (g2 - g1)), lies off it and is not listed.
TEST(ParabolicCurve, FromAHighOrLowPointBetweenGradesAlikeWarnsAndSolves) {
  constexpr ControlId kMethod{531};
  constexpr ControlId kKnownElevation{677};
  constexpr ControlId kStartGrade{678};
  constexpr ControlId kEndGrade{679};
  constexpr ControlId kSecondElevation{683};
  constexpr TextId kGradesAlike{1324};
  StationJob job;
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Choose(kMethod, 2);
    surveyor.Type({kKnownElevation, kRowEdit}, "100");
    surveyor.Type({kStartGrade, kRowEdit}, "2");
    surveyor.Type({kEndGrade, kRowEdit}, "4");
    // The low point lies g1 * g1 * L / (2 * (g2 - g1)) = 0.01 * L below the PVC, so the drop from
    // 100 to 99 gives L = 100.
    surveyor.Type({kSecondElevation, kRowEdit}, "99");
    surveyor.ExpectMessage(kGradesAlike);
    surveyor.Click(kSolve);
    const QString lines = ResultText(surveyor);
    // Half the length runs at each grade: 100 + 50 * 0.02 = 101, then 101 + 50 * 0.04 = 103.
    EXPECT_TRUE(lines.contains("PVI 0+50.000\nElevation 101.000")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("PVT 1+00.000\nElevation 103.000"));
    EXPECT_FALSE(lines.contains("High or low point"));
    surveyor.Cancel();
  });
  RunCurveCommand(kParabolicCurveCommand);
}

}  // namespace
}  // namespace corvane
