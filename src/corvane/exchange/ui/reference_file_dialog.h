#pragma once

#include "corvane/document/job_handle.h"
#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Links a job, DC or exchange-XML file to a job as its reference file, whose points are shown beside the
/// job's own, and shows or hides those points or drops the link.
class CExtReferenceFileDlg : public CDialogCE {
 public:
  explicit CExtReferenceFileDlg(const JobHandle& job, Window* owner = nullptr);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void UpdateControls();
  void OnBrowse();
  void OnRemove();
  void OnShowPoints();

  JobHandle m_job;
  bool m_showPoints = false;
};

}  // namespace corvane
