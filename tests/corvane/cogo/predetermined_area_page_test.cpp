#include <cmath>

#include "cogo_screens.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/controls/rows/curve_rows.h"
#include "corvane/core/geometry_matchers.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"

namespace corvane {
namespace {

using namespace test_cogo;
using testing::HasSubstr;
using testing::Not;

constexpr ControlId kAreaCommand{32782};
constexpr ControlId kMethod{405};
constexpr ControlId kCorner{631};
constexpr ControlId kArea{401};
constexpr ControlId kAreaOn{406};
constexpr TextId kNotACorner{22353};
constexpr TextId kNoStraightCut{22360};

class PredeterminedAreaPage : public CogoTest {
 protected:
  void SetUp() override {
    // 100 by 50: 5000 m².
    job.AddPoint("A", {1000, 1000, 10});
    job.AddPoint("B", {1100, 1000, 10});
    job.AddPoint("C", {1100, 1050, 10});
    job.AddPoint("D", {1000, 1050, 10});
    job.AddPoint("E", {900, 900, 10});
    RememberLine("A,B,C,D,A");
  }

  void Cut(bool parallel, const QString& corner, const QString& area) {
    surveyor.Click({kMethod, parallel ? ChoiceRow::kFirstChoice : ChoiceRow::kSecondChoice});
    surveyor.Type({kCorner, kRowEdit}, corner);
    surveyor.Type({kArea, kRowEdit}, area);
  }

  void StoreFrom(const QString& name) {
    surveyor.Check({kStore, kRowCheckBox});
    surveyor.Type({kStore, kRowEdit}, name);
  }
};

TEST_F(PredeterminedAreaPage, AParallelCutStoresCornersThatEncloseTheAreaAgain) {
  Run(kPreDeterminedArea, [&] {
    // 1000 m² off side AB, 100 long, is a strip 10 deep.
    Cut(true, "A", "1000");
    StoreFrom("N1");
    surveyor.Click(kSolve);
    EXPECT_THAT(Results(), HasSubstr("Area cut off 1,000.000 m²"));
    EXPECT_THAT(Results(), HasSubstr("Area left 4,000.000 m²"));
    TakePictures("predetermined_area");
    surveyor.Choose(kTabs, "Input");
    // More than the figure holds is refused, with what it holds.
    surveyor.Type({kArea, kRowEdit}, "6000");
    surveyor.ExpectMessage(QString("5,000.000 m²"));
    surveyor.Click(kSolve);
    surveyor.Type({kCorner, kRowEdit}, "E");
    surveyor.ExpectMessage(kNotACorner);
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  EXPECT_THAT(job.Point("N1").GetGridLocation(), IsAt({1100, 1010, kUnset}));
  EXPECT_THAT(job.Point("N2").GetGridLocation(), IsAt({1000, 1010, kUnset}));
  EXPECT_EQ(job.Point("N2").GetDescription(), "Area corner");

  // The area routine finds the piece of the stored corners to hold what was asked for.
  RememberLine("A,B,N1,N2");
  Run(kAreaCommand, [&] {
    surveyor.Click(kSolve);
    EXPECT_THAT(Results(), HasSubstr("Area 1,000.000 m²"));
    surveyor.Cancel();
  });
}

TEST_F(PredeterminedAreaPage, AHingedCutEndsWhereItsTriangleHoldsTheArea) {
  Run(kPreDeterminedArea, [&] {
    // From A, the triangle A, B, (1100, y) holds 100 y / 2: 1000 m² ends 20 up side BC.
    Cut(false, "A", "1000");
    StoreFrom("H1");
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  EXPECT_THAT(job.Point("H1").GetGridLocation(), IsAt({1100, 1020, kUnset}));
}

// A square of 100 from A with a notch whose corner N lies on the diagonal from A to Q: the line of side Q-N runs on
// through the figure to A, and the part of the figure beyond it, the triangle A, N, T, holds 2500 m².
TEST_F(PredeterminedAreaPage, ANotchedFigureIsCutOnlyWhereTheCutStaysInsideIt) {
  job.AddPoint("Q", {1100, 1100, 10});
  job.AddPoint("N", {1050, 1050, 10});
  job.AddPoint("T", {1000, 1100, 10});
  RememberLine("A,B,Q,N,T,A");
  Run(kPreDeterminedArea, [&] {
    // Parallel to Q-N, every piece that keeps the side holds that triangle too: 1000 m² cannot be cut.
    Cut(true, "Q", "1000");
    surveyor.ExpectMessage(kNoStraightCut);
    surveyor.Click(kSolve);
    // 6000 m² leaves the triangle at B of 1500 m², whose legs are sqrt(3000) = 54.772 long.
    Cut(true, "Q", "6000");
    StoreFrom("P1");
    surveyor.Click(kSolve);
    EXPECT_THAT(Results(), HasSubstr("Area left 1,500.000 m²"));
    surveyor.Choose(kTabs, "Input");
    // From Q the fan's first triangle, Q, N, T, lies outside the figure, so the line to a point on T-A that makes
    // up 1000 m² would cross the notch's side N-T.
    Cut(false, "Q", "1000");
    surveyor.ExpectMessage(kNoStraightCut);
    surveyor.Click(kSolve);
    // From A: the triangle A, B, Q holds 5000, A, Q, N nothing, and A, N, T 2500, so 6000 ends 2/5 of the way from N
    // to T, at (1030, 1070), and the line from A to it stays inside.
    Cut(false, "A", "6000");
    StoreFrom("H1");
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  EXPECT_THAT(job.Point("P1").GetGridLocation(), LiesAt(1100 - std::sqrt(3000.0), 1000));
  EXPECT_THAT(job.Point("P2").GetGridLocation(), LiesAt(1100, 1000 + std::sqrt(3000.0)));
  EXPECT_THAT(job.Point("H1").GetGridLocation(), LiesAt(1030, 1070));
}

// A figure given open is cut as closed, and its map draws the side from its last corner back to its first beside the
// line of the cut.
TEST_F(PredeterminedAreaPage, ACutFromCornerToCornerStoresNoPoint) {
  const int pointsBefore = job.GetPointDatabase().GetCount();
  Run(kPreDeterminedArea, [&] {
    // From A, the triangle A, B, C holds half the rectangle: the cut ends on C itself.
    Cut(false, "A", "2500");
    StoreFrom("H1");
    surveyor.Click(kSolve);
    EXPECT_THAT(Results(), HasSubstr("adds no new corner"));
    EXPECT_THAT(Results(), Not(HasSubstr("New corner")));
    EXPECT_THAT(Results(), HasSubstr("Area cut off 2,500.000 m²"));
    surveyor.Cancel();
  });
  EXPECT_EQ(job.GetPointDatabase().GetCount(), pointsBefore);
}

// A house of 100 by 50 with its ridge 30 above the eaves, at coordinates of a projected grid: the rectangle below the
// eaves holds 5000 m², so the cut parallel to the base runs from eave to eave.
TEST_F(PredeterminedAreaPage, ACutThroughTwoCornersOfTheFigureStoresNoPoint) {
  const CLocation origin{612345.678, 5432109.876, 10};
  const std::pair<const char*, CLocation> house[] = {
      {"H1", {0, 0, 0}}, {"H2", {100, 0, 0}}, {"H3", {100, 50, 0}}, {"H4", {50, 80, 0}}, {"H5", {0, 50, 0}}};
  for (const auto& [name, corner] : house) job.AddPoint(name, origin.Add(corner));
  RememberLine("H1,H2,H3,H4,H5,H1");
  const int pointsBefore = job.GetPointDatabase().GetCount();
  Run(kPreDeterminedArea, [&] {
    Cut(true, "H1", "5000");
    StoreFrom("N1");
    surveyor.Click(kSolve);
    EXPECT_THAT(Results(), HasSubstr("adds no new corner"));
    EXPECT_THAT(Results(), HasSubstr("Area cut off 5,000.000 m²"));
    EXPECT_THAT(Results(), HasSubstr("Area left 1,500.000 m²"));
    surveyor.Cancel();
  });
  EXPECT_EQ(job.GetPointDatabase().GetCount(), pointsBefore);
}

// The plot's far side a half circle about O, of radius 50: up to 30 beyond its chord the band holds 1200 + 2500
// asin(0.6) m² (the rectangle under the chord at 30 and the two sectors beside it), where the circle is 40 either
// side of O.
TEST_F(PredeterminedAreaPage, AFigureWithAnArcIsCutAlongIt) {
  job.AddPoint("O", {1050, 1050, 10});
  RememberLine("A,B,C(O,L)D,A");
  const double area = 5000 + 1200 + 2500 * std::asin(0.6);
  Run(kPreDeterminedArea, [&] {
    Cut(true, "A", QString::number(area, 'f', 6));
    StoreFrom("K1");
    surveyor.Click(kSolve);
    EXPECT_THAT(Results(), HasSubstr("Area left 1,118.238 m²"));
    surveyor.Cancel();
  });
  EXPECT_THAT(job.Point("K1").GetGridLocation(), LiesAt(1090, 1080));
  EXPECT_THAT(job.Point("K2").GetGridLocation(), LiesAt(1010, 1080));
}

TEST_F(PredeterminedAreaPage, AnAreaOnTheGroundIsCutAsTheGridAreaThatTheScaleMakesOfIt) {
  // Grid = ground x 0.9996, so a square metre on the ground is 0.9996² = 0.99920016 m² on the grid.
  job.GetCurrentSetup().SetScaleMode(ScaleMode::Fixed, 0.9996, kUnset, kUnset, kUnset);
  Run(kPreDeterminedArea, [&] {
    Cut(true, "A", "1000");
    surveyor.Click({kAreaOn, ChoiceRow::kSecondChoice});
    StoreFrom("G1");
    surveyor.Click(kSolve);
    EXPECT_THAT(Results(), HasSubstr("Area cut off 999.200 m²"));
    EXPECT_THAT(Results(), HasSubstr("Area cut off Ground 1,000.000 m²"));
    TakePictures("predetermined_area_ground");
    // More than the figure holds is refused with what it holds on the ground: 5000 / 0.99920016 = 5,004.002 m².
    surveyor.Choose(kTabs, "Input");
    surveyor.Type({kArea, kRowEdit}, "5005");
    surveyor.ExpectMessage(QString("5,004.002 m²"));
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  EXPECT_THAT(job.Point("G1").GetGridLocation(), IsAt({1100, 1000 + 9.9920016, kUnset}));
}

TEST_F(PredeterminedAreaPage, WithoutAScaleTheAreaIsOnTheGrid) {
  Run(kPreDeterminedArea, [&] {
    EXPECT_FALSE(surveyor.IsEnabled({kAreaOn, ChoiceRow::kSecondChoice}));
    surveyor.Cancel();
  });
}

TEST_F(PredeterminedAreaPage, TheMapClosesAnOpenFigure) {
  RememberLine("A,B,C,D");
  Run(kPreDeterminedArea, [&] {
    Cut(false, "A", "1000");
    surveyor.Click(kSolve);
    EXPECT_THAT(Results(), HasSubstr("Area left 4,000.000 m²"));
    const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(kMap));
    ASSERT_TRUE(map);
    const auto& lines = map->GetPreviewItems().lines;
    const auto runs = [](const CPreviewLine& line, const CLocation& from, const CLocation& to) {
      return line.m_pSegment->GetStartLocation().HorizontalEquals(from) &&
             line.m_pSegment->GetEndLocation().HorizontalEquals(to);
    };
    EXPECT_EQ(lines.size(), 2U);
    EXPECT_EQ(std::ranges::count_if(lines,
                                    [&](const auto& line) {
                                      return runs(*line, {1000, 1050}, {1000, 1000});
                                    }),
              1);
    EXPECT_EQ(std::ranges::count_if(lines,
                                    [&](const auto& line) {
                                      return runs(*line, {1000, 1000}, {1100, 1020});
                                    }),
              1);
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
