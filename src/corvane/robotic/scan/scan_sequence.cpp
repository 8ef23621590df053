/*
 * Walks a grid one node per point: Next builds the node under the cursor, keeps it with its point
 * index, and has Advance move the cursor on at once. The cursor is thus one node ahead of what was
 * handed out.
 */
#include "corvane/robotic/scan/scan_sequence.h"

namespace corvane {

int ScanSequence::Columns() const {
  if (const auto* angles = std::get_if<AngleGrid>(&m_grid)) return angles->columns;
  if (const auto* plane = std::get_if<DistanceGrid>(&m_grid)) return plane->columns;
  return 0;
}

int ScanSequence::Rows() const {
  if (const auto* angles = std::get_if<AngleGrid>(&m_grid)) return angles->rows;
  if (const auto* plane = std::get_if<DistanceGrid>(&m_grid)) return plane->rows;
  return 0;
}

std::optional<ScanNode> ScanSequence::Next(int pointIndex) {
  // Comes before the m_done test because m_done is already set when the last node is handed out,
  // and that node may still be asked for again.
  if (pointIndex == m_lastIndex && m_current) return m_current;
  if (m_done || Count() == 0) return std::nullopt;
  m_current = MakeNode(m_column, m_row);
  m_lastIndex = pointIndex;
  m_done = !Advance();
  return m_current;
}

ScanNode ScanSequence::MakeNode(int column, int row) const {
  ScanNode node{.column = column, .row = row};
  if (const auto* angles = std::get_if<AngleGrid>(&m_grid)) {
    node.direction = AngleGridNode(*angles, column, row);
    return node;
  }
  node.location = DistanceGridNode(std::get<DistanceGrid>(m_grid), column, row);
  const std::optional<StakeSight> sight = ComputeStakeSight(m_station, node.location);
  if (sight && IsSet(sight->distance) && sight->distance >= kLengthTolerance) {
    node.direction = {sight->circle, sight->zenith};
  }
  return node;
}

// On a plane of 3 columns and 2 rows the cursor goes (0,0), (1,0), (2,0), (2,1), (1,1), (0,1); on
// a window of angles the second row starts again at (0,1).
bool ScanSequence::Advance() {
  const bool backwards = IsSerpentine() && m_row % 2 == 1;
  m_column += backwards ? -1 : 1;
  if (m_column >= 0 && m_column < Columns()) return true;
  if (m_row + 1 >= Rows()) return false;
  ++m_row;
  const bool nextBackwards = IsSerpentine() && m_row % 2 == 1;
  m_column = nextBackwards ? Columns() - 1 : 0;
  return true;
}

}  // namespace corvane
