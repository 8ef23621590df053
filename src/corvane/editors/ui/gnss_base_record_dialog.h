#pragma once

#include <functional>

#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "framework/ui/dialog.h"
#include "jobfile/records/gnss_records.h"

namespace corvane {

/// Moves a stored GNSS base onto another point, after which the observations from it are worked out again.
class CEditGpsBaseRecordDlg : public CDialogCE {
 public:
  CEditGpsBaseRecordDlg(const JobHandle& job, const CSurveyFileRecordGpsBase& record, Window* owner = nullptr);

  DialogResult DoModal() override;

  /// Told at once of a point that the surveyor stores through the base row, whether or not the dialog then ends
  /// with OK.
  std::function<void()> m_onPointStored;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override;

 private:
  [[nodiscard]] bool Store();

  JobHandle m_job;
  CSurveyFileRecordGpsBase m_record;
  QString m_pointName;
  QString m_pointNameAtOpening;
  bool m_pointMissing = false;
  CCompoundExistingPointControl m_basePoint;
};

}  // namespace corvane
