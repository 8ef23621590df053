#pragma once

#include "corvane/controls/small_controls.h"
#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Chooses the satellite systems that the active receiver tracks: one ticked row for each system it supports, switched
/// by a tap anywhere on it. OK sends the ticked systems to the receiver, which may refuse a choice without the system
/// it needs.
class CGnssSvTrackingDialog : public CDialogCE {
 public:
  explicit CGnssSvTrackingDialog(Window* parent = nullptr);

  /// The systems tracked after OK, one bit a system as the receiver library numbers them.
  [[nodiscard]] unsigned GetTrackedMask() const { return m_currentMask; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void OnDefaults();
  [[nodiscard]] unsigned GetCheckedMask();
  void SetChecks(unsigned mask);
  void Refuse(TextId message);

  COptionListCtrl m_systems;
  unsigned m_supportedMask = 0;
  unsigned m_currentMask = 0;
};

}  // namespace corvane
