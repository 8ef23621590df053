#pragma once

#include "corvane/document/job_handle.h"
#include "corvane/setup/smart_target.h"
#include "framework/ui/controls/menu_button.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CSmartTargetStore;

/// Creates a target, or edits one: name, height, vertical offset, prism constant, type, prism kind and the robotic
/// options, as far as the active instrument offers them. A current target that is edited is sent to the instrument at
/// once. Ends with Ok when the targets changed.
class CSmartTargetDialog : public CDialogCE {
 public:
  /// A target of the job's setup, or null for a new one.
  CSmartTargetDialog(const JobHandle& job, CSmartTarget* target);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void ArrangeControls();
  void ExchangeVerticalOffset(CDataExchange& dx);
  void OnTypeChanged();
  void OnPrismKindChanged();
  void OnUseTargetIdClicked();
  /// The height was measured slant to the prism holder: it becomes vertical when the surveyor agrees.
  void OnSlantHeight();
  [[nodiscard]] CSmartTargetStore& Store() const;
  [[nodiscard]] bool RefuseTakenName();
  [[nodiscard]] bool StoreEditedTarget();
  /// An existing target held by a run is shown with its values and cannot be changed.
  void HoldValues();

  JobHandle m_job;
  CSmartTarget* m_target;
  CSmartTarget m_values;
  CMenuButton m_heightMenu;
  bool m_held = false;
};

}  // namespace corvane
