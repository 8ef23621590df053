#pragma once

#include <QStringList>

#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// How a robotic instrument of the address-connected family is reached: a remembered Bluetooth device, or a COM
/// port by number. The choices last for the program's run.
class CBluetoothAddressComPortDlg : public CDialogCE {
 public:
  enum Mode { kBluetoothDevice = 0, kComPort = 1 };

  CBluetoothAddressComPortDlg();

  [[nodiscard]] int GetMode() const { return m_mode; }
  [[nodiscard]] int GetPortNumber() const { return m_portNumber; }
  [[nodiscard]] const QString& GetDeviceText() const { return m_deviceText; }
  [[nodiscard]] const QString& GetSecondText() const { return m_secondText; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnActivateDialog(bool active) override;

 private:
  void TakeRemembered();
  void OnModeClicked(int mode);
  void UpdateEnabling();
  bool FillDeviceList();
  void OnManageDevices();

  int m_mode = kBluetoothDevice;
  int m_portNumber = 0;
  QString m_deviceText;
  QString m_secondText;
  QStringList m_snapshot;
};

/// The device name by which the system opens that COM port: "COM9:", but "\\.\COM12" from 10 on.
[[nodiscard]] QString ComDeviceName(int port);

}  // namespace corvane
