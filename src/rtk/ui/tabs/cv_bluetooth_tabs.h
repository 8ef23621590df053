#pragma once

#include "framework/ui/dialog_shared.h"
#include "rtk/datalink/cell_modems.h"
#include "rtk/ui/tabs/modem_tab.h"

// The CV receivers' long-range Bluetooth link to a partner device.
namespace rtk {

/// Chooses the device that the receiver's long-range Bluetooth connects to, from the receiver's list or by letting it
/// search, and deletes devices from that list. Only a rover's link has a partner to choose.
class CGpsModemTabCVBluetooth : public CGpsModemTabBase {
 public:
  CGpsModemTabCVBluetooth(const QString& receiverName, int type, CSettingsModemBase& host);

  void OnActivate(bool active) override;
  /// A rover's link needs a device.
  [[nodiscard]] bool Validate() override;
  [[nodiscard]] int Apply() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  [[nodiscard]] bool IsRover() const { return Host().GetSurveyMode() == 0; }
  void TakeModem();
  void RefreshDevices();
  void Scan();
  void DeleteDevice();

  CMarkonDataModem* m_modem = nullptr;
  QString m_device;
};

/// Lets the receiver search for Bluetooth devices as soon as it opens, and connects the one chosen, with a PIN when
/// one is given. It ends with OK once the receiver has connected.
class CCVBluetoothScanDialog : public CDialogCEShared {
 public:
  explicit CCVBluetoothScanDialog(CMarkonDataModem* modem, Window* parent = nullptr);

  [[nodiscard]] const QString& GetDevice() const { return m_device; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void Scan();
  void ConnectDevice();

  CMarkonDataModem* m_modem;
  QString m_device;
  QString m_pin;
  QStringList m_found;
};

/// The name part of a device written "name (address):number".
[[nodiscard]] QString GetBluetoothDeviceName(const QString& device);

}  // namespace rtk
