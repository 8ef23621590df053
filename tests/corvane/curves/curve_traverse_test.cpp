#include <cmath>
#include <numbers>

#include "corvane/controls/rows/curve_rows.h"
#include "corvane/core/geometry_matchers.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/preview_objects.h"
#include "platform/color.h"
#include "solution_screens.h"
#include "support/program/arc_direction_row.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kStart{631};
constexpr ControlId kDirection{636};
constexpr ControlId kTurn{633};
constexpr ControlId kPt{599};
constexpr ControlId kRadiusPoint{551};
constexpr TextId kSameNames{2892};

using namespace test_curves;

const CPointRecord* JobPoint(StationJob& job, const QString& name) {
  return job.GetPointDatabase().FindPointByName(name);
}

// A quarter circle of radius 100 from a PC at (1000, 2000): the back tangent runs north, or the chord half the
// central angle to the side of the turn.
struct TraverseCase {
  const char* name;
  int optionClicks;  // the direction row's options are tangent azimuth, tangent bearing, chord azimuth
  const char* direction;
  bool clockwise;
  CLocation radiusPoint;
  CLocation pt;
};

class CurveTraverse : public testing::TestWithParam<TraverseCase> {};

TEST_P(CurveTraverse, StoresThePtAndTheRadiusPoint) {
  const TraverseCase& c = GetParam();
  StationJob job;
  job.AddPoint("A", {1000, 2000, 50});
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type({kStart, kRowEdit}, "A");
    for (int click = 0; click < c.optionClicks; ++click) surveyor.Click({kDirection, kRowOptionButton});
    surveyor.Type({kDirection, kRowEdit}, c.direction);
    if (c.clockwise) surveyor.Click({kTurn, ChoiceRow::kSecondChoice});
    surveyor.Check({kPt, kRowCheckBox});
    surveyor.Type({kPt, kRowEdit}, "PT");
    surveyor.Check({kRadiusPoint, kRowCheckBox});
    surveyor.Type({kRadiusPoint, kRowEdit}, "RP");
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  RunCurveCommand(kCurveTraverseCommand);

  const CPointRecord* pt = JobPoint(job, "PT");
  const CPointRecord* radiusPoint = JobPoint(job, "RP");
  ASSERT_TRUE(pt && radiusPoint);
  EXPECT_THAT(pt->GetGridLocation(), LiesAt(c.pt.x, c.pt.y));
  EXPECT_THAT(radiusPoint->GetGridLocation(), LiesAt(c.radiusPoint.x, c.radiusPoint.y));
  EXPECT_NEAR(pt->GetGridLocation().z, 50, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CurveTraverse,
    testing::Values(TraverseCase{"TangentNorthClockwise", 0, "0", true, {1100, 2000}, {1100, 2100}},
                    TraverseCase{"ChordNorthEastClockwise", 2, "45", true, {1100, 2000}, {1100, 2100}},
                    TraverseCase{"TangentNorthCounterClockwise", 0, "0", false, {900, 2000}, {900, 2100}}),
    [](const testing::TestParamInfo<TraverseCase>& info) { return info.param.name; });

// The direction row offers the tangent and the chord of the curve keyed, whichever is typed, and last: through 60
// degrees the chord of 2 R sin 30° = 50 lies 30 degrees towards the turn. The PT lies at the end of that chord.
TEST(CurveTraverseDirection, ShowsTheTangentOrTheChordOfTheCurveKeyed) {
  using test::KeyedAs;
  constexpr ControlId kFirstPart{533};
  constexpr ControlId kSecondPart{535};
  const struct {
    const char* kind;
    bool clockwise;
    KeyedAs keyed;
    test::TangentAndChord shown;
    double chordAzimuth;  // degrees
  } cases[] = {
      {"right, tangent typed", true, KeyedAs::Tangent, {"30°00'00\"", "60°00'00\""}, 60},
      {"left, tangent typed", false, KeyedAs::Tangent, {"30°00'00\"", "0°00'00\""}, 0},
      {"right, chord typed", true, KeyedAs::Chord, {"0°00'00\"", "30°00'00\""}, 30},
      {"left, chord typed", false, KeyedAs::Chord, {"60°00'00\"", "30°00'00\""}, 30},
  };
  test::Surveyor surveyor;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    StationJob job;
    job.AddPoint("A", {1000, 2000, 50});
    surveyor.Expect(kSolutionDialog, [&] {
      surveyor.Type({kStart, kRowEdit}, "A");
      surveyor.Type({kFirstPart, kRowEdit}, "50");
      surveyor.Type({kSecondPart, kRowEdit}, "60");
      surveyor.Click({kTurn, c.clockwise ? ChoiceRow::kSecondChoice : ChoiceRow::kFirstChoice});
      test::KeyAndSwitchArcDirection(surveyor, kDirection, c.keyed, "30", c.shown);
      surveyor.Check({kPt, kRowCheckBox});
      surveyor.Type({kPt, kRowEdit}, "PT");
      surveyor.Click(kSolve);
      surveyor.Cancel();
    });
    RunCurveCommand(kCurveTraverseCommand);
    const CPointRecord* pt = JobPoint(job, "PT");
    ASSERT_TRUE(pt);
    const double chordAzimuth = c.chordAzimuth * std::numbers::pi / 180;
    EXPECT_THAT(pt->GetGridLocation(), LiesAt(1000 + 50 * std::sin(chordAzimuth), 2000 + 50 * std::cos(chordAzimuth)));
  }
}

// A curve solved from its chord is the same curve when the page opens again: the row still shows the chord, not the
// chord's direction as a tangent. The quarter circle to the right of due north: its chord runs north-east.
TEST(CurveTraverseDirection, AChordSolvedIsStillTheChordWhenThePageOpensAgain) {
  StationJob job;
  job.AddPoint("A", {1000, 2000, 50});
  test::Surveyor surveyor;
  const auto solveAndExpectTheQuarterCircle = [&] {
    surveyor.Click(kSolve);
    const QString lines = ResultText(surveyor);
    EXPECT_TRUE(lines.contains("Easting 1,100.000")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("Northing 2,100.000")) << lines.toStdString();
  };
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type({kStart, kRowEdit}, "A");
    surveyor.Click({kTurn, ChoiceRow::kSecondChoice});
    surveyor.Click({kDirection, kRowOptionButton});
    surveyor.Click({kDirection, kRowOptionButton});
    ASSERT_EQ(surveyor.Text({kDirection, kRowOptionButton}), "Chord azimuth");
    surveyor.Type({kDirection, kRowEdit}, "45");
    solveAndExpectTheQuarterCircle();
    surveyor.Cancel();
  });
  RunCurveCommand(kCurveTraverseCommand);
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text({kDirection, kRowOptionButton}), "Chord azimuth");
    EXPECT_EQ(surveyor.Text({kDirection, kRowEdit}), "45°00'00\"");
    solveAndExpectTheQuarterCircle();
    surveyor.Cancel();
  });
  RunCurveCommand(kCurveTraverseCommand);
}

// The row's tangent and chord are those of the curve on the page: keyed before its start point, and after a part of
// it stepped on to another kind, which makes another curve without a key pressed. Radius 50 through 60 degrees to the
// right from a tangent at 30: the chord at 60. Stepped to the length that the row then shows, L, the curve turns
// through L / 50, and its PT lies 2 R sin(L / 100) along the chord at 30 + L / 100.
TEST(CurveTraverseDirection, TheChordIsThatOfTheCurveKeyedBeforeItsStartAndOfAPartSteppedToAnotherKind) {
  constexpr ControlId kFirstPart{533};
  constexpr ControlId kSecondPart{535};
  constexpr double kRadius = 50;
  StationJob job;
  job.AddPoint("A", {1000, 2000, 50});
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type({kFirstPart, kRowEdit}, "50");
    surveyor.Type({kSecondPart, kRowEdit}, "60");
    surveyor.Click({kTurn, ChoiceRow::kSecondChoice});
    test::ShowDirectionOption(surveyor, kDirection, "Azimuth");
    surveyor.Type({kDirection, kRowEdit}, "30");
    EXPECT_EQ(test::ShowDirectionOption(surveyor, kDirection, "Chord azimuth"), "60°00'00\"");
    test::ShowDirectionOption(surveyor, kDirection, "Azimuth");

    surveyor.Click({kSecondPart, kRowOptionButton});
    ASSERT_EQ(surveyor.Text({kSecondPart, kRowOptionButton}), "Length");
    const double length = surveyor.Text({kSecondPart, kRowEdit}).remove(" m").toDouble();
    const double halfDelta = length / kRadius / 2;
    test::ShowDirectionOption(surveyor, kDirection, "Chord azimuth");
    surveyor.Type({kStart, kRowEdit}, "A");
    surveyor.Check({kPt, kRowCheckBox});
    surveyor.Type({kPt, kRowEdit}, "PT");
    surveyor.Click(kSolve);
    surveyor.Cancel();
    const CPointRecord* pt = JobPoint(job, "PT");
    ASSERT_TRUE(pt);
    const double chordAzimuth = 30 * std::numbers::pi / 180 + halfDelta;
    const double chord = 2 * kRadius * std::sin(halfDelta);
    EXPECT_THAT(pt->GetGridLocation(),
                LiesAt(1000 + chord * std::sin(chordAzimuth), 2000 + chord * std::cos(chordAzimuth)));
  });
  RunCurveCommand(kCurveTraverseCommand);
}

TEST(CurveTraverseChain, AStoredPtStartsTheNextCurve) {
  StationJob job;
  job.AddPoint("A", {1000, 2000, 50});
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type({kStart, kRowEdit}, "A");
    surveyor.Click({kTurn, ChoiceRow::kSecondChoice});
    surveyor.Check({kPt, kRowCheckBox});
    surveyor.Type({kPt, kRowEdit}, "P1");
    surveyor.Click(kSolve);
    const QString lines = ResultText(surveyor);
    EXPECT_TRUE(lines.contains("Length 157.080")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("Easting 1,100.000")) << lines.toStdString();
    // The back tangent runs north into the PC, black, with its arrow at the PC; the construction is blue.
    const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(kMap));
    ASSERT_TRUE(map);
    std::vector<const CPreviewLine*> arrows;
    for (const auto& line : map->GetPreviewItems().lines) {
      if (line->m_bArrow) arrows.push_back(line.get());
    }
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(arrows.front()->m_crColour, MakeColor(0, 0, 0));
    EXPECT_THAT(arrows.front()->m_pSegment->GetStartLocation(), LiesAt(1000, 1900));
    EXPECT_THAT(arrows.front()->m_pSegment->GetEndLocation(), LiesAt(1000, 2000));
    TakePictures(surveyor, "curve_traverse");

    EXPECT_EQ(surveyor.Text({kStart, kRowEdit}), "P1");
    EXPECT_NE(surveyor.Text({kPt, kRowEdit}), "P1");
    // The PT and the centre under one name: the surveyor declines, and nothing is stored.
    surveyor.Check({kPt, kRowCheckBox});
    surveyor.Type({kPt, kRowEdit}, "P2");
    surveyor.Check({kRadiusPoint, kRowCheckBox});
    surveyor.Type({kRadiusPoint, kRowEdit}, "p2");
    surveyor.ExpectMessage(kSameNames, DialogResult::No);
    surveyor.Click(kSolve);
    surveyor.Check({kRadiusPoint, kRowCheckBox}, false);
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  RunCurveCommand(kCurveTraverseCommand);

  EXPECT_EQ(job.GetPointDatabase().GetCount(), 3);  // A, P1 and P2
  const CPointRecord* second = JobPoint(job, "P2");
  ASSERT_TRUE(second);
  EXPECT_THAT(second->GetGridLocation(), LiesAt(1200, 2200));

  // Opened again, the page has the rows of its last solve, the clockwise turn among them: from P1 the
  // quarter circle ends at P2 again.
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text({kStart, kRowEdit}), "P1");
    surveyor.Click(kSolve);
    EXPECT_TRUE(ResultText(surveyor).contains("Easting 1,200.000")) << ResultText(surveyor).toStdString();
    surveyor.Cancel();
  });
  RunCurveCommand(kCurveTraverseCommand);
}

}  // namespace
}  // namespace corvane
