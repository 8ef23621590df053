#include "corvane/robotic/scan/scan_grid.h"

#include <algorithm>
#include <cmath>

#include "framework/angles.h"

namespace corvane {
namespace {

/// A remainder above this share of a spacing earns a node of its own at the end of the span.
constexpr double kShortEndShare = 0.2;
constexpr double kShortestSide = 0.01;
constexpr double kShortestPlanSquared = 0.001;

/// A span that is a whole number of spacings counts as one, though rounding leaves it a hair short; fmod would take
/// that hair for nearly a whole spacing left over, and add a node.
double WholeSpacings(double length, double spacing) {
  constexpr double kRounding = 1e-9;
  return std::floor(length / spacing + kRounding);
}

/// The nodes along a span: one at each whole spacing, and one at the end unless it lies within a fifth of a spacing of
/// the last.
int CountAlong(double span, double spacing) {
  const double whole = WholeSpacings(span, spacing);
  return static_cast<int>(whole) + 1 + (span - whole * spacing > spacing * kShortEndShare ? 1 : 0);
}

/// The span and signed step of the zenith angles from the first corner to the second. A sweep between the faces runs
/// over the zenith, never through the nadir.
void ComputeVerticalSweep(double zenith1, double zenith2, double spacing, AngleGrid& grid) {
  double first = mod2PI(zenith1);
  double second = mod2PI(zenith2);
  AlignAnglePair(first, second);
  const bool firstOnFace2 = zenith1 > kPi;
  const bool secondOnFace2 = zenith2 > kPi;
  const double step = std::abs(spacing);
  if (firstOnFace2 && !secondOnFace2 && second <= first) {
    grid.verticalSpan = kTwoPi - first + second;
    grid.verticalStep = step;
  } else if (!firstOnFace2 && secondOnFace2 && second >= first) {
    grid.verticalSpan = kTwoPi + first - second;
    grid.verticalStep = -step;
  } else {
    // On one face; or on both faces with corners so close to the zenith that the aligned angles already run over it.
    grid.verticalSpan = std::abs(second - first);
    grid.verticalStep = first <= second ? step : -step;
  }
}

struct Division {
  int count = 0;
  double fraction = 0;  ///< Of the side's length, at which the last node lies.
};

Division DivideSide(double length, double spacing) {
  const double whole = WholeSpacings(length, spacing);
  if (length - whole * spacing > kShortEndShare * spacing) return {static_cast<int>(whole) + 2, 1.0};
  const double end = whole * spacing;
  const double fraction = end < kLengthTolerance || length < kLengthTolerance ? 0.0 : end / length;
  return {static_cast<int>(whole) + 1, fraction};
}

/// Share of the way along the edge from the origin to `end`, for `steps` spacings; 0 on an edge of no length.
double EdgeShare(const CLocation& origin, const CLocation& end, int steps, double spacing) {
  const double length = origin.SlopeDistanceTo(end);
  if (steps <= 0 || !IsSet(length) || length < kLengthTolerance) return 0;
  return steps * spacing / length;
}

CLocation MoveAlongEdge(const CLocation& from, const CLocation& origin, const CLocation& end, double share) {
  const Inverse3D edge = origin.InverseTo3D(end);
  return from.PointAtDirectionDistanceHeight(edge.direction, share * edge.distance, share * edge.dElevation);
}

}  // namespace

ScanGridResult ComputeAngleGrid(double horizontal1, double zenith1, double horizontal2, double zenith2,
                                double horizontalSpacing, double verticalSpacing, AngleGrid& grid) {
  grid = {};
  if (horizontalSpacing < 0) return ScanGridResult::NegativeHorizontalSpacing;
  if (verticalSpacing < 0) return ScanGridResult::NegativeVerticalSpacing;
  if (!IsSet(horizontal1) || !IsSet(zenith1)) return ScanGridResult::FirstCornerUnset;
  if (!IsSet(horizontal2) || !IsSet(zenith2)) return ScanGridResult::SecondCornerUnset;
  if (horizontal1 < 0 || zenith1 < 0) return ScanGridResult::FirstCornerNegative;
  if (horizontal2 < 0 || zenith2 < 0) return ScanGridResult::SecondCornerNegative;
  if (horizontalSpacing < kOneArcSecond) return ScanGridResult::HorizontalSpacingTooSmall;

  double first = mod2PI(horizontal1);
  double second = mod2PI(horizontal2);
  AlignAnglePair(first, second);
  // Always the clockwise sweep of circle readings from the first corner to the second.
  grid.horizontalSpan = first <= second ? second - first : kTwoPi + second - first;
  grid.horizontalStep = horizontalSpacing;
  ComputeVerticalSweep(zenith1, zenith2, verticalSpacing, grid);

  if (grid.horizontalSpan < kOneArcSecond && grid.verticalSpan < kOneArcSecond) {
    grid = {};
    return ScanGridResult::NoArea;
  }
  grid.columns = CountAlong(grid.horizontalSpan, horizontalSpacing);
  // A single row needs no vertical spacing; more rows cannot be counted without one.
  if (grid.verticalSpan < kOneArcSecond) {
    grid.rows = 1;
  } else if (verticalSpacing < kOneArcSecond) {
    grid = {};
    return ScanGridResult::VerticalSpacingTooSmall;
  } else {
    grid.rows = CountAlong(grid.verticalSpan, verticalSpacing);
  }
  grid.startHorizontal = horizontal1;
  grid.startZenith = zenith1;
  return ScanGridResult::Ok;
}

ScanDirection AngleGridNode(const AngleGrid& grid, int column, int row) {
  const double across = std::min(column * grid.horizontalStep, grid.horizontalSpan);
  const double down = std::min(row * std::abs(grid.verticalStep), grid.verticalSpan);
  return {mod2PI(grid.startHorizontal + across), mod2PI(grid.startZenith + std::copysign(down, grid.verticalStep))};
}

ScanGridResult ComputeDistanceGrid(const CLocation& point1, const CLocation& point2, const CLocation& point3,
                                   double horizontalSpacing, double verticalSpacing, DistanceGrid& grid) {
  grid = {};
  grid.corners[0] = point1;
  const double secondToThird = point2.SlopeDistanceTo(point3);
  if (!IsSet(secondToThird) || secondToThird <= kShortestSide) return ScanGridResult::SecondToThirdTooShort;
  const Inverse3D row = point1.InverseTo3D(point2);
  if (!IsSet(row.distance) || row.distance < kLengthTolerance) return ScanGridResult::FirstToSecondTooShort;
  const double planSquared = row.dEast * row.dEast + row.dNorth * row.dNorth;
  if (planSquared < kShortestPlanSquared) return ScanGridResult::FirstToSecondWithoutPlan;

  const Division columns = DivideSide(point1.SlopeDistanceTo(point2), horizontalSpacing);
  grid.corners[1] = MoveAlongEdge(point1, point1, point2, columns.fraction);

  // The foot of the third point on the first row, in plan, with the row's elevation there.
  const double along = ((point3.x - point1.x) * row.dEast + (point3.y - point1.y) * row.dNorth) / planSquared;
  const CLocation foot{point1.x + along * row.dEast, point1.y + along * row.dNorth, point1.z + along * row.dElevation};
  const Division rows = DivideSide(foot.SlopeDistanceTo(point3), verticalSpacing);
  grid.corners[2] = MoveAlongEdge(grid.corners[1], foot, point3, rows.fraction);
  grid.corners[3] = MoveAlongEdge(point1, foot, point3, rows.fraction);

  grid.horizontalSpacing = horizontalSpacing;
  grid.verticalSpacing = verticalSpacing;
  grid.columns = columns.count;
  grid.rows = rows.count;
  return ScanGridResult::Ok;
}

CLocation DistanceGridNode(const DistanceGrid& grid, int column, int row) {
  const auto& [origin, rowEnd, far, columnEnd] = grid.corners;
  const double down = std::clamp(EdgeShare(origin, columnEnd, row, grid.verticalSpacing), 0.0, 1.0);
  const double across = std::clamp(EdgeShare(origin, rowEnd, column, grid.horizontalSpacing), 0.0, 1.0);
  return MoveAlongEdge(MoveAlongEdge(origin, origin, columnEnd, down), origin, rowEnd, across);
}

CLocation DistanceGridStep(const DistanceGrid& grid, int columnSteps, int rowSteps) {
  const auto& [origin, rowEnd, far, columnEnd] = grid.corners;
  const double down = EdgeShare(origin, columnEnd, rowSteps, grid.verticalSpacing);
  const double across = EdgeShare(origin, rowEnd, columnSteps, grid.horizontalSpacing);
  return MoveAlongEdge(MoveAlongEdge(origin, origin, columnEnd, down), origin, rowEnd, across);
}

}  // namespace corvane
