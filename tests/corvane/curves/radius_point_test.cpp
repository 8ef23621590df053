#include "corvane/controls/rows/curve_rows.h"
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

constexpr ControlId kPc{631};
constexpr ControlId kPt{686};
constexpr ControlId kTurn{633};
constexpr ControlId kPart{595};
constexpr ControlId kRadiusPoint{551};
constexpr TextId kNoCurve{1868};

TEST(ComputeRadiusPoint, StoresTheCentreOfAClockwiseQuarterCircle) {
  StationJob job;
  job.AddPoint("A", {1000, 2000, 50});
  job.AddPoint("B", {1100, 2100, 52});
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type({kPc, kRowEdit}, "A");
    surveyor.Type({kPt, kRowEdit}, "B");
    surveyor.Click({kTurn, ChoiceRow::kSecondChoice});
    surveyor.Check({kRadiusPoint, kRowCheckBox});
    surveyor.Type({kRadiusPoint, kRowEdit}, "RP");
    surveyor.Click(kSolve);
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      surveyor.Choose(kTabs, "Input");
      surveyor.Picture(QString("radius_point_%1").arg(size.width()));
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
    }
    // A radius of 50 cannot span a chord of 141.
    surveyor.Type({kPart, kRowEdit}, "50");
    surveyor.ExpectMessage(kNoCurve);
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  RunCurveCommand(kRadiusPointCommand);

  const CPointRecord* centre = job.GetPointDatabase().FindPointByName("RP");
  ASSERT_TRUE(centre);
  EXPECT_THAT(centre->GetGridLocation(), LiesAt(1100, 2000));
}

TEST(ComputeRadiusPoint, HandsItsCurveAndPcToTheTraverse) {
  constexpr ControlId kTraverse{454};
  constexpr ControlId kStartPoint{631};
  constexpr ControlId kTraversePt{599};
  StationJob job;
  job.AddPoint("A", {1000, 2000, 50});
  job.AddPoint("A2", {1000, 2000, 50});
  job.AddPoint("B", {1100, 2100, 52});
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type({kPc, kRowEdit}, "A");
    surveyor.Type({kPt, kRowEdit}, "B");
    surveyor.Click({kTurn, ChoiceRow::kSecondChoice});
    surveyor.Type({kPart, kRowEdit}, "100");
    surveyor.Click(kSolve);
    surveyor.Choose(kTabs, "Input");
    // The PC named when Traverse is pressed, not the one of the last solve.
    surveyor.Type({kPc, kRowEdit}, "A2");
    // The quarter circle of radius 100 from A2, run clockwise from due north, ends on B.
    surveyor.Expect(kSolutionDialog, [&] {
      EXPECT_EQ(surveyor.Text({kStartPoint, kRowEdit}), "A2");
      surveyor.Click({kTurn, ChoiceRow::kSecondChoice});
      surveyor.Check({kTraversePt, kRowCheckBox});
      surveyor.Type({kTraversePt, kRowEdit}, "T1");
      surveyor.Click(kSolve);
      surveyor.Cancel();
    });
    surveyor.Click(kTraverse);
    surveyor.Cancel();
  });
  RunCurveCommand(kRadiusPointCommand);

  const CPointRecord* end = job.GetPointDatabase().FindPointByName("T1");
  ASSERT_TRUE(end);
  EXPECT_THAT(end->GetGridLocation(), LiesAt(1100, 2100));
}

TEST(ComputeRadiusPoint, OffersTheStakeoutOnlyWhileTheCentralAngleIsNotTheGivenPart) {
  constexpr ControlId kStake{3890};
  StationJob job;
  job.AddPoint("A", {1000, 2000, 50});
  job.AddPoint("B", {1100, 2100, 52});
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    const auto& part = dynamic_cast<const CCompoundArc1Control&>(*surveyor.Find(kPart));
    // Picks the part on the input tab with the row's option button, and tells whether Stake may be tapped then.
    const auto stakeableWith = [&](ScrollItemType kind) {
      surveyor.Choose(kTabs, "Input");
      for (int click = 0; click < 6 && part.GetValueKind() != kind; ++click) {
        surveyor.Click({kPart, kRowOptionButton});
      }
      EXPECT_EQ(part.GetValueKind(), kind);
      return surveyor.IsEnabled(kStake);
    };
    surveyor.Type({kPc, kRowEdit}, "A");
    surveyor.Type({kPt, kRowEdit}, "B");
    surveyor.Click(kSolve);
    EXPECT_TRUE(surveyor.IsEnabled(kStake));

    EXPECT_FALSE(stakeableWith(ScrollItemType::Delta));
    // A solve by the central angle leaves it disabled, and the next part chosen enables it again.
    surveyor.Type({kPart, kRowEdit}, "90");
    surveyor.Click(kSolve);
    EXPECT_FALSE(surveyor.IsEnabled(kStake));
    EXPECT_TRUE(stakeableWith(ScrollItemType::Tangent));
    surveyor.Cancel();
  });
  RunCurveCommand(kRadiusPointCommand);
}

// A PC and a PT 100 m apart on each axis and a radius of 100: a quarter circle, or three quarters the long way
// round, whose centre stands on the side the turn and the arc give; the long arc's PI lies behind the PC.
TEST(ComputeRadiusPoint, TheTurnAndTheLongArcPlaceTheCentreAndThePi) {
  constexpr ControlId kLarge{635};
  constexpr ControlId kPiRow{1164};
  struct Case {
    bool clockwise;
    bool large;
    CLocation rp;
    CLocation pi;
  };
  const Case cases[]{
      {true, false, {1100, 2000}, {1000, 2100}},
      {false, false, {1000, 2100}, {1100, 2000}},
      {true, true, {1000, 2100}, {1100, 2000}},
      {false, true, {1100, 2000}, {1000, 2100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "clockwise " << c.clockwise << ", long " << c.large);
    StationJob job;
    job.AddPoint("A", {1000, 2000, 50});
    job.AddPoint("B", {1100, 2100, 52});
    test::Surveyor surveyor;
    surveyor.Expect(kSolutionDialog, [&] {
      surveyor.Type({kPc, kRowEdit}, "A");
      surveyor.Type({kPt, kRowEdit}, "B");
      surveyor.Click({kTurn, c.clockwise ? ChoiceRow::kSecondChoice : ChoiceRow::kFirstChoice});
      surveyor.Click({kLarge, c.large ? ChoiceRow::kSecondChoice : ChoiceRow::kFirstChoice});
      surveyor.Type({kPart, kRowEdit}, "100");
      surveyor.Check({kRadiusPoint, kRowCheckBox});
      surveyor.Type({kRadiusPoint, kRowEdit}, "RP");
      surveyor.Check({kPiRow, kRowCheckBox});
      surveyor.Type({kPiRow, kRowEdit}, "PI");
      surveyor.Click(kSolve);
      surveyor.Cancel();
    });
    RunCurveCommand(kRadiusPointCommand);
    const CPointRecord* centre = job.GetPointDatabase().FindPointByName("RP");
    const CPointRecord* piPoint = job.GetPointDatabase().FindPointByName("PI");
    ASSERT_TRUE(centre && piPoint);
    EXPECT_THAT(centre->GetGridLocation(), LiesAt(c.rp.x, c.rp.y));
    EXPECT_THAT(piPoint->GetGridLocation(), LiesAt(c.pi.x, c.pi.y));
  }
}

// A tangent length fits the long arc as well as the short one: 100 on a chord of 100 * sqrt(2) is a quarter circle of
// radius 100, or three quarters of it, as the long-arc row says.
TEST(ComputeRadiusPoint, ByItsTangentLengthTheLongArcIsTheRestOfTheCircle) {
  constexpr ControlId kLarge{635};
  constexpr ControlId kPiRow{1164};
  for (const bool large : {false, true}) {
    SCOPED_TRACE(large ? "long" : "short");
    StationJob job;
    job.AddPoint("A", {1000, 2000, 50});
    job.AddPoint("B", {1100, 2100, 52});
    test::Surveyor surveyor;
    surveyor.Expect(kSolutionDialog, [&] {
      const auto& part = dynamic_cast<const CCompoundArc1Control&>(*surveyor.Find(kPart));
      for (int click = 0; click < 6 && part.GetValueKind() != ScrollItemType::Tangent; ++click)
        surveyor.Click({kPart, kRowOptionButton});
      ASSERT_EQ(part.GetValueKind(), ScrollItemType::Tangent);
      surveyor.Type({kPc, kRowEdit}, "A");
      surveyor.Type({kPt, kRowEdit}, "B");
      surveyor.Click({kTurn, ChoiceRow::kSecondChoice});
      surveyor.Click({kLarge, large ? ChoiceRow::kSecondChoice : ChoiceRow::kFirstChoice});
      surveyor.Type({kPart, kRowEdit}, "100");
      surveyor.Check({kRadiusPoint, kRowCheckBox});
      surveyor.Type({kRadiusPoint, kRowEdit}, "RP");
      surveyor.Check({kPiRow, kRowCheckBox});
      surveyor.Type({kPiRow, kRowEdit}, "PI");
      surveyor.Click(kSolve);
      const CurveStakeHandover& handover = GetCurveStakeHandover();
      EXPECT_NEAR(handover.curve.radius, 100, 1e-6);
      EXPECT_NEAR(handover.curve.delta, (large ? 3 : 1) * kHalfPi, 1e-9);
      EXPECT_NEAR(handover.curve.tangent, 100, 1e-6);
      surveyor.Cancel();
    });
    RunCurveCommand(kRadiusPointCommand);
    const CPointRecord* centre = job.GetPointDatabase().FindPointByName("RP");
    const CPointRecord* piPoint = job.GetPointDatabase().FindPointByName("PI");
    ASSERT_TRUE(centre && piPoint);
    // Clockwise from A to B: the short arc turns about (1100, 2000), the long one about (1000, 2100).
    EXPECT_THAT(centre->GetGridLocation(), large ? LiesAt(1000, 2100) : LiesAt(1100, 2000));
    EXPECT_THAT(piPoint->GetGridLocation(), large ? LiesAt(1100, 2000) : LiesAt(1000, 2100));
  }
}

// The rows are kept at the start of every solve, so a run that stops at a point without coordinates brings them back
// at the next opening too.
TEST(ComputeRadiusPoint, APointWithoutCoordinatesStopsTheRunAndTheRowsComeBack) {
  constexpr TextId kPointHasNoCoordinates{7455};
  StationJob job;
  job.AddPoint("A", {1000, 2000, 50});
  job.AddPoint("BARE", CLocation::InitNull());
  test::Surveyor surveyor;
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type({kPc, kRowEdit}, "A");
    surveyor.Type({kPt, kRowEdit}, "BARE");
    surveyor.Type({kPart, kRowEdit}, "75");
    surveyor.ExpectMessage(kPointHasNoCoordinates);
    surveyor.Click(kSolve);
    EXPECT_TRUE(ResultText(surveyor).isEmpty());
    surveyor.Cancel();
  });
  RunCurveCommand(kRadiusPointCommand);
  surveyor.Expect(kSolutionDialog, [&] {
    EXPECT_EQ(surveyor.Text({kPc, kRowEdit}), "A");
    EXPECT_EQ(surveyor.Text({kPt, kRowEdit}), "BARE");
    surveyor.Cancel();
  });
  RunCurveCommand(kRadiusPointCommand);
}

}  // namespace
}  // namespace corvane
