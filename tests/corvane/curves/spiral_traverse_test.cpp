#include <cmath>

#include "corvane/format/angle_format.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "framework/ui/dialog_messages.h"
#include "solution_screens.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using namespace test_curves;

constexpr ControlId kKnown{983};
constexpr ControlId kDirection{636};
constexpr ControlId kCsKnown{1170};
constexpr ControlId kTurnsLeft{642};
constexpr ControlId kEnd{1166};
constexpr ControlId kTangentPoint{1164};

// A spiral of 100 into a radius of 100 ends X = 97.529 along its start tangent and Y = 16.371 off it; its spiral
// angle is 0.5.
constexpr double kX = 97.529;
constexpr double kY = 16.371;

struct SpiralCase {
  const char* name;
  bool csKnown;
  bool left;
  CLocation end;
  CLocation tangent;
};

class SpiralTraverse : public testing::TestWithParam<SpiralCase> {};

TEST_P(SpiralTraverse, StoresTheEndAndTheTangentPoint) {
  const SpiralCase& c = GetParam();
  StationJob job;
  job.AddPoint("K", {1000, 1000, 20});
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    if (c.csKnown) surveyor.Click(kCsKnown);
    if (c.left) surveyor.Click(kTurnsLeft);
    surveyor.Type({kKnown, kRowEdit}, "K");
    surveyor.Type({kDirection, kRowEdit}, "0");  // due north
    surveyor.Check({kEnd, kRowCheckBox});
    surveyor.Type({kEnd, kRowEdit}, "E");
    surveyor.Check({kTangentPoint, kRowCheckBox});
    surveyor.Type({kTangentPoint, kRowEdit}, "F");
    surveyor.Click(kSolve);
    if (!c.csKnown && !c.left) TakePictures(surveyor, "spiral_traverse");
    // The stored end is where the next spiral starts.
    EXPECT_EQ(surveyor.Text({kKnown, kRowEdit}), "E");
    surveyor.Cancel();
  });
  RunCurveCommand(kSpiralTraverseCommand);

  const CPointRecord* end = job.GetPointDatabase().FindPointByName("E");
  const CPointRecord* tangent = job.GetPointDatabase().FindPointByName("F");
  ASSERT_TRUE(end && tangent);
  // The figures are to the millimetre.
  EXPECT_LT(std::hypot(end->GetGridLocation().x - c.end.x, end->GetGridLocation().y - c.end.y), 0.001);
  EXPECT_LT(std::hypot(tangent->GetGridLocation().x - c.tangent.x, tangent->GetGridLocation().y - c.tangent.y), 0.001);
  EXPECT_NEAR(end->GetGridLocation().z, 20, 1e-9);
}

// From a CS, heading north and turning right, the offset runs along beta = pi - 0.5, and the end lies X further on
// square to it.
const double kBeta = kPi - 0.5;
const CLocation kCsFoot{1000 + kY * std::cos(kBeta), 1000 + kY* std::sin(kBeta)};

INSTANTIATE_TEST_SUITE_P(
    Cases, SpiralTraverse,
    testing::Values(SpiralCase{"TsKnownRight", false, false, {1016.371, 1097.529}, {1000, 1097.529}},
                    SpiralCase{"TsKnownLeft", false, true, {983.629, 1097.529}, {1000, 1097.529}},
                    SpiralCase{"CsKnownRight",
                               true,
                               false,
                               {kCsFoot.x + kX * std::cos(kBeta - kHalfPi), kCsFoot.y + kX* std::sin(kBeta - kHalfPi)},
                               kCsFoot}),
    [](const testing::TestParamInfo<SpiralCase>& info) { return info.param.name; });

TEST(SpiralTraverse, WithAStationSetUpTheDirectionRunsOnFromTheBacksightThroughTheStation) {
  // Oriented on grid north: the line from the backsight through the station runs on due south.
  StationJob job;
  job.AddPoint("S", {1000, 1000, 20});
  job.Occupy("S");
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text({kDirection, kRowEdit}), FormatAzimuth(-kHalfPi));
    surveyor.Type({kKnown, kRowEdit}, "S");
    surveyor.Check({kEnd, kRowCheckBox});
    surveyor.Type({kEnd, kRowEdit}, "E");
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  RunCurveCommand(kSpiralTraverseCommand);
  // Heading south and turning right: X = 97.529 on south, Y = 16.371 to the west.
  const CPointRecord* end = job.GetPointDatabase().FindPointByName("E");
  ASSERT_TRUE(end);
  EXPECT_LT(std::hypot(end->GetGridLocation().x - (1000 - kY), end->GetGridLocation().y - (1000 - kX)), 0.001);
}

TEST(SpiralTraverse, NamesTakenWhileAnotherScreenCoveredThePageAreProposedAfresh) {
  StationJob job;
  job.AddPoint("K", {1000, 1000, 20});
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text({kEnd, kRowEdit}), "1");
    EXPECT_EQ(surveyor.Text({kTangentPoint, kRowEdit}), "2");
    surveyor.Check({kEnd, kRowCheckBox});
    // A screen opened over the page stores point 1, then closes.
    job.AddPoint("1", {800, 800, 20});
    platform::SendMessage(surveyor.Front().GetHandle(), kMsgUncovered);
    EXPECT_EQ(surveyor.Text({kEnd, kRowEdit}), "2");
    EXPECT_EQ(surveyor.Text({kTangentPoint, kRowEdit}), "3");
    surveyor.Type({kKnown, kRowEdit}, "K");
    surveyor.Type({kDirection, kRowEdit}, "0");
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  RunCurveCommand(kSpiralTraverseCommand);
  const CPointRecord* end = job.GetPointDatabase().FindPointByName("2");
  ASSERT_TRUE(end) << "the end stored under its new name, its store flag kept";
  EXPECT_LT(std::hypot(end->GetGridLocation().x - (1000 + kY), end->GetGridLocation().y - (1000 + kX)), 0.001);
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("1")->GetGridLocation().x, 800) << "the other screen's point stays";
}

TEST(SpiralTraverse, ASpiralTooSharpIsRefusedWithItsRowsRemembered) {
  constexpr ControlId kLength{645};
  constexpr TextId kSpiralTooSharp{1835};
  StationJob job;
  job.AddPoint("K", {1000, 1000, 20});
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type({kKnown, kRowEdit}, "K");
    surveyor.Type({kLength, kRowEdit}, "314.16");
    surveyor.Check({kEnd, kRowCheckBox});
    surveyor.ExpectMessage(kSpiralTooSharp);
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  RunCurveCommand(kSpiralTraverseCommand);
  EXPECT_EQ(job.GetPointDatabase().GetCount(), 1U) << "nothing stored";
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text({kLength, kRowEdit}), "314.160 m");
    EXPECT_EQ(surveyor.Text({kKnown, kRowEdit}), "K");
    surveyor.Cancel();
  });
  RunCurveCommand(kSpiralTraverseCommand);
}

// The spiral solution hands its spiral over with the tangent along grid east.
TEST(CurveSolveSpiral, HandsItsSpiralToTheTraverse) {
  constexpr ControlId kTraverse{454};
  StationJob job;
  job.AddPoint("K", {1000, 1000, 20});
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Click(kSolve);
    surveyor.Choose(kTabs, "Input");
    surveyor.Expect(kSolutionDialog, [&] {
      surveyor.Type({kKnown, kRowEdit}, "K");
      surveyor.Check({kEnd, kRowCheckBox});
      surveyor.Type({kEnd, kRowEdit}, "SC1");
      surveyor.Click(kSolve);
      surveyor.Cancel();
    });
    surveyor.Click(kTraverse);
    surveyor.Cancel();
  });
  RunCurveCommand(kSpiralSolutionCommand);
  const CPointRecord* end = job.GetPointDatabase().FindPointByName("SC1");
  ASSERT_TRUE(end);
  EXPECT_LT(std::hypot(end->GetGridLocation().x - (1000 + kX), end->GetGridLocation().y - (1000 - kY)), 0.001);

  // Handed over again, the traverse has its remembered rows but the handed radius, and runs along grid east; the
  // handed spiral is not remembered for the traverse opened from the menu.
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type({ControlId{484}, kRowEdit}, "250");
    surveyor.Click(kSolve);
    surveyor.Choose(kTabs, "Input");
    surveyor.Expect(kSolutionDialog, [&] {
      EXPECT_EQ(surveyor.Text({kKnown, kRowEdit}), "K");
      EXPECT_EQ(surveyor.Text({ControlId{484}, kRowEdit}), "250.000 m");
      EXPECT_TRUE(surveyor.Text({kDirection, kRowEdit}).startsWith("90"))
          << surveyor.Text({kDirection, kRowEdit}).toStdString();
      surveyor.Check({kEnd, kRowCheckBox}, false);
      surveyor.Click(kSolve);
      surveyor.Cancel();
    });
    surveyor.Click(kTraverse);
    surveyor.Cancel();
  });
  RunCurveCommand(kSpiralSolutionCommand);
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text({ControlId{484}, kRowEdit}), "100.000 m");
    EXPECT_EQ(surveyor.Text({kKnown, kRowEdit}), "K");
    surveyor.Cancel();
  });
  RunCurveCommand(kSpiralTraverseCommand);
}

}  // namespace
}  // namespace corvane
