#include "corvane/curves/curve_layout.h"

#include <cmath>

#include "corvane/editors/offset_points.h"
#include "corvane/format/distance_format.h"
#include "solution_screens.h"
#include "support/program/preview_room.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using testing::HasSubstr;
using namespace test_curves;

CurveSolver CurveOf(double radius, double delta) {
  const std::optional<CurveSolver> curve =
      CurveHandover{{ArcCurvaturePart::Radius, ArcExtentPart::Delta, radius, delta}}.Solve();
  EXPECT_TRUE(curve);
  return curve.value_or(CurveSolver{});
}

// A quarter circle of radius 100 from station 0: its PT is at 50 pi.
constexpr double kQuarterLength = 50 * kPi;

TEST(CurveLayoutStations, StepsStayOnTheCurve) {
  struct Case {
    double current;
    bool useInterval;
    LayoutStep step;
    std::optional<double> expected;
  };
  const Case cases[] = {
      {0, true, LayoutStep::Next, 10},
      {150, true, LayoutStep::Next, kQuarterLength},
      {kQuarterLength, true, LayoutStep::Next, kQuarterLength},
      {5, true, LayoutStep::Previous, 0},
      {40, true, LayoutStep::Here, 40},
      {kQuarterLength + 0.0005, true, LayoutStep::Here, kQuarterLength + 0.0005},
      {-1, true, LayoutStep::Here, std::nullopt},
      {160, true, LayoutStep::Here, std::nullopt},
      {40, false, LayoutStep::Next, 0},
      {40, false, LayoutStep::Here, 0},
  };
  for (const Case& c : cases) {
    const std::optional<double> station = StationToLayOut(
        {.pc = 0, .length = kQuarterLength, .current = c.current, .interval = 10, .useInterval = c.useInterval},
        c.step);
    ASSERT_EQ(station.has_value(), c.expected.has_value()) << c.current;
    if (station) EXPECT_NEAR(*station, *c.expected, 1e-9) << c.current;
  }
}

TEST(CurveLayoutValues, EachMethodOnAQuarterCircle) {
  const CurveSolver curve = CurveOf(100, kHalfPi);
  const double middle = kQuarterLength / 2;

  // At station 10 the deflection is half the angle at the centre, 10 / 200.
  const auto deflection = LayOutCurveAt(curve, 0, 10, CurveLayoutMethod::DeflectionFromPc);
  ASSERT_TRUE(deflection);
  EXPECT_NEAR(deflection->angle, 0.05, 1e-12);
  EXPECT_NEAR(deflection->distance, 200 * std::sin(0.05), 1e-9);

  // Mid-curve, seen from the PI, lies on the bisector of its right angle, an external distance away.
  const auto fromPi = LayOutCurveAt(curve, 0, middle, CurveLayoutMethod::FromPi);
  ASSERT_TRUE(fromPi);
  EXPECT_NEAR(fromPi->angle, kPi / 4, 1e-12);
  EXPECT_NEAR(fromPi->distance, 100 * (std::sqrt(2.0) - 1), 1e-9);

  // Off the tangent: along it the chord's projection, 100 sin 0.1; square off it 200 sin^2 0.05.
  const auto tangent = LayOutCurveAt(curve, 0, 10, CurveLayoutMethod::TangentOffsets);
  ASSERT_TRUE(tangent);
  EXPECT_NEAR(tangent->along, 100 * std::sin(0.1), 1e-9);
  EXPECT_NEAR(tangent->offset, 200 * std::pow(std::sin(0.05), 2), 1e-9);
  EXPECT_NEAR(tangent->backFromPi, 100 - 100 * std::sin(0.1), 1e-9);
  EXPECT_NEAR(tangent->foot.HorizontalDistanceTo(tangent->point), tangent->offset, 1e-9);

  // Mid-curve off the long chord: half the chord along it, the middle ordinate square off it.
  const auto chord = LayOutCurveAt(curve, 0, middle, CurveLayoutMethod::ChordOffsets);
  ASSERT_TRUE(chord);
  EXPECT_NEAR(chord->along, 50 * std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(chord->offset, 100 * (1 - std::sqrt(0.5)), 1e-9);
  EXPECT_NEAR(chord->angle, kPi / 8, 1e-12);
  EXPECT_NEAR(chord->distance, 200 * std::sin(kPi / 8), 1e-9);

  EXPECT_FALSE(LayOutCurveAt(curve, 0, 200, CurveLayoutMethod::DeflectionFromPc));
}

TEST(CurveLayoutValues, AHalfCircleIsSetOutByDeflectionsOnly) {
  const CurveSolver curve = CurveOf(100, kPi);
  const auto deflection = LayOutCurveAt(curve, 0, 10, CurveLayoutMethod::DeflectionFromPc);
  ASSERT_TRUE(deflection);
  EXPECT_NEAR(deflection->angle, 0.05, 1e-12);
  EXPECT_EQ(deflection->refusal, TextId{});
  EXPECT_EQ(LayOutCurveAt(curve, 0, 10, CurveLayoutMethod::FromPi)->refusal, TextId{1327});
  EXPECT_EQ(LayOutCurveAt(curve, 0, 10, CurveLayoutMethod::TangentOffsets)->refusal, TextId{3225});
  EXPECT_EQ(LayOutCurveAt(curve, 0, 10, CurveLayoutMethod::ChordOffsets)->refusal, TextId{3225});
}

constexpr ControlId kStation{1137};
constexpr ControlId kLayOutHere{476};
constexpr ControlId kLayOutNext{477};
constexpr ControlId kLayOutPrevious{479};
constexpr ControlId kInterval{520};
constexpr TextId kOffTheCurve{4639};

TEST(CurveLayoutArc, StepsAlongTheDefaultQuarterCircle) {
  StationJob job;
  StationIntervalOfTheRun() = 10;
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Click(kSolve);
    EXPECT_THAT(ResultText(surveyor).toStdString(), HasSubstr("PT station 1+57.080"));

    surveyor.Choose(kTabs, "Input");
    surveyor.Type({kStation, kRowEdit}, "10");
    surveyor.Click(kLayOutHere);
    test::ExpectPreviewsWithRoom(surveyor, kMap);
    EXPECT_THAT(ResultText(surveyor).toStdString(), HasSubstr("Angle to turn 2°51'53\""));  // 0.05 rad
    EXPECT_THAT(ResultText(surveyor).toStdString(), HasSubstr("Chord from the PC 9.996"));
    surveyor.Choose(kTabs, "Input");
    surveyor.Click(kLayOutNext);
    const QString second = ResultText(surveyor);
    EXPECT_THAT(second.toStdString(), HasSubstr("Station 0+20.000"));
    EXPECT_THAT(second.toStdString(), HasSubstr("Previous station 0+10.000"));
    EXPECT_THAT(second.toStdString(), HasSubstr("Chord from the previous station 9.996"));
    TakePictures(surveyor, "curve_layout");

    surveyor.Type({kStation, kRowEdit}, "150");
    surveyor.Click(kLayOutNext);
    EXPECT_THAT(ResultText(surveyor).toStdString(), HasSubstr("Station (PT) 1+57.080"));
    surveyor.Click(kLayOutNext);
    EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), "1+57.080");
    surveyor.Type({kStation, kRowEdit}, "5");
    surveyor.Click(kLayOutPrevious);
    EXPECT_THAT(ResultText(surveyor).toStdString(), HasSubstr("Station (PC) 0+00.000"));

    surveyor.Type({kStation, kRowEdit}, "-1");
    surveyor.ExpectMessage(kOffTheCurve);
    surveyor.Click(kLayOutHere);

    // Without the interval every step lays out the PC.
    surveyor.Check({kInterval, kRowCheckBox}, false);
    surveyor.Type({kStation, kRowEdit}, "40");
    surveyor.Click(kLayOutNext);
    EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), "0+00.000");
    surveyor.Cancel();
  });
  RunCurveCommand(kCurveLayoutCommand);
}

// Offsets cannot set out a half circle: the layout says so and stays at its station. The angle from the PI is only
// missing, and the layout goes on to the next station.
TEST(CurveLayoutArc, AHalfCircleByOffsetsStaysWhereItWas) {
  constexpr ControlId kMethod{531};
  constexpr ControlId kSecondPart{535};
  constexpr TextId kNoOffsetsOfHalfCircle{3225};
  constexpr TextId kNoAngleFromPiOfHalfCircle{1327};
  StationJob job;
  StationIntervalOfTheRun() = 10;
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type({kSecondPart, kRowEdit}, "180");
    surveyor.Type({kStation, kRowEdit}, "10");
    for (const int offsets : {2, 3}) {
      surveyor.Choose(kMethod, offsets);
      surveyor.ExpectMessage(kNoOffsetsOfHalfCircle);
      surveyor.Click(kLayOutNext);
      EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), "10") << offsets;
    }
    surveyor.Choose(kMethod, 1);
    surveyor.ExpectMessage(kNoAngleFromPiOfHalfCircle);
    surveyor.Click(kLayOutNext);
    EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), "0+20.000");
    surveyor.Cancel();
  });
  RunCurveCommand(kCurveLayoutCommand);
}

// The PI station lies where the two tangents meet: ahead of the PC by the tangent length, and behind it beyond a half
// circle. Worked by hand for radius 100 and 240 degrees: the PC at (-50, -86.603) heads at -30 degrees, the PT at
// (-50, 86.603) at 210; the tangent lines meet 173.205 back along the first. The arc and the tangents then enclose
// the disc and, outside it, the fillet of the 120 degree arc that completes it: 10,000 pi + (100 x 173.205 - 10,000
// pi / 3), or 38,264.459; within a half circle the fillet is R T less the sector, 10,000 - 2,500 pi.
TEST(CurveLayoutArc, ListsThePiStationWhereTheTangentsMeet) {
  constexpr ControlId kSecondPart{535};
  constexpr ControlId kPcStation{532};
  StationJob job;
  const struct {
    const char* delta;
    double piStation;
    const char* fillet;
  } cases[] = {{"90", 500 + 100, "Fillet 2,146.018"}, {"240", 500 - 100 * std::sqrt(3.0), "Fillet 38,264.459"}};
  for (const auto& [delta, piStation, fillet] : cases) {
    test::Surveyor surveyor;
    surveyor.Expect(kSolutionDialog, [&] {
      surveyor.Type({kSecondPart, kRowEdit}, delta);
      surveyor.Type({kPcStation, kRowEdit}, "500");
      surveyor.Click(kSolve);
      EXPECT_THAT(ResultText(surveyor).toStdString(),
                  HasSubstr(("PI station " + FormatStation(piStation)).toStdString()))
          << delta;
      EXPECT_THAT(ResultText(surveyor).toStdString(), HasSubstr(fillet));
      surveyor.Cancel();
    });
    RunCurveCommand(kCurveLayoutCommand);
  }
}

// Both layouts step by the interval last given to store offset points, not by one of their own.
TEST(CurveLayoutArc, OpensAgainOnItsStationsWithTheQuarterCircle) {
  constexpr ControlId kPcStation{532};
  constexpr ControlId kFirstPart{533};
  StationJob job;
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type({kFirstPart, kRowEdit}, "250");
    surveyor.Type({kPcStation, kRowEdit}, "1000");
    surveyor.Type({kInterval, kRowEdit}, "25");
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  RunCurveCommand(kCurveLayoutCommand);
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text({kPcStation, kRowEdit}), "10+00.000");
    EXPECT_EQ(surveyor.Text({kInterval, kRowEdit}), "25.000 m");
    EXPECT_EQ(surveyor.Text({kFirstPart, kRowEdit}), "100.000 m") << "the page opens on the curve it is given";
    surveyor.Cancel();
  });
  RunCurveCommand(kCurveLayoutCommand);
}

TEST(CurveLayouts, StepByTheIntervalLastGivenToStoreOffsetPoints) {
  constexpr ControlId kByStation{671};
  StationJob job;
  StationIntervalOfTheRun() = 25;
  for (const ControlId command : {kCurveLayoutCommand, kParabolicLayoutCommand}) {
    test::Surveyor surveyor;
    surveyor.Expect(kSolutionDialog, [&] {
      if (command == kParabolicLayoutCommand) surveyor.Click(kByStation);
      surveyor.Click(kLayOutNext);
      EXPECT_THAT(ResultText(surveyor).toStdString(), HasSubstr("Station 0+25.000"));
      surveyor.Cancel();
    });
    RunCurveCommand(command);
  }
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(CurveSolveArc, HandsItsCurveToTheLayoutAndTheTraverse) {
  constexpr ControlId kSecondPart{535};
  constexpr ControlId kTraverse{454};
  constexpr ControlId kStart{631};
  StationJob job;
  job.AddPoint("A", {1000, 2000, 50});
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type({kSecondPart, kRowEdit}, "45");
    // The curve's own commands wait for a curve.
    surveyor.Click(kSolve);
    surveyor.Choose(kTabs, "Input");
    surveyor.Expect(kSolutionDialog, [&] {
      surveyor.Click(kSolve);
      EXPECT_THAT(ResultText(surveyor).toStdString(), HasSubstr("Length 78.540"));  // 100 pi / 4
      surveyor.Cancel();
    });
    surveyor.Click(kLayOutHere);
    surveyor.Expect(kSolutionDialog, [&] {
      surveyor.Type({kStart, kRowEdit}, "A");
      surveyor.Click(kSolve);
      EXPECT_THAT(ResultText(surveyor).toStdString(), HasSubstr("Length 78.540"));
      surveyor.Cancel();
    });
    surveyor.Click(kTraverse);
    TakePictures(surveyor, "curve_solve_arc_buttons");
    // The page remembers its rows for the program's run: the next one starts from the quarter circle again.
    surveyor.Type({kSecondPart, kRowEdit}, "90");
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  RunCurveCommand(kCurveSolutionCommand);
}

}  // namespace
}  // namespace corvane
