/*
 * Divides an area into square cells, each with a flag that its first claim sets.
 */
#include "corvane/map/hit_grid.h"

namespace corvane {

void HitGrid::Reset(QSize area) {
  // Rounds up to count a partial cell at the edge: width 12 gives 3 columns.
  m_columns = (area.width() + kCellSize - 1) / kCellSize;
  m_rows = (area.height() + kCellSize - 1) / kCellSize;
  m_claimed.assign(static_cast<std::size_t>(m_columns) * m_rows, false);
}

bool HitGrid::Claim(QPoint pixel) {
  // Division rounds toward zero, so -3 would otherwise land in column 0.
  if (pixel.x() < 0 || pixel.y() < 0) return false;
  const int column = pixel.x() / kCellSize;
  const int row = pixel.y() / kCellSize;
  if (column >= m_columns || row >= m_rows) return false;
  const auto cell = static_cast<std::size_t>(row) * m_columns + column;
  if (m_claimed[cell]) return false;
  m_claimed[cell] = true;
  return true;
}

}  // namespace corvane
