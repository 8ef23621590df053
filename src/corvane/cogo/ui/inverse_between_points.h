#pragma once

#include "corvane/cogo/ui/cogo_page.h"
#include "corvane/controls/rows/point_rows.h"

namespace corvane {

/// The inverse from one point of the job to another.
class CInverseBetweenPoints : public CogoPage {
 public:
  explicit CInverseBetweenPoints(const JobHandle& job);
  ~CInverseBetweenPoints() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  bool Solve(ResultLines& report, CPreviewMapCtrl* map) override;

 private:
  CCompoundExistingPointControl m_fromRow;
  CCompoundExistingPointControl m_toRow;
  QString m_fromName;
  QString m_toName;
};

}  // namespace corvane
