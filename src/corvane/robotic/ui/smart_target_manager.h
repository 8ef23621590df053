#pragma once

#include "corvane/document/job_handle.h"
#include "corvane/namespace.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CSmartTarget;
class CSmartTargetStore;

/// The surveyor's targets with their settings: new, edit, use, sort and delete. The file of targets is written as it
/// closes, and the surveyor is told when it cannot be.
class CSmartTargetManagerDialog : public CDialogCE {
 public:
  /// Works on the targets of the job's setup.
  explicit CSmartTargetManagerDialog(const JobHandle& job);
  ~CSmartTargetManagerDialog() override;

  /// Opened from a backsight row, which may edit the backsight's own target.
  bool m_bBacksightControl = false;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool PreTranslateMessage(const KeyEvent& key) override;
  bool CanCloseAll(bool opening) override;
  void OnCancel() override;

 private:
  [[nodiscard]] CSmartTargetStore& Store() const;
  void FillList();
  [[nodiscard]] CSmartTarget* SelectedTarget() const;
  [[nodiscard]] bool IsBacksightTargetInForce(const CSmartTarget& target) const;
  void OnNew();
  void OnEdit();
  void OnUse();
  void OnSort();
  void OnDelete();
  /// Writes the file of targets once; false when it could not be written.
  bool SaveTargets();

  JobHandle m_job;
  CEasyListCtrl m_list;
  bool m_saved = false;
};

}  // namespace corvane
