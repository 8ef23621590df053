#pragma once

#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Chooses the satellite systems that the active receiver tracks: one ticked row for each system it supports. OK sends
/// the ticked systems to the receiver, which may refuse a choice without the system it needs.
class CGnssSvTrackingDialog : public CDialogCE {
 public:
  explicit CGnssSvTrackingDialog(Window* parent = nullptr);

  /// The systems tracked after OK, one bit a system as the receiver library numbers them.
  [[nodiscard]] unsigned GetTrackedMask() const { return m_currentMask; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void OnDefaults();
  [[nodiscard]] unsigned GetCheckedMask();
  void SetChecks(unsigned mask);
  void Refuse(TextId message);

  unsigned m_supportedMask = 0;
  unsigned m_currentMask = 0;
};

}  // namespace corvane
