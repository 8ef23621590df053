#include "corvane/cogo/predetermined_area.h"

#include <cmath>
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

TEST(PredeterminedArea, RefusesAnAreaThatTheFigureCannotGive) {
  EXPECT_FALSE(CutParallelToSide(kRectangle, 0, 5000));
  EXPECT_FALSE(CutHingedAtCorner(kRectangle, 0, 6000));
  EXPECT_FALSE(CutParallelToSide(kRectangle, 0, 0));
  EXPECT_FALSE(CutHingedAtCorner(kRectangle, 4, 100)) << "no such corner";
  EXPECT_FALSE(CutParallelToSide(std::vector<CLocation>{{0, 0}, {1, 1}}, 0, 0.1));
}

}  // namespace
}  // namespace corvane
