/*
 * Drives the spiral layout page as a user would: each test queues a script with Expect, then runs
 * a command, and the script types into rows, presses buttons and reads the results back as text
 * while the dialog is up. What the page remembers outlives the dialog, so the later tests open it
 * again to see which rows were kept. A script for a dialog, or an expected message, has to be
 * queued before the click or command that raises it.
 */
#include "corvane/editors/offset_points.h"
#include "solution_screens.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using testing::HasSubstr;
using testing::Not;
using namespace test_curves;

constexpr ControlId kRadius{484};
constexpr ControlId kLength{481};
constexpr ControlId kTsStation{516};
constexpr ControlId kInterval{520};
constexpr ControlId kStation{486};
// The spiral solution's dialog answers to this id too: there the button opens the layout, as the
// last test uses it.
constexpr ControlId kLayOutHere{476};
constexpr ControlId kLayOutNext{477};
constexpr TextId kOffTheSpiral{4639};

// HasSubstr works on std::string, so the QString is converted once here.
std::string Results(const test::Surveyor& surveyor) {
  return ResultText(surveyor).toStdString();
}

// R = 100 and Ls = 100 from the TS at 10+00: the SC lies at 97.529 along the tangent and 16.371 off it.
TEST(SpiralLayout, GivesTheDeflectionAndChordsOfEachStationAndStepsToTheSc) {
  StationJob job;
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type({kRadius, kRowEdit}, "100");
    surveyor.Type({kLength, kRowEdit}, "100");
    surveyor.Type({kTsStation, kRowEdit}, "1000");
    surveyor.Click(kSolve);
    EXPECT_THAT(Results(surveyor), HasSubstr("X 97.529"));

    surveyor.Choose(kTabs, "Input");
    // The TS at 1000 plus the length of 100 makes 1100 the last station on the spiral, so the
    // layout there must repeat the figures of the SC.
    surveyor.Type({kStation, kRowEdit}, "1100");
    surveyor.Click(kLayOutHere);
    const std::string atSc = Results(surveyor);
    EXPECT_THAT(atSc, HasSubstr("Station at the SC 11+00.000"));
    EXPECT_THAT(atSc, HasSubstr("Angle to turn 9°31'4"));  // atan(16.371 / 97.529)
    EXPECT_THAT(atSc, HasSubstr("Chord from the TS 98.893"));
    // The first point laid out has none before it.
    EXPECT_THAT(atSc, Not(HasSubstr("Previous station")));

    // A step on from 10+90 stops at the SC, and gives the chord from the station before.
    surveyor.Choose(kTabs, "Input");
    // A full step from 1090 would reach 1110, past the SC at 1100, so only 10 of the 20 may be
    // taken.
    surveyor.Type({kInterval, kRowEdit}, "20");
    surveyor.Type({kStation, kRowEdit}, "1090");
    surveyor.Click(kLayOutHere);
    surveyor.Choose(kTabs, "Input");
    surveyor.Click(kLayOutNext);
    EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), "11+00.000");
    const std::string stepped = Results(surveyor);
    EXPECT_THAT(stepped, HasSubstr("Previous station 10+90.000"));
    // Ten metres along a curve that has all but reached its radius of 100.
    EXPECT_THAT(stepped, HasSubstr("Chord from the previous station 9.996"));
    TakePictures(surveyor, "spiral_layout");

    // Half a metre beyond the SC is refused with a message, not pulled back to the end as a step
    // is.
    surveyor.Type({kStation, kRowEdit}, "1100.5");
    surveyor.ExpectMessage(kOffTheSpiral);
    surveyor.Click(kLayOutHere);

    // Without the interval every computation is made at the TS.
    surveyor.Check({kInterval, kRowCheckBox}, false);
    // 1050 lies on the spiral, so it is the cleared interval box alone that sends the station back
    // to 10+00.
    surveyor.Type({kStation, kRowEdit}, "1050");
    surveyor.Click(kLayOutHere);
    EXPECT_THAT(Results(surveyor), HasSubstr("Station at the TS 10+00.000"));
    EXPECT_THAT(Results(surveyor), HasSubstr("Chord from the TS 0.000"));
    surveyor.Choose(kTabs, "Input");
    EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), "10+00.000");
    surveyor.Cancel();
  });
  RunCurveCommand(kSpiralLayoutCommand);
}

TEST(SpiralLayout, StepsByTheProgramsIntervalAndRemembersASpiralTooSharp) {
  constexpr TextId kSpiralTooSharp{1835};
  StationJob job;
  // Set before the dialog opens and with no interval typed, so the first step from station 0 must
  // land on 0+25.
  StationIntervalOfTheRun() = 25;
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Click(kLayOutNext);
    surveyor.Choose(kTabs, "Input");
    EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), "0+25.000");
    // The spiral angle is length / (2 x radius): 314.16 / 200 = 1.5708, just over a quarter turn
    // of 1.570796.
    surveyor.Type({kLength, kRowEdit}, "314.16");
    surveyor.ExpectMessage(kSpiralTooSharp);
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  RunCurveCommand(kSpiralLayoutCommand);
  // The refused solve must still have kept its rows, so the second opening shows the length that
  // failed.
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text({kLength, kRowEdit}), "314.160 m");
    surveyor.Cancel();
  });
  RunCurveCommand(kSpiralLayoutCommand);
}

// The handed radius and length are neither replaced by the remembered ones nor remembered; the other rows are.
TEST(SpiralLayout, TheSpiralSolutionHandsItsRadiusAndLengthToTheLayout) {
  StationJob job;
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    // This first run leaves a TS station of 10+00 behind, which the layout opened from the
    // solution has to bring back.
    surveyor.Type({kTsStation, kRowEdit}, "1000");
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  RunCurveCommand(kSpiralLayoutCommand);
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type({kRadius, kRowEdit}, "250");
    surveyor.Type({kLength, kRowEdit}, "60");
    surveyor.Click(kSolve);
    surveyor.Choose(kTabs, "Input");
    // Nested because the layout opens on top of the solution while that is still up; the click on
    // kLayOutHere below starts this inner script.
    surveyor.Expect(kSolutionDialog, [&] {
      EXPECT_EQ(surveyor.Text({kRadius, kRowEdit}), "250.000 m");
      EXPECT_EQ(surveyor.Text({kLength, kRowEdit}), "60.000 m");
      EXPECT_EQ(surveyor.Text({kTsStation, kRowEdit}), "10+00.000");
      // A new TS station typed beside handed values shows that this row is still remembered: the
      // last opening expects 20+00.
      surveyor.Type({kTsStation, kRowEdit}, "2000");
      surveyor.Click(kSolve);
      surveyor.Cancel();
    });
    surveyor.Click(kLayOutHere);
    surveyor.Cancel();
  });
  RunCurveCommand(kSpiralSolutionCommand);
  surveyor.Expect(kSolutionDialog, [&] {
    // 250 and 60 would show here if the handed spiral had been remembered.
    EXPECT_EQ(surveyor.Text({kRadius, kRowEdit}), "100.000 m");
    EXPECT_EQ(surveyor.Text({kLength, kRowEdit}), "100.000 m");
    EXPECT_EQ(surveyor.Text({kTsStation, kRowEdit}), "20+00.000");
    surveyor.Cancel();
  });
  RunCurveCommand(kSpiralLayoutCommand);
}

}  // namespace
}  // namespace corvane
