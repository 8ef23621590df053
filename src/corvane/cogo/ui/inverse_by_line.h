#pragma once

#include "corvane/cogo/ui/line_page.h"
#include "corvane/controls/rows/point_rows.h"

namespace corvane {

/// Where a point of the job lies against a line: the one between two other points, or a line, polyline or alignment
/// given in a line row.
class CInverseByLine : public LinePage {
 public:
  explicit CInverseByLine(const JobHandle& job);
  ~CInverseByLine() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool Solve(ResultLines& report, CPreviewMapCtrl* map) override;

 private:
  enum class LineKind { TwoPoints = 0, LineRow = 1 };

  /// Only the rows of the chosen kind of line are shown, and read.
  void ShowLineRows();

  CCompoundExistingPointControl m_pointRow;
  CCompoundExistingPointControl m_startRow;
  CCompoundExistingPointControl m_endRow;
  LineKind m_lineKind = LineKind::TwoPoints;
  QString m_pointName;
  QString m_startName;
  QString m_endName;
};

}  // namespace corvane
