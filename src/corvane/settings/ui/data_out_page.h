#pragma once

#include "corvane/controls/small_controls.h"
#include "corvane/settings/settings_groups.h"
#include "corvane/settings/ui/program_settings.h"

namespace corvane {

/// Where coordinates and observations are sent while surveying: a serial port, a Bluetooth device or an XML file. On
/// OK the running output follows the new settings.
class CProgramSettingsDataOut : public CProgramSettingsPage {
 public:
  CProgramSettingsDataOut();

  void Apply() override;
  void OnActivateDialog(bool active) override;
  void OnActivate(bool /*active*/) override {}

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void FillDevices();
  void ShowAndEnable();
  void OnManageDevices();
  void OnBrowse();
  void CheckPortIsFree(CDataExchange& dx) const;
  [[nodiscard]] bool ToFile() const { return m_dataOut.destination == DataOutDestination::File; }

  DataOutSettings m_dataOut;
  QString m_folder;
  QString m_fileName;
  CComPortCtrl m_ports;
  CBaudControl m_bauds;
};

}  // namespace corvane
