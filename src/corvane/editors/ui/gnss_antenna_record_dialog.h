#pragma once

#include "corvane/controls/small_controls.h"
#include "corvane/document/job_handle.h"
#include "corvane/editors/raw_data/antenna_record_edit.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Corrects the mark measured to, the height and serial number of a stored GNSS antenna, for the observations and bases
/// that the surveyor ticks.
class CEditGpsAntennaRecordDlg : public CDialogCE {
 public:
  CEditGpsAntennaRecordDlg(const JobHandle& job, const CSurveyFileRecordGpsAntenna& record,
                           CRecordSelectionList& selection, Window* owner = nullptr);

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override;

 private:
  void CheckAll(bool checked);
  void FillMarks();

  JobHandle m_job;
  CSurveyFileRecordGpsAntenna m_record;
  CRecordSelectionList& m_selection;
  AntennaValues m_values;
  COptionListCtrl m_list;
};

}  // namespace corvane
