#pragma once

#include "corvane/namespace.h"
#include "framework/ui/dialog.h"
#include "rtk/records/receiver_info.h"

namespace corvane {

/// Shows who the active receiver is: its name, brand and model, what it can do, and the identity and options that it
/// reports. Not shown at all when the receiver cannot tell; the surveyor is told why instead.
class CGpsReceiverInfo : public CDialogCE {
 public:
  explicit CGpsReceiverInfo(Window* parent = nullptr);

  DialogResult DoModal() override;

 protected:
  void OnInitDialog() override;

 private:
  void ShowCapabilities();
  void AddRow(const QString& label, const QString& value);

  CRtkReceiverInfo m_info;
};

/// The receiver information command.
void RunReceiverInformation();

}  // namespace corvane
