#pragma once

#include <optional>

#include "corvane/coordsys/records/record_wrapper.h"
#include "corvane/document/job_handle.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Every parameter of one coordinate-system record, shown but not changed. It shares the record, so a change made to
/// it elsewhere shows when the report is built again. Only the job's own record has a store button, which stores the
/// job's coordinate system.
class CProjectionShowDetails : public CDialogCE {
 public:
  /// A record of the database or one being built, with no store button.
  explicit CProjectionShowDetails(const CMorwickProjectionRecord& record, Window* owner = nullptr);
  /// The job's own record, whose store button stores the job's coordinate system.
  CProjectionShowDetails(const JobHandle& job, const CMorwickProjectionRecord& record, Window* owner = nullptr);

  void BuildReport();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnStoreCoordinateSystem();

  CMorwickProjectionRecord m_record;
  CResultListControl m_lines;
  std::optional<JobHandle> m_job;
};

}  // namespace corvane
