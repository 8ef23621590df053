#pragma once

#include "corvane/cogo/ui/line_page.h"
#include "corvane/controls/rows/surface_row.h"

namespace corvane {

/// The sloped area of a figure beside its plan area: over the elevations of its corners, or laid on a surface of the
/// job.
class CSurfaceArea : public LinePage {
 public:
  explicit CSurfaceArea(const JobHandle& job);
  ~CSurfaceArea() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool Solve(ResultLines& report, CPreviewMapCtrl* map) override;

 private:
  CCompoundDtmControl m_surfaceRow;
  bool m_onSurface = false;
  CDbId m_surfaceId;
};

}  // namespace corvane
