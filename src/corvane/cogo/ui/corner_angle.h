#pragma once

#include "corvane/cogo/ui/cogo_page.h"
#include "corvane/controls/rows/point_rows.h"

namespace corvane {

/// The angle at a point of the job between the lines to two others.
class CCornerAngle : public CogoPage {
 public:
  explicit CCornerAngle(const JobHandle& job);
  ~CCornerAngle() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  bool Solve(ResultLines& report, CPreviewMapCtrl* map) override;

 private:
  CCompoundExistingPointControl m_backRow;
  CCompoundExistingPointControl m_cornerRow;
  CCompoundExistingPointControl m_aheadRow;
  QString m_backName;
  QString m_cornerName;
  QString m_aheadName;
};

}  // namespace corvane
