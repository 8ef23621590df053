#pragma once

#include <QString>

#include "corvane/document/job_handle.h"
#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Lists the coordinate-system database files of the database folder, and makes the chosen one current. It stays open
/// when nothing is chosen or the chosen file cannot be opened. The job takes the new file and notes the change.
class CDatabaseSelectionDialog : public CDialogCE {
 public:
  explicit CDatabaseSelectionDialog(const JobHandle& job, Window* owner = nullptr);

  /// Whether OK made another file current, so that the caller fills its lists again.
  bool m_bChanged = false;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  [[nodiscard]] bool SwitchTo(const QString& fileName);

  JobHandle m_job;
  QString m_currentName;
  QString m_chosenName;
};

}  // namespace corvane
