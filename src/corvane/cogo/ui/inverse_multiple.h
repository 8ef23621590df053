#pragma once

#include <optional>
#include <vector>

#include "corvane/cogo/inverse.h"
#include "corvane/cogo/ui/cogo_page.h"
#include "corvane/controls/points/select_points_row.h"
#include "corvane/controls/rows/point_rows.h"

namespace corvane {

/// The inverse from one point of the job to each of a set of points: a row for each, which a tap on a heading sorts
/// by that column, and which can be written to a text file.
class CInverseMultiple : public CogoPage {
 public:
  explicit CInverseMultiple(const JobHandle& job);
  ~CInverseMultiple() override;

  /// The rows take the place of the report.
  [[nodiscard]] PagePlace<CResultListControl> GetOwnResultList() override {
    return PagePlace<CResultListControl>::None();
  }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool Solve(ResultLines& report, CPreviewMapCtrl* map) override;

 private:
  enum class Column { Point = 0, Direction = 1, Horizontal = 2, Vertical = 3, Slope = 4 };

  [[nodiscard]] QString CellText(int row, Column column) const;
  void SortBy(Column column);
  void ShowRows();
  void Export();

  CCompoundExistingPointControl m_fromRow;
  CCompoundSelectPointsControl m_targetsRow;
  QString m_fromName;
  CSelection m_targets;
  std::vector<InverseToTarget> m_rows;
  std::optional<Column> m_sortedBy;  ///< Nothing while the rows keep the job's order.
  bool m_descending = false;
};

}  // namespace corvane
