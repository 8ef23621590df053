#pragma once

#include "corvane/controls/rows/point_rows.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Asks for the point on which the map is to centre.
class CZoomToPoint : public CDialogCE {
 public:
  CZoomToPoint();

  QString m_pointName;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  CCompoundExistingPointControl m_point;
};

}  // namespace corvane
