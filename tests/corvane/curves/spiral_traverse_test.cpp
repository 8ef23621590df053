#include <cmath>

#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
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
}

}  // namespace
}  // namespace corvane
