#pragma once

#include "corvane/coordsys/records/record_wrapper.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Every parameter of one coordinate-system record, shown but not changed. It shares the record, so a change made to
/// it elsewhere shows when the report is built again. Its store button stores the job's coordinate system, so a caller
/// that shows another record hides it.
class CProjectionShowDetails : public CDialogCE {
 public:
  explicit CProjectionShowDetails(const CMorwickProjectionRecord& record, Window* owner = nullptr);

  void BuildReport();
  /// Before DoModal.
  void HideStoreButton() { m_bHideStoreButton = true; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnStoreCoordinateSystem();

  CMorwickProjectionRecord m_record;
  CResultListControl m_lines;
  bool m_bHideStoreButton = false;
};

}  // namespace corvane
