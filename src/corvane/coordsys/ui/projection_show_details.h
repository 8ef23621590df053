#pragma once

#include "corvane/coordsys/records/record_wrapper.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Every parameter of one coordinate-system record, shown but not changed. It shares the record, so a change made to
/// it elsewhere shows when the report is built again.
class CProjectionShowDetails : public CDialogCE {
 public:
  explicit CProjectionShowDetails(const CMorwickProjectionRecord& record, Window* owner = nullptr);

  void BuildReport();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  CMorwickProjectionRecord m_record;
  CResultListControl m_lines;
};

}  // namespace corvane
