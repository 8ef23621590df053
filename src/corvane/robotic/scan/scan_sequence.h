#pragma once

#include <optional>
#include <variant>

#include "corvane/robotic/scan/scan_grid.h"
#include "corvane/setup/stake_guidance.h"

namespace corvane {

/// One node of a scan: where it lies in the grid, where the instrument must look, and, on a plane, where it lies.
struct ScanNode {
  int column = 0;
  int row = 0;
  ScanDirection direction;  ///< Unset when the node lies on the station, where nothing can be aimed at.
  CLocation location = CLocation::InitNull();
};

/// The order in which the nodes of a grid are measured. A window of angles is scanned row by row, each row clockwise;
/// a plane in serpentine order, every second row backwards, so that the instrument never swings back across the area.
/// Asked again for the same point, it gives the same node, so that a point that failed is aimed at again.
class ScanSequence {
 public:
  ScanSequence() = default;
  explicit ScanSequence(const AngleGrid& grid) : m_grid(grid) {}
  /// The station gives the angles to aim at each node.
  ScanSequence(const DistanceGrid& grid, const StakeStation& station) : m_grid(grid), m_station(station) {}

  [[nodiscard]] int Columns() const;
  [[nodiscard]] int Rows() const;
  [[nodiscard]] int Count() const { return Columns() * Rows(); }
  /// The node that is being measured, or was last.
  [[nodiscard]] int CurrentColumn() const { return m_current ? m_current->column : 0; }
  [[nodiscard]] int CurrentRow() const { return m_current ? m_current->row : 0; }

  /// The node for the point with this index; none once the grid is done.
  [[nodiscard]] std::optional<ScanNode> Next(int pointIndex);

 private:
  [[nodiscard]] bool IsSerpentine() const { return std::holds_alternative<DistanceGrid>(m_grid); }
  [[nodiscard]] ScanNode MakeNode(int column, int row) const;
  /// Moves on to the node after (column, row); false at the end.
  [[nodiscard]] bool Advance();

  std::variant<std::monostate, AngleGrid, DistanceGrid> m_grid;
  StakeStation m_station;
  int m_column = 0;
  int m_row = 0;
  bool m_done = false;
  int m_lastIndex = -1;
  std::optional<ScanNode> m_current;
};

}  // namespace corvane
