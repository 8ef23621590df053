#pragma once

#include "corvane/cogo/ui/cogo_page.h"
#include "corvane/controls/rows/point_rows.h"

namespace corvane {

/// Where a point of the job lies against the line between two others.
class CInverseByLine : public CogoPage {
 public:
  CInverseByLine();
  ~CInverseByLine() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  bool Solve(ResultLines& report, CPreviewMapCtrl* map) override;

 private:
  CCompoundExistingPointControl m_pointRow;
  CCompoundExistingPointControl m_startRow;
  CCompoundExistingPointControl m_endRow;
  QString m_pointName;
  QString m_startName;
  QString m_endName;
};

}  // namespace corvane
