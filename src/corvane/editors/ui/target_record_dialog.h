#pragma once

#include "corvane/controls/small_controls.h"
#include "corvane/document/job_handle.h"
#include "corvane/editors/raw_data/target_record_edit.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Corrects the rod height, vertical offset and prism constant of a stored target, for the observations that the
/// surveyor ticks.
class CEditTargetRecordDlg : public CDialogCE {
 public:
  CEditTargetRecordDlg(const JobHandle& job, const CSurveyFileRecordConventionalTarget& record,
                       CRecordSelectionList& selection, Window* owner = nullptr);

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override;

 private:
  void CheckAll(bool checked);
  void OnSlantHeight();

  JobHandle m_job;
  CSurveyFileRecordConventionalTarget m_record;
  CRecordSelectionList& m_selection;
  TargetValues m_values;
  COptionListCtrl m_list;
};

}  // namespace corvane
