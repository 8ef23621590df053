#pragma once

#include "corvane/cogo/ui/line_page.h"
#include "corvane/controls/rows/point_rows.h"

namespace corvane {

/// The station and offset of a point of the job against a polyline or alignment.
class CStationOffset : public LinePage {
 public:
  explicit CStationOffset(const JobHandle& job);
  ~CStationOffset() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  bool Solve(ResultLines& report, CPreviewMapCtrl* map) override;

 private:
  CCompoundExistingPointControl m_pointRow;
  QString m_pointName;
};

}  // namespace corvane
