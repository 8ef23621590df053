#pragma once

#include <array>
#include <optional>

#include "corvane/core/location.h"

// The grids of a surface scan: a window of circle readings and zenith angles between two corners, or a plane rectangle
// through three points with its nodes a fixed distance apart. Angles are radians, distances metres.
namespace corvane {

/// The index of the method list on the set-up page, as the settings keep it.
enum class ScanMethod { ByDistances = 0, ByAngles = 1 };

/// What preparing a grid gave. The two methods number their faults alike but mean different things by them, so each
/// has its own names, and each has its own message table.
enum class ScanGridResult {
  Ok = 1,
  // The angle grid.
  NegativeHorizontalSpacing = -1,
  NegativeVerticalSpacing = -2,
  FirstCornerUnset = -3,
  SecondCornerUnset = -4,
  FirstCornerNegative = -5,
  SecondCornerNegative = -6,
  HorizontalSpacingTooSmall = -7,
  VerticalSpacingTooSmall = -8,
  NoArea = -9,
  FirstCornerWithoutDirection = -12,
  SecondCornerWithoutDirection = -13,
  HorizontalIntervalTooSmall = -13,
  VerticalIntervalTooSmall = -14,
  FirstCornerPointMissing = -15,
  SecondCornerPointMissing = -16,
  FirstCornerIsStation = -17,
  SecondCornerIsStation = -18,
  NoStation = -19,
  // The distance grid.
  SecondToThirdTooShort = -1,
  FirstToSecondTooShort = -1,
  FirstToSecondWithoutPlan = -2,
  FirstPointMissing = -3,
  SecondPointMissing = -4,
  ThirdPointMissing = -5,
  PointWithoutDirection = -12,
  HorizontalDistanceTooSmall = -13,
  VerticalDistanceTooSmall = -14,
  ThirdPointIsStation = -16,
  FirstPointIsStation = -17,
  SecondPointIsStation = -18,
};

/// A window of directions. Rows run in zenith angle, columns in circle reading, each row clockwise from the start.
struct AngleGrid {
  double startHorizontal = kUnset;
  double startZenith = kUnset;
  double horizontalStep = kUnset;  ///< Always positive.
  double verticalStep = kUnset;    ///< Negative when the rows rise towards the second corner.
  double horizontalSpan = kUnset;  ///< The clockwise sweep, 0 to 2 pi.
  double verticalSpan = kUnset;
  int columns = 0;
  int rows = 0;
};

/// Fills the grid from the two corners and the spacings.
[[nodiscard]] ScanGridResult ComputeAngleGrid(double horizontal1, double zenith1, double horizontal2, double zenith2,
                                              double horizontalSpacing, double verticalSpacing, AngleGrid& grid);

/// Circle reading and zenith angle, reduced to [0, 2 pi).
struct ScanDirection {
  double horizontal = kUnset;
  double zenith = kUnset;
};

/// Node (column, row), the offsets held within the spans so that the last node lies on the far corner.
[[nodiscard]] ScanDirection AngleGridNode(const AngleGrid& grid, int column, int row);

/// A rectangle on a plane: origin, end of the first row, far corner, end of the first column.
struct DistanceGrid {
  std::array<CLocation, 4> corners{CLocation::InitNull(), CLocation::InitNull(), CLocation::InitNull(),
                                   CLocation::InitNull()};
  double horizontalSpacing = 0;
  double verticalSpacing = 0;
  int columns = 0;
  int rows = 0;
};

/// Fills the grid from the plane's three points: rows run from the first along the line to the second, and they step
/// away from that line towards the third.
[[nodiscard]] ScanGridResult ComputeDistanceGrid(const CLocation& point1, const CLocation& point2,
                                                 const CLocation& point3, double horizontalSpacing,
                                                 double verticalSpacing, DistanceGrid& grid);

/// Node (column, row), held within the rectangle so that the last row and column lie on its far edges.
[[nodiscard]] CLocation DistanceGridNode(const DistanceGrid& grid, int column, int row);
/// The origin moved by whole steps along the two edges, not held within the rectangle: the corners of the first cell.
[[nodiscard]] CLocation DistanceGridStep(const DistanceGrid& grid, int columnSteps, int rowSteps);

}  // namespace corvane
