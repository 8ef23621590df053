#include "corvane/curves/spiral_figures.h"

#include <cmath>

#include "corvane/core/geometry_matchers.h"

namespace corvane {
namespace {

/// The clothoid by Simpson's rule: x and y are the integrals of cos and sin of s^2 / 2RL.
std::pair<double, double> IntegratedClothoid(double radius, double length, double along) {
  constexpr int kSteps = 2000;
  const double step = along / kSteps;
  double x = 0;
  double y = 0;
  for (int i = 0; i <= kSteps; ++i) {
    const double s = i * step;
    const double weight = (i == 0 || i == kSteps) ? 1 : (i % 2 ? 4 : 2);
    const double angle = s * s / (2 * radius * length);
    x += weight * std::cos(angle);
    y += weight * std::sin(angle);
  }
  return {x * step / 3, y * step / 3};
}

TEST(SpiralFigures, TextbookSpiralAgainstTheIntegral) {
  const SpiralSolution solved = SolveSpiral(100, 100);
  ASSERT_TRUE(solved.figures);
  const SpiralFigures& spiral = *solved.figures;
  EXPECT_DOUBLE_EQ(spiral.theta, 0.5);
  EXPECT_NEAR(spiral.x, 97.529, 5e-4);
  EXPECT_NEAR(spiral.y, 16.371, 5e-4);
  EXPECT_NEAR(spiral.k, 49.586, 5e-4);
  EXPECT_NEAR(spiral.p, 4.130, 5e-4);
  EXPECT_NEAR(spiral.LongTangent(), 67.561, 5e-4);

  for (const auto& [radius, length] : {std::pair{100.0, 100.0}, std::pair{250.0, 80.0}, std::pair{60.0, 150.0}}) {
    const SpiralFigures figures = *SolveSpiral(radius, length).figures;
    const auto [x, y] = IntegratedClothoid(radius, length, length);
    EXPECT_NEAR(figures.x, x, 1e-6);
    EXPECT_NEAR(figures.y, y, 1e-6);
    const auto point = SpiralPointAlong(figures, length / 3);
    ASSERT_TRUE(point);
    const auto [partX, partY] = IntegratedClothoid(radius, length, length / 3);
    EXPECT_NEAR(point->chord, std::hypot(partX, partY), 1e-6);
    EXPECT_NEAR(point->deflection, std::atan2(partY, partX), 1e-9);
  }
}

TEST(SpiralFigures, RefusesWhatMakesNoSpiral) {
  EXPECT_EQ(SolveSpiral(0, 0.0005).error, TextId{1498});
  const SpiralSolution noRadius = SolveSpiral(0.0005, 100);
  EXPECT_EQ(noRadius.error, TextId{2310});
  EXPECT_TRUE(noRadius.errorIsRadius);
  EXPECT_EQ(SolveSpiral(100, 314.16).error, TextId{1835});
  EXPECT_TRUE(SolveSpiral(100, 314.15).figures);
}

TEST(SpiralFigures, LayoutFromTheTs) {
  const SpiralFigures spiral = *SolveSpiral(100, 100).figures;
  const auto end = SpiralPointAlong(spiral, 100);
  ASSERT_TRUE(end);
  EXPECT_NEAR(end->chord, 98.893, 5e-4);
  EXPECT_NEAR(end->deflection, std::atan(16.371 / 97.529), 1e-5);
  const auto start = SpiralPointAlong(spiral, 0);
  ASSERT_TRUE(start);
  EXPECT_EQ(start->chord, 0);
}

TEST(SpiralFigures, TraverseFromATsAndFromACs) {
  const SpiralFigures spiral = *SolveSpiral(100, 100).figures;
  const CLocation known{1000, 1000, 50};
  const SpiralTraverse right = TraverseSpiral(spiral, known, kHalfPi, Turn::Right, true);
  EXPECT_THAT(right.tangent, LiesAt(1000, 1000 + spiral.x));
  EXPECT_THAT(right.end, LiesAt(1000 + spiral.y, 1000 + spiral.x));
  EXPECT_EQ(right.end.z, 50);
  EXPECT_THAT(TraverseSpiral(spiral, known, kHalfPi, Turn::Left, true).end, LiesAt(1000 - spiral.y, 1000 + spiral.x));

  // Back from the CS along the exit spiral, the ST's tangent meets the CS's at the spiral angle.
  const SpiralTraverse exit = TraverseSpiral(spiral, known, kHalfPi, Turn::Right, false);
  const double offsetDirection = kHalfPi + (kHalfPi - 0.5);
  EXPECT_NEAR(known.HorizontalDistanceTo(exit.tangent), spiral.y, 1e-9);
  EXPECT_NEAR(known.InverseTo(exit.tangent).direction, mod2PI(offsetDirection), 1e-9);
  EXPECT_NEAR(exit.tangent.HorizontalDistanceTo(exit.end), spiral.x, 1e-9);
  EXPECT_NEAR(exit.tangent.InverseTo(exit.end).direction, mod2PI(offsetDirection - kHalfPi), 1e-9);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

/// Where an exit spiral ends: the heading from the CS turns by s/R - s^2/2RL towards the curve, integrated by
/// Simpson's rule from the CS.
CLocation IntegratedExitSpiral(const CLocation& cs, double direction, Turn turn, double radius, double length) {
  constexpr int kSteps = 2000;
  const double step = length / kSteps;
  const double sign = turn == Turn::Left ? 1 : -1;
  double x = 0;
  double y = 0;
  for (int i = 0; i <= kSteps; ++i) {
    const double s = i * step;
    const double weight = (i == 0 || i == kSteps) ? 1 : (i % 2 ? 4 : 2);
    const double heading = direction + sign * (s / radius - s * s / (2 * radius * length));
    x += weight * std::cos(heading);
    y += weight * std::sin(heading);
  }
  return {cs.x + x * step / 3, cs.y + y * step / 3};
}

// From a CS the traverse ends where the exit spiral itself ends, and the tangent point is the CS's foot on the ST's
// tangent, turning either way.
TEST(SpiralFigures, TraverseFromACsEndsWhereTheExitSpiralEnds) {
  const SpiralFigures spiral = *SolveSpiral(100, 100).figures;
  const CLocation cs{1000, 1000, 50};
  const double direction = 0.3;
  for (const Turn turn : {Turn::Right, Turn::Left}) {
    const SpiralTraverse traverse = TraverseSpiral(spiral, cs, direction, turn, false);
    const CLocation st = IntegratedExitSpiral(cs, direction, turn, 100, 100);
    EXPECT_THAT(traverse.end, LiesAt(st.x, st.y));
    const double stTangent = direction + (turn == Turn::Left ? 0.5 : -0.5);
    // The foot lies on the ST's tangent, square below the CS.
    const double alongTangent =
        (traverse.tangent.x - st.x) * std::sin(stTangent) - (traverse.tangent.y - st.y) * std::cos(stTangent);
    EXPECT_NEAR(alongTangent, 0, 1e-6);
    const double square =
        (cs.x - traverse.tangent.x) * std::cos(stTangent) + (cs.y - traverse.tangent.y) * std::sin(stTangent);
    EXPECT_NEAR(square, 0, 1e-6);
  }
}

}  // namespace
}  // namespace corvane
