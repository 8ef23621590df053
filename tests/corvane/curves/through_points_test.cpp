#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "corvane/controls/rows/compound_control.h"
#include "corvane/core/geometry_matchers.h"
#include "corvane/curves/curve_figures.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "solution_screens.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using namespace test_curves;

constexpr ControlId kRadiusPointPcPt{591};
constexpr ControlId kFirst{547};
constexpr ControlId kSecond{546};
constexpr ControlId kPt{549};
constexpr ControlId kLarge{635};
constexpr ControlId kRadiusPoint{551};
constexpr ControlId kPiRow{1164};
constexpr TextId kUnequalRadii{2914};
constexpr TextId kNoCurve{2173};
constexpr TextId kHalfCircleHasNoPi{4620};

/// A quarter circle of radius 100 about (1100, 2000), from (1000, 2000) to (1100, 2100), with a point half way.
void AddQuarterCircle(StationJob& job) {
  const double half = 100 * std::numbers::sqrt2 / 2;
  job.AddPoint("PC", {1000, 2000, 50});
  job.AddPoint("POC", {1100 - half, 2000 + half, 51});
  job.AddPoint("PT", {1100, 2100, 52});
  job.AddPoint("RP", {1100, 2000, 50});
}

void EnterPoints(test::Surveyor& surveyor, const char* first, const char* second, const char* pt) {
  surveyor.Type({kFirst, kRowEdit}, first);
  surveyor.Type({kSecond, kRowEdit}, second);
  surveyor.Type({kPt, kRowEdit}, pt);
}

TEST(Through3Points, StoresTheCentreAndPiOfAQuarterCircleThroughThreePoints) {
  StationJob job;
  AddQuarterCircle(job);
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    EnterPoints(surveyor, "PC", "POC", "PT");
    surveyor.Check({kRadiusPoint, kRowCheckBox});
    surveyor.Type({kRadiusPoint, kRowEdit}, "C1");
    surveyor.Check({kPiRow, kRowCheckBox});
    surveyor.Type({kPiRow, kRowEdit}, "I1");
    surveyor.Click(kSolve);
    const QString lines = ResultText(surveyor);
    EXPECT_TRUE(lines.contains("157.080")) << lines.toStdString();  // the arc, 50 pi
    EXPECT_TRUE(lines.contains("141.421")) << lines.toStdString();  // the chord, 100 root 2
    TakePictures(surveyor, "through_points");
    // The store rows move on and are cleared after a store.
    EXPECT_FALSE(surveyor.IsChecked({kRadiusPoint, kRowCheckBox}));
    EXPECT_FALSE(surveyor.IsChecked({kPiRow, kRowCheckBox}));

    // Points in line make no circle.
    job.AddPoint("L", {1050, 2050, 50});
    EnterPoints(surveyor, "PC", "L", "PT");
    surveyor.ExpectMessage(kNoCurve);
    surveyor.Click(kSolve);
    EXPECT_TRUE(ResultText(surveyor).isEmpty());
    surveyor.Cancel();
  });
  RunCurveCommand(kThreePointCurveCommand);

  const CPointRecord* centre = job.GetPointDatabase().FindPointByName("C1");
  ASSERT_TRUE(centre);
  EXPECT_THAT(centre->GetGridLocation(), LiesAt(1100, 2000));
  const CPointRecord* pi = job.GetPointDatabase().FindPointByName("I1");
  ASSERT_TRUE(pi);
  EXPECT_THAT(pi->GetGridLocation(), LiesAt(1000, 2100));
  EXPECT_FALSE(job.GetPointDatabase().FindPointByName("C2"));

  const CurveStakeHandover& handover = GetCurveStakeHandover();
  EXPECT_TRUE(handover.turnsRight);
  EXPECT_EQ(handover.pcName, "PC");
  EXPECT_NEAR(handover.curve.radius, 100, 1e-9);
  EXPECT_NEAR(handover.curve.delta, kPi / 2, 1e-9);
}

// A point on the curve beyond the short arc's centre makes the curve the long way round: worked by hand, the three
// quarters of the circle about (1100, 2000) turn left from the PC, whose tangent runs south, and the tangents cross
// behind the PC at (1000, 2100).
TEST(Through3Points, APointOnTheCurveBeyondTheCentreMakesItTheLongArc) {
  StationJob job;
  AddQuarterCircle(job);
  job.AddPoint("S", {1100, 1900, 50});
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    EnterPoints(surveyor, "PC", "S", "PT");
    surveyor.Check({kRadiusPoint, kRowCheckBox});
    surveyor.Type({kRadiusPoint, kRowEdit}, "C1");
    surveyor.Check({kPiRow, kRowCheckBox});
    surveyor.Type({kPiRow, kRowEdit}, "I1");
    surveyor.Click(kSolve);
    EXPECT_TRUE(ResultText(surveyor).contains("471.239")) << ResultText(surveyor).toStdString();  // 150 pi
    surveyor.Cancel();
  });
  RunCurveCommand(kThreePointCurveCommand);
  const CPointRecord* centre = job.GetPointDatabase().FindPointByName("C1");
  ASSERT_TRUE(centre);
  EXPECT_THAT(centre->GetGridLocation(), LiesAt(1100, 2000));
  const CPointRecord* pi = job.GetPointDatabase().FindPointByName("I1");
  ASSERT_TRUE(pi);
  EXPECT_THAT(pi->GetGridLocation(), LiesAt(1000, 2100));
  const CurveStakeHandover& handover = GetCurveStakeHandover();
  EXPECT_FALSE(handover.turnsRight);
  EXPECT_NEAR(handover.curve.delta, 3 * kPi / 2, 1e-9);
  EXPECT_NEAR(handover.backTangent, 3 * kPi / 2, 1e-9) << "south, counter-clockwise from east";
}

TEST(Through3Points, TakesTheLongWayRoundAboutAGivenRadiusPoint) {
  StationJob job;
  AddQuarterCircle(job);
  job.AddPoint("FAR", {1250, 2000, 50});
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Click(kRadiusPointPcPt);
    EnterPoints(surveyor, "RP", "PC", "PT");
    surveyor.Click({kLarge, ChoiceRow::kSecondChoice});
    surveyor.Click(kSolve);
    EXPECT_NEAR(GetCurveStakeHandover().curve.delta, 3 * kPi / 2, 1e-9);
    EXPECT_FALSE(GetCurveStakeHandover().turnsRight);
    TakePictures(surveyor, "through_points_long");

    // A PT farther from the radius point than the PC is refused.
    EnterPoints(surveyor, "RP", "PC", "FAR");
    surveyor.ExpectMessage(kUnequalRadii);
    surveyor.Click(kSolve);
    EXPECT_TRUE(ResultText(surveyor).isEmpty());
    surveyor.Cancel();
  });
  RunCurveCommand(kThreePointCurveCommand);
  EXPECT_EQ(GetCurveStakeHandover().pcName, "PC");
}

// The traverse starts from the point the first row names when Traverse is pressed, not from the one it named at the
// last solve.
TEST(Through3Points, TheTraverseStartsFromThePointTheFirstRowNamesNow) {
  constexpr ControlId kTraverse{454};
  constexpr ControlId kTraverseStart{631};
  StationJob job;
  AddQuarterCircle(job);
  job.AddPoint("RP2", {1100, 2000, 50});
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Click(kRadiusPointPcPt);
    EnterPoints(surveyor, "RP", "PC", "PT");
    surveyor.Click(kSolve);
    surveyor.Choose(kTabs, "Input");
    surveyor.Type({kFirst, kRowEdit}, "RP2");
    surveyor.Expect(kSolutionDialog, [&] {
      EXPECT_EQ(surveyor.Text({kTraverseStart, kRowEdit}), "RP2");
      surveyor.Cancel();
    });
    surveyor.Click(kTraverse);
    surveyor.Cancel();
  });
  RunCurveCommand(kThreePointCurveCommand);
}

// The rows are kept at the start of every solve, so a run that stops at a point without coordinates brings them
// back at the next opening too.
TEST(Through3Points, APointWithoutCoordinatesStopsTheRunAndTheRowsComeBack) {
  constexpr TextId kPointHasNoCoordinates{7455};
  StationJob job;
  AddQuarterCircle(job);
  job.AddPoint("BARE", CLocation::InitNull());
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    EnterPoints(surveyor, "PC", "BARE", "PT");
    surveyor.ExpectMessage(kPointHasNoCoordinates);
    surveyor.Click(kSolve);
    EXPECT_TRUE(ResultText(surveyor).isEmpty());
    surveyor.Cancel();
  });
  RunCurveCommand(kThreePointCurveCommand);
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text({kSecond, kRowEdit}), "BARE");
    EXPECT_EQ(surveyor.Text({kPt, kRowEdit}), "PT");
    surveyor.Cancel();
  });
  RunCurveCommand(kThreePointCurveCommand);
}

TEST(Through3Points, AHalfCircleHasNoPiToStore) {
  StationJob job;
  job.AddPoint("A", {1000, 2000, 50});
  job.AddPoint("B", {1100, 2100, 50});
  job.AddPoint("C", {1200, 2000, 50});
  const int before = job.GetPointDatabase().GetCount();
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    EnterPoints(surveyor, "A", "B", "C");
    surveyor.Check({kPiRow, kRowCheckBox});
    surveyor.ExpectMessage(kHalfCircleHasNoPi);
    surveyor.Click(kSolve);
    EXPECT_TRUE(ResultText(surveyor).contains("314.159"));  // the arc, 100 pi
    surveyor.Cancel();
  });
  RunCurveCommand(kThreePointCurveCommand);
  EXPECT_EQ(job.GetPointDatabase().GetCount(), before);
  EXPECT_NEAR(GetCurveStakeHandover().curve.delta, kPi, 1e-9);
}

// A curve handed on to its layout is solved quietly: back from the layout, the page shows what was typed.
TEST(CurvePages, BackFromTheLayoutThePageShowsItsInput) {
  constexpr ControlId kLayOut{482};
  StationJob job;
  AddQuarterCircle(job);
  const struct {
    ControlId command;
    std::vector<std::pair<ControlId, QString>> typed;
  } pages[] = {
      {kKnownPiCommand, {{ControlId{592}, "RP"}, {ControlId{593}, "0"}, {ControlId{594}, "90"}}},
      {kThreePointCurveCommand, {{kFirst, "PC"}, {kSecond, "POC"}, {kPt, "PT"}}},
      {kRadiusPointCommand, {{ControlId{631}, "PC"}, {ControlId{686}, "PT"}}},
  };
  test::Surveyor surveyor;
  for (const auto& [command, typed] : pages) {
    surveyor.Expect(kSolutionDialog, [&] {
      for (const auto& [row, text] : typed) surveyor.Type({row, kRowEdit}, text);
      surveyor.Click(kSolve);
      surveyor.Choose(kTabs, "Input");
      surveyor.Expect(kSolutionDialog, [&] { surveyor.Cancel(); });
      surveyor.Click(kLayOut);
      EXPECT_TRUE(surveyor.IsVisible({typed.front().first, kRowEdit})) << static_cast<int>(command);
      surveyor.Cancel();
    });
    RunCurveCommand(command);
  }
}

// Each point that a curve is given from may be made where the map snaps to a line of the job or of a base map.
TEST(CurvePages, TheGivenPointsMayBePickedOnTheMapFromALine) {
  constexpr DialogId kPicker{1861};
  constexpr ControlId kPickerMap{469};
  constexpr ControlId kSnappingTool{33098};
  const struct {
    ControlId command;
    std::vector<ControlId> rows;
  } pages[] = {
      {kKnownPiCommand, {ControlId{592}}},
      {kThreePointCurveCommand, {kFirst, kSecond, kPt}},
      {kRadiusPointCommand, {ControlId{631}, ControlId{686}}},
      {kTangentToCirclesCommand, {ControlId{1142}, ControlId{542}}},
      {kCurveTraverseCommand, {ControlId{631}}},
      {kSpiralTraverseCommand, {ControlId{983}}},
  };
  StationJob job;
  test::Surveyor surveyor;
  for (const auto& [command, rows] : pages) {
    surveyor.Expect(kSolutionDialog, [&] {
      for (const ControlId row : rows) {
        surveyor.Expect(kPicker, [&] {
          EXPECT_NE(surveyor.Find({kPickerMap, kSnappingTool}), nullptr)
              << static_cast<int>(command) << " " << static_cast<int>(row);
          surveyor.Cancel();
        });
        surveyor.Click({row, kRowMapButton});
      }
      surveyor.Cancel();
    });
    RunCurveCommand(command);
  }
}

}  // namespace
}  // namespace corvane
