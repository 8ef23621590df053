#pragma once

#include "corvane/gnss/ui/receivers/gnss_networks_control.h"
#include "corvane/settings/ui/program_settings.h"

namespace corvane {

/// The correction networks, in which the surveyor adds, edits, renames, deletes and chooses one, with the address and
/// format of the current network below. Each change acts at once and is not undone by cancelling the dialog.
class CProgramSettingsGnssNetworks : public CProgramSettingsPage {
 public:
  CProgramSettingsGnssNetworks();

  void Apply() override {}
  void OnActivateDialog(bool /*active*/) override {}
  void OnActivate(bool active) override;
  [[nodiscard]] CGnssNetworksControl& GetList() { return m_list; }

 protected:
  void OnInitDialog() override;

 private:
  void ShowCurrentNetwork();

  CGnssNetworksControl m_list;
};

}  // namespace corvane
