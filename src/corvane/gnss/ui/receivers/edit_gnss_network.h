#pragma once

#include "corvane/gnss/receivers/gnss_networks_manager.h"
#include "framework/ui/controls/menu_button.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Creates a correction network, or edits one by name: base or rover, how it connects, its address, mount point,
/// correction format and login. OK means the network was written.
class CEditGnssNetwork : public CDialogCE {
 public:
  /// `receiverSetupType` is that of the active receiver; a new network serves a base only for a network base.
  CEditGnssNetwork(Window* owner, rtkSetupType receiverSetupType, const QString& name = {});

  [[nodiscard]] const QString& GetName() const { return m_name; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void OnSetupTypeChanged();
  void ApplySetupType();
  void ApplyMode(ControlId command);
  [[nodiscard]] CGnssNetworkData MakeRecord() const;

  bool m_editing;
  QString m_name;
  rtkSetupType m_setupType;
  CGnssNetworkData m_network;
  ControlId m_modeCommand{0};
  CDescriptiveMenuButton m_modeMenu;
};

}  // namespace corvane
