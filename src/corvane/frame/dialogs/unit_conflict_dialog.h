#pragma once

#include "corvane/core/job_context.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Warns that a file to be imported is in another distance unit than the job. Ok means to go on in the file's unit.
class CUnitConflictDlg : public CDialogCE {
 public:
  CUnitConflictDlg(QString fileName, DistanceUnit fileUnit);

 protected:
  void OnInitDialog() override;

 private:
  QString m_fileName;
  DistanceUnit m_fileUnit;
};

}  // namespace corvane
