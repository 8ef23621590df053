#pragma once

#include "corvane/controls/small_controls.h"
#include "devices/inst_header.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Registers a conventional instrument, or changes a registered one: its name, brand and model, and its serial
/// connection. Each change of brand or model reaches the instrument library at once, so that what the library says the
/// instrument can do is what this screen offers. A new instrument is registered as "Temp" until it is named.
class CInstrumentSetup : public CDialogCE {
 public:
  /// `instrument` is null for a new one.
  CInstrumentSetup(bool isNew, const CInstHeader* instrument);

  /// Writes the screen's values to the library; false when a field refuses.
  [[nodiscard]] bool ApplySettings();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool QueryCancel() override;

 private:
  void OnBrandChanged();
  void OnModelChanged();
  void OnInstrumentSettings();
  /// Shows the Bluetooth device and PIN only for a Bluetooth port.
  void ShowConnectionFields();
  /// The remembered Bluetooth devices; one that the device manager has just added is chosen.
  void FillDeviceList(const QStringList& before);
  void OnManageDevices();
  /// An instrument that connects by itself is connected from here, and its state is shown.
  [[nodiscard]] bool ConnectsByItself() const;
  void OnConnect();
  void OnRadioSettings();
  void ShowConnectionState();
  [[nodiscard]] int LibraryBrand() const;
  [[nodiscard]] Connection MakeConnection() const;

  bool m_isNew;
  QString m_name;
  QString m_registeredName;
  int m_brand = 0;
  int m_model = 0;
  int m_port = 1;
  int m_baudRate = 9600;
  int m_parity = 0;
  QString m_bluetoothAddress;
  QString m_bluetoothPin;
  QString m_previousInstrument;
  bool m_previousLogging = false;
  CComPortCtrl m_portList;
  CBaudControl m_baudList;
};

}  // namespace corvane
