#include "corvane/cogo/predetermined_area.h"

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "corvane/core/geometry_matchers.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

/// The surveyor's area by coordinates, the plain shoelace sum over the corners, written apart from the code.
double ShoelaceArea(const std::vector<CLocation>& corners) {
  double sum = 0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const CLocation& a = corners[i];
    const CLocation& b = corners[(i + 1) % corners.size()];
    sum += a.x * b.y - b.x * a.y;
  }
  return std::abs(sum) / 2;
}

const std::vector<CLocation> kRectangle{{0, 0}, {100, 0}, {100, 50}, {0, 50}};

TEST(PredeterminedArea, AParallelCutOfARectangleRunsAtAreaOverSide) {
  const auto cut = CutParallelToSide(kRectangle, 0, 1000);
  ASSERT_TRUE(cut);
  EXPECT_THAT(cut->newCorners, UnorderedElementsAre(LiesAt(100, 10), LiesAt(0, 10)));
  EXPECT_NEAR(cut->area, 1000, 1e-6);
  // Clockwise, and off the short side: 1000 / 50 = 20 in from x = 100.
  const std::vector<CLocation> clockwise(kRectangle.rbegin(), kRectangle.rend());
  const auto fromSide = CutParallelToSide(clockwise, 1, 1000);
  ASSERT_TRUE(fromSide);
  EXPECT_THAT(fromSide->newCorners, UnorderedElementsAre(LiesAt(80, 0), LiesAt(80, 50)));
}

TEST(PredeterminedArea, AHingedCutOfARectangleEndsWhereItsTriangleHoldsTheArea) {
  // From corner 0, the triangle to (100, 0) and (100, y) holds 100 y / 2, so 1000 needs y = 20.
  const auto cut = CutHingedAtCorner(kRectangle, 0, 1000);
  ASSERT_TRUE(cut);
  EXPECT_THAT(cut->newCorners, ElementsAre(LiesAt(100, 20)));
  EXPECT_NEAR(cut->area, 1000, 1e-6);
  // Past the first triangle (2500), the rest is taken from the next side: 3000 = 2500 + 100 (50 - ...) / 2 ...
  const auto further = CutHingedAtCorner(kRectangle, 0, 3000);
  ASSERT_TRUE(further);
  // ... with its third corner at (x, 50): the triangle (0,0), (100,50), (x,50) holds 50 (100 - x) / 2 = 500.
  EXPECT_THAT(further->newCorners, ElementsAre(LiesAt(80, 50)));
}

TEST(PredeterminedArea, AnIrregularFigureKeepsTheAreaWhenItsPieceIsRecomputed) {
  // A pentagon with a notch, far from the grid origin, in grid order.
  std::vector<CLocation> figure;
  for (const CLocation corner : {CLocation{0, 0}, {120, -10}, {140, 60}, {70, 45}, {-10, 80}})
    figure.push_back(kGridOrigin.Add(corner).WithElevation(kUnset));
  const double whole = ShoelaceArea(figure);
  for (int side = 0; side < 5; ++side) {
    SCOPED_TRACE(side);
    const auto parallel = CutParallelToSide(figure, side, whole / 3);
    ASSERT_TRUE(parallel);
    EXPECT_NEAR(ShoelaceArea(parallel->piece), whole / 3, 1e-3);
    ASSERT_EQ(parallel->newCorners.size(), 2u);
    // The cut runs parallel to the side that it was asked for.
    const CLocation& from = figure[side];
    const CLocation& to = figure[(side + 1) % 5];
    const CLocation& first = parallel->newCorners[0];
    const CLocation& second = parallel->newCorners[1];
    const double sine = ((to.x - from.x) * (second.y - first.y) - (to.y - from.y) * (second.x - first.x)) /
                        (from.HorizontalDistanceTo(to) * first.HorizontalDistanceTo(second));
    EXPECT_NEAR(sine, 0, 1e-9);
    const auto hinged = CutHingedAtCorner(figure, side, whole / 4);
    ASSERT_TRUE(hinged);
    EXPECT_NEAR(ShoelaceArea(hinged->piece), whole / 4, 1e-3);
  }
}

/// No two corners of the piece, next to each other or first and last, lie on one point.
bool HasEachCornerOnce(const std::vector<CLocation>& piece) {
  for (std::size_t i = 0; i < piece.size(); ++i) {
    if (piece[i].HorizontalDistanceTo(piece[(i + 1) % piece.size()]) < 1e-6) return false;
  }
  return true;
}

TEST(PredeterminedArea, ACutThroughCornersAddsOnlyTheCornersItMakes) {
  // A house of a 100 by 20 base and a 20 m roof; a square of 100 with a corner raised to 30; an L.
  const std::vector<CLocation> house{{0, 0}, {100, 0}, {100, 20}, {50, 40}, {0, 20}};
  const std::vector<CLocation> eaves{{0, 0}, {100, 0}, {100, 50}, {50, 80}, {0, 50}};
  const std::vector<CLocation> eavesClockwise{{0, 0}, {0, 50}, {50, 80}, {100, 50}, {100, 0}};
  std::vector<CLocation> eavesOnTheGrid;
  for (const CLocation& corner : eaves) eavesOnTheGrid.push_back(kGridOrigin.Add(corner).WithElevation(kUnset));
  const std::vector<CLocation> tilted{{0, 0}, {100, 0}, {100, 30}, {0, 20}};
  const std::vector<CLocation> ell{{0, 0}, {100, 0}, {100, 20}, {50, 20}, {50, 50}, {0, 50}};
  const struct {
    const char* what;
    const std::vector<CLocation>& figure;
    bool parallel;
    int corner;
    double area;
    std::vector<CLocation> newCorners;  ///< Worked out by hand.
    CLocation cutFrom, cutTo;
  } cases[] = {
      {"parallel, through two corners", house, true, 0, 2000, {}, {0, 20}, {100, 20}},
      {"parallel, through the eaves", eaves, true, 0, 5000, {}, {0, 50}, {100, 50}},
      {"parallel, through the eaves clockwise", eavesClockwise, true, 4, 5000, {}, {0, 50}, {100, 50}},
      {"parallel, through the eaves at grid coordinates",
       eavesOnTheGrid,
       true,
       0,
       5000,
       {},
       kGridOrigin.Add({0, 50}),
       kGridOrigin.Add({100, 50})},
      {"parallel, through one corner", tilted, true, 0, 2000, {{100, 20}}, {0, 20}, {100, 20}},
      {"parallel, along an edge", ell, true, 0, 2000, {{0, 20}}, {0, 20}, {100, 20}},
      {"parallel, through no corner", house, true, 0, 1000, {{100, 10}, {0, 10}}, {0, 10}, {100, 10}},
      // From (0, 0): the triangle to (100, 0) and (100, 50) holds 2500, the next to (0, 50) 2500 more.
      {"hinged, onto the far corner", kRectangle, false, 0, 2500, {}, {0, 0}, {100, 50}},
      {"hinged, onto a side", kRectangle, false, 0, 1000, {{100, 20}}, {0, 0}, {100, 20}},
      // From (100, 0) round the house: the triangle to (100, 20) and (50, 40) holds 500, the next to (0, 20) 1500.
      {"hinged, onto the corner after the first", house, false, 1, 2000, {}, {100, 0}, {0, 20}},
      {"hinged, two thirds along the next side",
       house,
       false,
       1,
       1500,
       {{50 - 100.0 / 3, 40 - 40.0 / 3}},
       {100, 0},
       {50 - 100.0 / 3, 40 - 40.0 / 3}},
  };
  for (const auto& [what, figure, parallel, corner, area, newCorners, cutFrom, cutTo] : cases) {
    SCOPED_TRACE(what);
    const auto cut = parallel ? CutParallelToSide(figure, corner, area) : CutHingedAtCorner(figure, corner, area);
    ASSERT_TRUE(cut);
    EXPECT_NEAR(ShoelaceArea(cut->piece), area, 1e-6);
    EXPECT_TRUE(HasEachCornerOnce(cut->piece));
    ASSERT_EQ(cut->newCorners.size(), newCorners.size());
    for (std::size_t i = 0; i < newCorners.size(); ++i) {
      EXPECT_THAT(cut->newCorners[i], LiesAt(newCorners[i].x, newCorners[i].y));
    }
    const bool sameWay = cut->cutFrom.HorizontalDistanceTo(cutFrom) < cut->cutFrom.HorizontalDistanceTo(cutTo);
    EXPECT_THAT(cut->cutFrom, LiesAt(sameWay ? cutFrom.x : cutTo.x, sameWay ? cutFrom.y : cutTo.y));
    EXPECT_THAT(cut->cutTo, LiesAt(sameWay ? cutTo.x : cutFrom.x, sameWay ? cutTo.y : cutFrom.y));
  }
}

TEST(PredeterminedArea, CutsOfRandomFiguresHoldTheAreaAndAddNoCornerTwice) {
  std::mt19937 random(65);
  std::uniform_real_distribution<double> unit(0, 1);
  int cuts = 0;
  for (int trial = 0; trial < 300; ++trial) {
    // A figure round a centre at grid coordinates, its corners at rising angles and random distances: never crossing.
    const int count = 3 + trial % 6;
    std::vector<CLocation> figure;
    for (int i = 0; i < count; ++i) {
      const double angle = 2 * std::numbers::pi * (i + 0.8 * unit(random)) / count;
      const double reach = 20 + 80 * unit(random);
      figure.push_back(kGridOrigin.AddScaledVector(reach, std::cos(angle), std::sin(angle)).WithElevation(kUnset));
    }
    const double whole = ShoelaceArea(figure);
    const int corner = trial % count;
    const double area = whole * (0.05 + 0.9 * unit(random));
    for (const bool parallel : {true, false}) {
      const auto cut = parallel ? CutParallelToSide(figure, corner, area) : CutHingedAtCorner(figure, corner, area);
      if (!cut) continue;  // The side's line runs on through the figure, or the line from the corner leaves it.
      ++cuts;
      EXPECT_NEAR(ShoelaceArea(cut->piece), area, 1e-6 * whole) << trial;
      EXPECT_TRUE(HasEachCornerOnce(cut->piece)) << trial;
      for (const CLocation& added : cut->newCorners) {
        for (const CLocation& old : figure) EXPECT_GT(added.HorizontalDistanceTo(old), 1e-6) << trial;
      }
    }
  }
  EXPECT_GT(cuts, 300);
}

// A plot of 100 by 50 whose far side is a half circle of radius 50 about (50, 50), and one whose far side bites into
// it along a quarter circle about (50, 100). Areas from the circle's own formulas: a half disc, a segment cut off by a
// chord at `d` from the centre, r² acos(d / r) - d sqrt(r² - d²), and a sector less its triangle.
TEST(PredeterminedArea, FiguresWithArcsAreCutAlongTheirCircles) {
  const double pi = std::numbers::pi;
  const std::vector<FigureSide> dome{{{0, 0}}, {{100, 0}}, {{100, 50}, pi, {50, 50}}, {{0, 50}}};
  const std::vector<FigureSide> domeClockwise{{{0, 0}}, {{0, 50}, -pi, {50, 50}}, {{100, 50}}, {{100, 0}}};
  const double biteRadius = std::sqrt(5000.0);
  const std::vector<FigureSide> bitten{{{0, 0}}, {{100, 0}}, {{100, 50}, -pi / 2, {50, 100}}, {{0, 50}}};
  const auto segment = [](double radius, double fromCentre) {
    return radius * radius * std::acos(fromCentre / radius) -
           fromCentre * std::sqrt(radius * radius - fromCentre * fromCentre);
  };
  EXPECT_NEAR(SignedFigureArea(dome), 5000 + pi * 2500 / 2, 1e-9);
  EXPECT_NEAR(SignedFigureArea(domeClockwise), -(5000 + pi * 2500 / 2), 1e-9);
  EXPECT_NEAR(SignedFigureArea(bitten), 5000 - segment(biteRadius, 50), 1e-9);

  // Up the dome to y = 80, where the circle is 40 either side of its centre: the band from its chord at 50 holds the
  // half disc less the segment beyond the chord at 30.
  const double toEighty = 5000 + pi * 2500 / 2 - segment(50, 30);
  // From (0, 0) round to the point of the circle at 60°: the triangles to (100, 0), (100, 50) and to that point, and
  // the segment of 60° between the arc and its chord.
  const CLocation at60{75, 50 + 25 * std::sqrt(3.0)};
  const double toAt60 = 2500 + (100 * at60.y - 50 * at60.x) / 2 + 2500 * (pi / 3 - std::sin(pi / 3)) / 2;
  // Across the bite at y = 40, 60 below its centre: the strip less the segment of the bite below it.
  const double biteAtForty = std::sqrt(5000.0 - 3600);
  const struct {
    const char* what;
    const std::vector<FigureSide>& figure;
    bool parallel;
    int corner;
    double area;
    std::vector<CLocation> newCorners;
  } cases[] = {
      {"parallel, across the dome", dome, true, 0, toEighty, {{90, 80}, {10, 80}}},
      {"parallel, clockwise", domeClockwise, true, 3, toEighty, {{10, 80}, {90, 80}}},
      {"parallel, below the dome", dome, true, 0, 2000, {{100, 20}, {0, 20}}},
      {"parallel, across the bite",
       bitten,
       true,
       0,
       4000 - segment(biteRadius, 60),
       {{100, 40}, {50 + biteAtForty, 40}, {50 - biteAtForty, 40}, {0, 40}}},
      {"hinged, onto the arc", dome, false, 0, toAt60, {at60}},
      {"hinged, clockwise onto the arc", domeClockwise, false, 0, SignedFigureArea(dome) - toAt60, {at60}},
      {"hinged, onto the start of the arc", dome, false, 0, 2500, {}},
  };
  for (const auto& [what, figure, parallel, corner, area, newCorners] : cases) {
    SCOPED_TRACE(what);
    const auto cut = parallel ? CutParallelToSide(figure, corner, area) : CutHingedAtCorner(figure, corner, area);
    ASSERT_TRUE(cut);
    EXPECT_NEAR(cut->area, area, 1e-6);
    ASSERT_EQ(cut->newCorners.size(), newCorners.size());
    for (std::size_t i = 0; i < newCorners.size(); ++i) {
      EXPECT_THAT(cut->newCorners[i], LiesAt(newCorners[i].x, newCorners[i].y));
    }
  }
  EXPECT_FALSE(CutParallelToSide(dome, 2, 1000)) << "no line is parallel to an arc";
  // From (100, 50), 500 m² end 38.5 down the side at x = 0, and the line to there passes through the bite, 30.7 above
  // the base where the bite comes down to 29.3.
  EXPECT_FALSE(CutHingedAtCorner(bitten, 2, 500));
}

TEST(PredeterminedArea, RefusesAnAreaThatTheFigureCannotGive) {
  EXPECT_FALSE(CutParallelToSide(kRectangle, 0, 5000));
  EXPECT_FALSE(CutHingedAtCorner(kRectangle, 0, 6000));
  EXPECT_FALSE(CutParallelToSide(kRectangle, 0, 0));
  EXPECT_FALSE(CutHingedAtCorner(kRectangle, 4, 100)) << "no such corner";
  EXPECT_FALSE(CutParallelToSide(std::vector<CLocation>{{0, 0}, {1, 1}}, 0, 0.1));
}

}  // namespace
}  // namespace corvane
