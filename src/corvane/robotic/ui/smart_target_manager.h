#pragma once

#include "corvane/namespace.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CSmartTarget;

/// The surveyor's targets with their settings: new, edit, use, sort and delete. The file of targets is written as it
/// closes.
class CSmartTargetManagerDialog : public CDialogCE {
 public:
  CSmartTargetManagerDialog();
  ~CSmartTargetManagerDialog() override;

  /// Opened from a backsight row, which may edit the backsight's own target.
  bool m_bBacksightControl = false;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool PreTranslateMessage(const KeyEvent& key) override;

 private:
  void FillList();
  [[nodiscard]] CSmartTarget* SelectedTarget() const;
  [[nodiscard]] bool IsBacksightTargetInForce(const CSmartTarget& target) const;
  void OnNew();
  void OnEdit();
  void OnUse();
  void OnSort();
  void OnDelete();

  CEasyListCtrl m_list;
};

}  // namespace corvane
