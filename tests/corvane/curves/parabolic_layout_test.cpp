
/*
 * Checks the layout of a parabolic curve by station, by elevation and by steps, both from the menu
 * and with a curve handed over by the parabolic curve page. For a handover the layout's handler is
 * registered inside that of the curve page, after the solve and before the click that opens the
 * layout. Several tests run a command twice within one job to see which values a page keeps when
 * it opens again.
 */
#include "solution_screens.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using testing::HasSubstr;
using testing::Not;
using namespace test_curves;

constexpr ControlId kLayOut{476};
constexpr ControlId kByElevation{672};
constexpr ControlId kByStation{671};
constexpr ControlId kInterval{520};
constexpr ControlId kStation{1137};
constexpr ControlId kElevation{1178};
// The same id as kLayOut: on the curve page it opens the layout, on the layout page it computes,
// so the two names tell which page is being clicked.
constexpr ControlId kCompute{476};
constexpr ControlId kStepUp{477};
constexpr TextId kElevationNotReached{3222};
constexpr TextId kNoPoint{1186};

// HasSubstr and find below need a std::string, not a QString.
std::string Results(const test::Surveyor& surveyor) {
  return ResultText(surveyor).toStdString();
}

// The parabolic curve's own default: from a PVC at station 0 and elevation 100, 100 long, from +5 % to -10 %. Its
// elevation is 100 + 0.05 x - 0.00075 x^2, and its high point 100.833 at station 33.333.
TEST(ParabolicLayout, WalksTheCurveHandedOverByTheParabolicCurve) {
  StationJob job;
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Click(kSolve);
    surveyor.Choose(kTabs, "Input");
    surveyor.Expect(kSolutionDialog, [&] {
      surveyor.Click(kByStation);
      // At 50 the elevation is 100 + 2.5 - 1.875 = 100.625, and the grade 5 - 0.15 * 50 = -2.5 %.
      surveyor.Type({kStation, kRowEdit}, "50");
      surveyor.Click(kCompute);
      EXPECT_THAT(Results(surveyor), HasSubstr("Elevation 100.625"));
      EXPECT_THAT(Results(surveyor), HasSubstr("-2.5"));
      TakePictures(surveyor, "parabolic_layout");

      // Twenty on from 90 would be 110, beyond the curve's length of 100. The step ends on the
      // PVT, at 100 + 5 - 7.5 = 97.5.
      surveyor.Type({kInterval, kRowEdit}, "20");
      surveyor.Type({kStation, kRowEdit}, "90");
      surveyor.Click(kStepUp);
      EXPECT_THAT(Results(surveyor), HasSubstr("Station (PVT) 1+00.000"));
      EXPECT_THAT(Results(surveyor), HasSubstr("Elevation 97.500"));

      // Within a millimetre of the PVT the station is taken, but the curve ends there.
      surveyor.Type({kStation, kRowEdit}, "100.0005");
      surveyor.ExpectMessage(kNoPoint);
      surveyor.Click(kCompute);

      surveyor.Choose(kTabs, "Input");
      surveyor.Click(kByElevation);
      // 0.05 x - 0.00075 x^2 = 0.5 has two roots, 12.251 and 54.415, one on each side of the high
      // point. Both are reported, the lower station first.
      surveyor.Type({kElevation, kRowEdit}, "100.5");
      surveyor.Click(kCompute);
      const std::string both = Results(surveyor);
      EXPECT_THAT(both, HasSubstr("Station 0+12.251"));
      EXPECT_THAT(both, HasSubstr("Station 0+54.415"));
      EXPECT_LT(both.find("12.251"), both.find("54.415"));

      surveyor.Choose(kTabs, "Input");
      // Above the high point of 100.833, so no station reaches it.
      surveyor.Type({kElevation, kRowEdit}, "102");
      surveyor.ExpectMessage(kElevationNotReached);
      surveyor.Click(kCompute);
      surveyor.Cancel();
    });
    surveyor.Click(kLayOut);
    surveyor.Cancel();
  });
  RunCurveCommand(kParabolicCurveCommand);

  // Handed a curve again, the layout keeps the interval it was last given.
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Click(kSolve);
    surveyor.Choose(kTabs, "Input");
    surveyor.Expect(kSolutionDialog, [&] {
      EXPECT_EQ(surveyor.Text({kInterval, kRowEdit}), "20.000 m");
      surveyor.Cancel();
    });
    surveyor.Click(kLayOut);
    surveyor.Cancel();
  });
  RunCurveCommand(kParabolicCurveCommand);
}

// A curve handed over is laid out without becoming the curve that the layout from the menu offers next.
TEST(ParabolicLayout, FromTheMenuItOffersItsOwnLastCurveNotTheOneLastHandedToIt) {
  constexpr ControlId kLength{685};
  constexpr ControlId kStartGrade{289};
  StationJob job;
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    // The lengths 80 here and 120 below differ from each other and from the parabolic curve's
    // default of 100, so the length shown tells which curve a page has opened on.
    surveyor.Type({kLength, kRowEdit}, "80");
    surveyor.Type({kStartGrade, kRowEdit}, "3");
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  RunCurveCommand(kParabolicLayoutCommand);

  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type({kLength, kRowEdit}, "120");
    surveyor.Click(kSolve);
    surveyor.Choose(kTabs, "Input");
    surveyor.Expect(kSolutionDialog, [&] {
      EXPECT_EQ(surveyor.Text({kLength, kRowEdit}), "120.000 m");
      // Solving inside the layout makes the check stricter: even a handed curve that is solved
      // there must not replace the one 80 long.
      surveyor.Click(kSolve);
      surveyor.Cancel();
    });
    surveyor.Click(kLayOut);
    surveyor.Cancel();
  });
  RunCurveCommand(kParabolicCurveCommand);

  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text({kLength, kRowEdit}), "80.000 m");
    EXPECT_EQ(surveyor.Text({kStartGrade, kRowEdit}), "3.0");
    surveyor.Cancel();
  });
  RunCurveCommand(kParabolicLayoutCommand);
}

TEST(ParabolicLayout, WithoutTheIntervalEveryStepGoesToThePvc) {
  StationJob job;
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Click(kByStation);
    surveyor.Check({kInterval, kRowCheckBox}, false);
    surveyor.Type({kStation, kRowEdit}, "40");
    surveyor.Click(kStepUp);
    EXPECT_THAT(Results(surveyor), HasSubstr("Station (PVC) 0+00.000"));
    EXPECT_THAT(Results(surveyor), Not(HasSubstr("0+40")));
    EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), "0+00.000");
    // What is set for the interval can outlast the page, as the first test shows, so it is
    // switched on again before the page closes.
    surveyor.Check({kInterval, kRowCheckBox}, true);
    surveyor.Click(kByElevation);
    surveyor.Cancel();
  });
  RunCurveCommand(kParabolicLayoutCommand);
}

}  // namespace
}  // namespace corvane
