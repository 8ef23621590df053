/*
 * Checks angle conversions, matrices, affine maps and the view transformation against hand-worked
 * values. Much of it concerns failure: singular or mismatched matrices and tie points on a line
 * must be reported without spoiling the operands. The affine and view tests apply their steps in
 * sequence, so each expectation depends on the steps before it.
 */
#include <numbers>

#include "geometry/angle_conversions.h"
#include "geometry/point_matchers.h"
#include "geometry/view_transformer.h"

namespace geometry {
namespace {

using std::numbers::pi;
using testing::Optional;

CMatrix Rows(const std::vector<std::vector<double>>& rows) {
  // Storage is addressed column first, so the sizes and indices are swapped here. At least one row
  // is needed, because the first one gives the width.
  CMatrix matrix(rows.front().size(), rows.size());
  for (unsigned row = 0; row < rows.size(); ++row) {
    for (unsigned column = 0; column < rows[row].size(); ++column) matrix.SetAt(column, row, rows[row][column]);
  }
  return matrix;
}

TEST(Angles, CarrySecondsAndTurnAzimuthsIntoDirections) {
  // Negative input wraps round, so -10.5 becomes 349.5, written 349.30. Seconds that round up to
  // 60 carry: 10.999999 gives 11, not 10.5960. The signed form keeps its sign: 0.51 degrees is 30
  // minutes 36 seconds. Azimuth 0 points north, which is the direction pi / 2.
  const std::pair<double, double> cases[] = {
      {hrToDms(-10.5), 349.30}, {hrToDms(10.999999), 11}, {hrToDms(359.9999999), 0}, {SignedHrToDms(-10.51), -10.3036},
      {dmsToHr(370.30), 10.5},  {gradToRad(0), pi / 2},   {radToGrad(pi), -100},     {hrToRadAzimuth(90), 0},
      {RobustAtan2(0, 0), 0},   {RobustAtan2(0, -1), -pi}};
  for (const auto& [actual, expected] : cases) EXPECT_NEAR(actual, expected, 1e-11);
}

TEST(Matrix, SolvesAndInvertsASystemThatNeedsPivoting) {
  const CMatrix a = Rows({{0, 2, 1, 0}, {1, 0, 0, 3}, {4, 1, 0, 0}, {0, 0, 5, 1}});
  // The zero in the first place forces a row exchange. The right side is made from the solution 1,
  // 2, 3, 4: the first row gives 2 * 2 + 3 = 7.
  const auto x = CMatrix::SolveLinear(a, Rows({{7, 13, 6, 19}}));
  ASSERT_TRUE(x);
  for (unsigned i = 0; i < 4; ++i) EXPECT_NEAR(x->GetAt(i, 0), i + 1, 1e-12);
  EXPECT_NEAR(a.Determinant(), -119, 1e-10);

  CMatrix inverse = a;
  ASSERT_TRUE(inverse.Inverse());
  EXPECT_TRUE((a * inverse).IsIdentity(1e-12));
}

TEST(Matrix, RefusesASingularMatrixButNotABadlyScaledOne) {
  for (const CMatrix& singular :
       {Rows({{1, 2}, {2, 4}}), Rows({{.1, .2, .3}, {.4, .5, .6}, {.7, .8, .9}}), Rows({{0, 0}, {1, 1}})}) {
    CMatrix copy = singular;
    EXPECT_FALSE(copy.Inverse());
    EXPECT_EQ(copy, singular);
    EXPECT_EQ(singular.Determinant(), 0);
  }
  // The determinant is about 0.001 although the entries span 21 powers of ten, so a fixed
  // threshold on small pivots would wrongly refuse it.
  EXPECT_TRUE(Rows({{1e-12, 1e-6}, {1e-6, 1e9}}).Inverse());
}

TEST(Matrix, CholeskyNeedsAPositiveDefiniteMatrix) {
  // The factor is the upper one, whose transpose stands on the left of the product: 2 * 2 = 4, 2 *
  // 1 = 2 and 1 * 1 + 3 * 3 = 10.
  EXPECT_EQ(Rows({{4, 2}, {2, 10}}).CholeskyDecomposition(), Rows({{2, 1}, {0, 3}}));
  EXPECT_FALSE(Rows({{1, 2}, {2, 1}}).CholeskyDecomposition());
}

TEST(Matrix, OperandsThatDoNotFitChangeNothing) {
  const CMatrix wide = Rows({{1, 2, 3}, {4, 5, 6}});
  CMatrix result = wide;
  result *= wide;
  EXPECT_EQ(result.GetLastError(), MatrixError::MATRIX_SIZE_MISMATCH);
  // The failed product left the 2 by 3 values in place, so transposing them gives a factor that
  // fits.
  ASSERT_TRUE(result.Transpose());
  EXPECT_EQ(wide * result, Rows({{14, 32}, {32, 77}}));

  // Assigning a matrix without storage keeps the target, and says why.
  result = CMatrix();
  EXPECT_EQ(result.GetLastError(), MatrixError::MATRIX_NOT_ALLOCATED);
  EXPECT_EQ(result, Rows({{1, 4}, {2, 5}, {3, 6}}));
  const CMatrix empty;
  result = empty;
  EXPECT_EQ(result.GetNumColumns(), 2u);
  const CMatrix tooSmall(0, 5);
  EXPECT_FALSE(tooSmall.IsSet());
  EXPECT_EQ(tooSmall.GetLastError(), MatrixError::MATRIX_SIZE_MISMATCH);

  // A sum of matrices that differ in size is the left one, a difference the right one, each with the mismatch.
  const CMatrix square = Rows({{1, 2, 3}, {4, 5, 6}, {7, 8, 10}});
  const CMatrix small = Rows({{1, 2}, {3, 4}});
  const CMatrix sum = small + square;
  EXPECT_EQ(sum, small);
  EXPECT_EQ(sum.GetLastError(), MatrixError::MATRIX_SIZE_MISMATCH);
  const CMatrix difference = small - square;
  EXPECT_EQ(difference, square);
  EXPECT_EQ(difference.GetLastError(), MatrixError::MATRIX_SIZE_MISMATCH);
  const CMatrix same = small - Rows({{0.5, 1}, {4, 8}});
  EXPECT_EQ(same, Rows({{0.5, 1}, {-1, -4}}));
  EXPECT_EQ(same.GetLastError(), MatrixError::MATRIX_NO_ERROR);
}

TEST(Affine, FitKeepsItsPrecisionAtGridCoordinates) {
  // A half turn about the square's centre. The twist in x is orthogonal to every affine map, so least squares ignores
  // it.
  std::vector<CGeorefPoint> ties;
  for (const double u : {-10.0, 10.0}) {
    for (const double v : {-10.0, 10.0})
      ties.push_back({{500'000 + u, 5'400'000 + v}, {500'000 - u + u * v * 1e-4, 5'400'000 - v}});
  }
  CAffine affine;
  ASSERT_TRUE(affine.Compute(ties));
  EXPECT_LT(affine.ForwardTransform(CPoint2D(500'007, 5'400'003))->GetDistance({499'993, 5'399'997}), 1e-6);
}

TEST(Affine, RefusesTiePointsOnALine) {
  std::vector<CGeorefPoint> ties;
  // The source points are collinear but their targets are not. At these coordinates rounding moves
  // the points slightly off the line, so the refusal cannot rely on an exact zero.
  for (const double t : {0.1, 7.3, 19.9}) ties.push_back({{500'000 + 0.3 * t, 5'400'000 + 0.7 * t}, {t, t * t}});
  CAffine affine;
  EXPECT_FALSE(affine.Compute(ties));
  EXPECT_FALSE(affine.ForwardTransform(CPoint2D()));
}

TEST(Affine, StepsChainInOrderAndBothSidesStayInverse) {
  CAffine view;
  CAffine layer;
  ASSERT_TRUE(view.SetScaleAndOffset(2, 2, 0, 0) && layer.SetScaleAndOffset(1, 1, 5, 0) && view.CombineWith(layer));
  // The layer acts first: (1, 1) moves to (6, 1) and is then doubled to (12, 2). The other order
  // would give (7, 2).
  EXPECT_THAT(view.ForwardTransform(CPoint2D(1, 1)), Optional(IsAt(12, 2)));

  view.Rotate({0, 1}, pi / 2);
  view.Move(10, 0);
  // Rotation and move act on the source side: (12, 2) goes back to (1, 1), turns about (0, 1) to
  // (0, 2) and moves to (10, 2).
  EXPECT_THAT(view.ReverseTransform(CPoint2D(12, 2)), Optional(IsAt(10, 2)));
  ASSERT_TRUE(view.MultiplyScale({1, 1}, {0, 0}, 2, 3));
  EXPECT_THAT(view.ReverseTransform(*view.ForwardTransform(CPoint2D(7, -4))), Optional(IsAt(7, -4)));
}

TEST(View, FitsZoomsAndPans) {
  constexpr CRect kDevice{0, 0, 200, 100};
  CGeomTransformer view;
  EXPECT_FALSE(view.Zoom(kDevice, 2, 2));
  ASSERT_TRUE(view.ZoomToFit(kDevice, {0, 100, 0, 100}));
  // The device is twice as wide as high, so the world width grows from 100 to 200 about its centre
  // to keep one scale on both axes.
  EXPECT_EQ(view.GetWorldRect(), CRect2D(-50, 150, 0, 100));
  EXPECT_EQ(view.WorldToDevice(CPoint2D(50, 100)), QPoint(100, 0));

  ASSERT_TRUE(view.Zoom(kDevice, 2, 2) && view.Offset(kDevice, 10, 0));
  EXPECT_EQ(view.GetWorldRect(), CRect2D(10, 110, 25, 75));
  EXPECT_DOUBLE_EQ(view.GetPixelSize(), 0.5);
  // A position far beyond the integer range must stay large and positive instead of wrapping
  // round.
  EXPECT_GT(view.WorldToDevice(CPoint2D(1e30, 0)).x(), 1'000'000);

  ASSERT_TRUE(view.ZoomToFit(kDevice, {1000, 1020, 0, 5}));
  // Twenty units across 200 pixels make 0.1 per pixel, so the height covers 10 units about 2.5 and
  // its top is 7.5.
  EXPECT_THAT(view.DeviceToWorld(QPoint(0, 0)), IsAt(1000, 7.5));
}

}  // namespace
}  // namespace geometry
