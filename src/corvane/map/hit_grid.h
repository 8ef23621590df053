#pragma once

#include <vector>

#include <QPoint>
#include <QSize>

namespace corvane {

/// Thins point labels: the first point drawn in each 5 by 5 pixel cell of the map claims it, and only a claiming
/// point is labelled. The grid covers the whole area given, however large.
class HitGrid {
 public:
  static constexpr int kCellSize = 5;

  /// Sizes the grid to the area, measured from the control's origin, and empties it.
  void Reset(QSize area);
  /// True only for the first claim of the cell since Reset; false outside the area.
  [[nodiscard]] bool Claim(QPoint pixel);

 private:
  int m_columns = 0;
  int m_rows = 0;
  std::vector<bool> m_claimed;
};

}  // namespace corvane
