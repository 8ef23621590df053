#pragma once

#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/ui/gnss_receiver_list.h"

namespace corvane {

/// The receiver profiles of the receiver library, in which the surveyor chooses, renames and deletes a receiver, and
/// which are imported from and exported to profile files. Each acts at once and is not undone by cancelling the
/// dialog.
class CProgramSettingsGnssReceivers : public CProgramSettingsPage {
 public:
  CProgramSettingsGnssReceivers();

  void Apply() override {}
  void OnActivateDialog(bool /*active*/) override {}
  void OnActivate(bool active) override;
  [[nodiscard]] CGnssReceiversControl& GetList() { return m_list; }

 protected:
  void OnInitDialog() override;

 private:
  void OnImportReceivers();
  void OnExportReceivers();
  CGnssReceiversControl m_list;
};

}  // namespace corvane
