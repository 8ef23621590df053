/*
 * Files the edges of a surface in grid cells by their bounding boxes, so that a query reads only
 * the cells under its rectangle. Init has to come before AddLine, which refuses every line while
 * there are no cells. The grid stores the addresses of the lines, so they must outlive it and stay
 * in place.
 */
#include "corvane/jobdata/spatial/spatial_dtm_line_list.h"

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

constexpr int kLinesPerTriangle = 2;
constexpr double kLinesPerColumn = 100.0;
constexpr int kRowCount = 10;

}  // namespace

int CSpatialDtmLineList::Axis::CellOf(double value) const {
  // Written this way round, the test also sends NaN to the first cell. On an axis without width,
  // this test or the next catches every value before the division.
  if (!(value > start)) return 0;
  if (value >= end) return cellCount - 1;
  return std::min(static_cast<int>((value - start) / (end - start) * cellCount), cellCount - 1);
}

void CSpatialDtmLineList::Init(int triangleCount, const PlanExtents& bounds) {
  const double lineCount = static_cast<double>(triangleCount) * kLinesPerTriangle;
  // Only the number of columns grows with the surface: 1000 triangles count as 2000 lines, which
  // gives 20 columns and, with 10 rows, 200 cells.
  const int columnCount = std::max(1, static_cast<int>(std::ceil(lineCount / kLinesPerColumn)));
  m_columns = {bounds.minEasting, bounds.maxEasting, columnCount};
  m_rows = {bounds.minNorthing, bounds.maxNorthing, kRowCount};
  m_cells.assign(static_cast<std::size_t>(columnCount) * kRowCount, {});
}

bool CSpatialDtmLineList::AddLine(const DTM_LINE& line) {
  const auto [west, east] = std::minmax(line.first->x, line.second->x);
  const auto [south, north] = std::minmax(line.first->y, line.second->y);
  if (m_cells.empty() || west < m_columns.start || south < m_rows.start) return false;
  for (const std::size_t cell : CellsOf(west, east, south, north)) m_cells[cell].push_back(&line);
  return true;
}

void CSpatialDtmLineList::Clear() {
  m_cells.clear();
}

std::vector<const DTM_LINE*> CSpatialDtmLineList::QueryRect(const CLocation& topLeft,
                                                            const CLocation& bottomRight) const {
  std::vector<const DTM_LINE*> lines;
  // CellOf moves outside values into the border cells, so without this test a rectangle beside the
  // surface would return the edges filed there.
  const bool besideSurface = bottomRight.x < m_columns.start || topLeft.x > m_columns.end || topLeft.y < m_rows.start ||
                             bottomRight.y > m_rows.end;
  if (m_cells.empty() || besideSurface) return lines;

  for (const std::size_t cell : CellsOf(topLeft.x, bottomRight.x, bottomRight.y, topLeft.y)) {
    lines.insert(lines.end(), m_cells[cell].begin(), m_cells[cell].end());
  }
  // A line over 2 columns and 3 rows can be gathered six times; sorting by address brings the
  // repeats together for removal.
  std::ranges::sort(lines);
  lines.erase(std::ranges::unique(lines).begin(), lines.end());
  return lines;
}

std::vector<std::size_t> CSpatialDtmLineList::CellsOf(double west, double east, double south, double north) const {
  std::vector<std::size_t> cells;
  for (int column = m_columns.CellOf(west); column <= m_columns.CellOf(east); ++column) {
    for (int row = m_rows.CellOf(south); row <= m_rows.CellOf(north); ++row) {
      // Cells are stored column after column: column 3, row 4 is cell 34.
      cells.push_back(static_cast<std::size_t>(column) * kRowCount + static_cast<std::size_t>(row));
    }
  }
  return cells;
}

}  // namespace corvane
