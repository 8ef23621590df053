#pragma once

#include "corvane/controls/rows/compound_control.h"
#include "framework/ui/controls/small_icon.h"

namespace corvane {

/// The target row of the measuring screens: the current target's type and height, and a menu of the surveyor's
/// targets, from which a pick makes that target current and sets the instrument up for it. The height typed here is
/// the current target's. It gives its screen no value: the screen reads the target from the current setup.
class CCompoundSmartTargetsCtrl : public CCompoundControl {
 public:
  CCompoundSmartTargetsCtrl();

  /// Shows a fixed label in the place of the height, for screens that take no target height.
  void Layout(bool labelOnly);
  void DisableTargetMenu() { EnableDlgItem(kRowMenuButton, false); }
  void EnableTargetMenu() { EnableDlgItem(kRowMenuButton, true); }

  /// The row serves a backsight, and so always shows the height of the target it names.
  bool m_bBacksightControl = false;
  /// False leaves the entry that opens the target manager greyed in the menu.
  bool m_bCanManageTargets = true;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDialogShown() override;
  void PrepareMenu(Menu& menu) override;
  void ExchangeState(RowState&) override {}

 private:
  void PickTarget(int index);
  /// Selects the current target again, which sets the instrument up for it where that is still owed.
  void TakeUpCurrentTarget();
  void OnManageTargets();
  void OnSlantHeight();
  /// In the place of the edit: the height as text, while the setup's backsight target is the one shown.
  void ShowHeightOrText(bool asText);
  [[nodiscard]] bool ShowsBacksightTarget() const;

  CSmallIcon m_icon;
  QString m_strTargetName;
  double m_dLastPostedHeight = 0;
  bool m_bLabelMode = false;
};

}  // namespace corvane
