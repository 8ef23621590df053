#pragma once

#include <QStringList>

#include "corvane/namespace.h"
#include "framework/ui/controls/combo_box.h"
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
  /// The devices as the list showed them last.
  QStringList m_listed;
};

/// Fills the list with the remembered Bluetooth devices and chooses `deviceText`, or the first one. A device that is
/// not in a non-empty `listed`, the devices as the list showed them last, has been paired since, and is chosen instead
/// (the last such one); `listed` then holds the devices shown now. False, with the list left empty and `listed` as it
/// was, when the devices cannot be read.
bool FillRememberedDeviceList(CCustomComboBox& devices, QString& deviceText, QStringList& listed);

/// The device name by which the system opens that COM port: "COM9:", but "\\.\COM12" from 10 on.
[[nodiscard]] QString ComDeviceName(int port);

}  // namespace corvane
