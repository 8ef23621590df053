#pragma once

#include <QStringList>

#include "corvane/controls/small_controls.h"
#include "corvane/setup/ui/bluetooth_address_dialog.h"
#include "framework/ui/easy_tab.h"

namespace corvane {

class CInstrumentSetup;

/// The connection of an instrument as the setup screen holds it.
struct ConnectionFields {
  int port = 1;
  int baudRate = 9600;
  int parity = 0;
  /// A remembered Bluetooth device's description, used as its address.
  QString bluetoothAddress;
  QString bluetoothPin;
};

/// The baud rate and parity of a cabled connection.
class CCommsTabSerialNormal : public CEasyTabPage {
 public:
  CCommsTabSerialNormal();

  int m_baudRate = 9600;
  int m_parity = 0;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  CBaudControl m_baudList;
};

/// A remembered Bluetooth device, and its PIN where the instrument wants one.
class CCommsTabBluetooth : public CEasyTabPage {
 public:
  CCommsTabBluetooth();

  void ShowPinControls(bool show);
  /// Lists the remembered devices again, choosing one that the device manager has just added.
  void RefreshDevices();
  void OnActivate(bool active) override;

  QString m_deviceText;
  QString m_pin;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  bool FillDeviceList();
  void OnManageDevices();

  /// The devices as the list showed them last.
  QStringList m_listed;
};

/// The port of a serial connection, with the baud rate and parity of a cable or the device of a Bluetooth port.
class CCommsTabSerial : public CEasyTabPage {
 public:
  explicit CCommsTabSerial(CInstrumentSetup& setup);

  bool SetSettings(const ConnectionFields& fields);
  /// The port always; the device and PIN for a Bluetooth port, else the baud rate and parity. False when the page
  /// refuses its values.
  [[nodiscard]] bool GetSettings(ConnectionFields& fields);
  void ShowPinControls(bool show) { m_bluetooth.ShowPinControls(show); }
  void ShowBluetoothEntry(bool show) { m_portList.ShowBluetoothEntry(show); }
  /// The screen came to the front again, perhaps from the system's own Bluetooth screen.
  void OnWindowActivated(bool active);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void SelectSubPage();

  CInstrumentSetup& m_setup;
  int m_port = 1;
  CComPortCtrl m_portList{true};
  CEasyTab m_tabs{TabPresentation::Invisible};
  CCommsTabSerialNormal m_normal;
  CCommsTabBluetooth m_bluetooth;
};

/// The connection of an instrument that the library connects by itself: its port or its link type, the connect
/// command with the state of the link, and its radio settings.
class CCommsTabAutoconnect : public CEasyTabPage {
 public:
  explicit CCommsTabAutoconnect(CInstrumentSetup& setup, DialogId layout = DialogId{20703});

  /// Shows the port, link type and buttons that the instrument's brand and link use.
  virtual void UpdateControls();
  void SetStatusText(const QString& text);
  void EnableRadioSettings(bool enable);
  void ShowBluetoothEntry(bool show) { m_portList.ShowBluetoothEntry(show); }
  /// Makes the instrument active and connects it; while its compensator does not start, tries again each second.
  void Connect();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  [[nodiscard]] CInstrumentSetup& Setup() const { return m_setup; }
  [[nodiscard]] int GetLinkType() const { return m_linkType; }

 private:
  void OnPortChanged();
  void OnLinkTypeChanged();
  void OnRadioSettings();
  virtual void OnBluetoothDevices();
  [[nodiscard]] bool ActivateNamedInstrument() const;

  CInstrumentSetup& m_setup;
  QString m_statusText;
  int m_port = 1;
  int m_linkType = 0;
  CComPortCtrl m_portList{true};
};

/// The connection page of the robotic instruments that are reached at a chosen address: a Bluetooth device or a COM
/// device, chosen in the Bluetooth address dialog.
class CCommsTabAutoconnectMarlin : public CCommsTabAutoconnect {
 public:
  explicit CCommsTabAutoconnectMarlin(CInstrumentSetup& setup);

  void UpdateControls() override;
  virtual void ChooseConnection();

 protected:
  void OnInitDialog() override;

 private:
  void OnBluetoothDevices() override { ChooseConnection(); }
  /// Gives the library the address of the dialog's mode, and remembers it for the program's run.
  void ApplyConnectionAddress();
  void SendAddress(const QString& address);

  CBluetoothAddressComPortDlg m_addressDialog;
};

}  // namespace corvane
