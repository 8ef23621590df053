#pragma once

#include "corvane/settings/ui/program_settings.h"

namespace corvane {

/// The receiver profiles of the receiver library, imported from and exported to profile files. Both act at once and
/// are not undone by cancelling the dialog.
class CProgramSettingsGnssReceivers : public CProgramSettingsPage {
 public:
  CProgramSettingsGnssReceivers();

  void Apply() override {}
  void OnActivateDialog(bool /*active*/) override {}

 private:
  void OnImportReceivers();
  void OnExportReceivers();
};

}  // namespace corvane
