#pragma once

#include <optional>
#include <vector>

#include "corvane/core/location.h"
#include "corvane/core/plan_extents.h"

namespace corvane {

/// An edge of a surface. The vertices belong to the surface's triangles.
struct DTM_LINE {
  const CLocation* first = nullptr;
  const CLocation* second = nullptr;
};

/// A grid over the edges of one surface. It trades exactness for speed: a query gives every edge that may touch the
/// rectangle, and the caller tests them itself.
class CSpatialDtmLineList {
 public:
  /// Empties the grid and sizes it for a surface.
  void Init(int triangleCount, const PlanExtents& bounds);
  /// The line stays the surface's. False when it reaches outside the bounds to the west or south.
  bool AddLine(const DTM_LINE& line);
  void Clear();

  /// Each line once, in no particular order.
  [[nodiscard]] std::vector<const DTM_LINE*> QueryRect(const CLocation& topLeft, const CLocation& bottomRight) const;

 private:
  /// The division of one axis into cells.
  struct Axis {
    double start = 0.0;
    double end = 0.0;
    int cellCount = 0;

    /// The nearest cell for a value off either end.
    [[nodiscard]] int CellOf(double value) const;
  };

  [[nodiscard]] std::vector<std::size_t> CellsOf(double west, double east, double south, double north) const;

  Axis m_columns;
  Axis m_rows;
  std::vector<std::vector<const DTM_LINE*>> m_cells;
};

}  // namespace corvane
