#pragma once

#include "corvane/controls/small_controls.h"
#include "corvane/setup/ui/connection_pages.h"
#include "framework/ui/easy_tab.h"
#include "rtk/records/receiver_info.h"
#include "rtk/rtk.h"

namespace corvane {

class CGnssCommSettingsDialog;

/// The cable port, baud rate and parity of a receiver, with buttons that set the receiver's own port, search its baud
/// rate or go back to its defaults. The buttons act at once.
class CGnssSerialTab : public CEasyTabPage {
 public:
  explicit CGnssSerialTab(CGnssCommSettingsDialog& dialog);

  void UpdatePortControls();

  int m_port = 1;
  int m_baudRate = 9600;
  int m_parity = 0;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnSetReceiverPort();
  void OnAutoDetect();
  void OnDefaults();
  [[nodiscard]] bool MakeReceiverActive(TextId failure);

  CGnssCommSettingsDialog& m_dialog;
  CComPortCtrl m_ports{false};
  CBaudControl m_bauds;
};

/// How the program reaches one registered receiver: a remembered Bluetooth device, or a cable port with its baud rate
/// and parity. It works on a copy of the registration and hands it back on OK when it changed.
class CGnssCommSettingsDialog : public CDialogCE {
 public:
  CGnssCommSettingsDialog(Window* owner, const QString& receiverName);

  [[nodiscard]] ReceiverHandle Handle() const { return m_handle; }
  [[nodiscard]] const QString& GetReceiverName() const { return m_name; }
  [[nodiscard]] unsigned Caps(int query) const { return rtkGetCaps(m_handle, static_cast<rtkReceiverCaps>(query)); }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;
  void OnActivateDialog(bool active) override;

 private:
  void SelectLink(bool bluetooth);

  QString m_name;
  ReceiverHandle m_handle;
  CRxSettingsBlock m_block;
  bool m_bluetooth = false;
  CEasyTab m_tabs{TabPresentation::Invisible};
  CCommsTabBluetooth m_bluetoothTab;
  CGnssSerialTab m_serialTab;
};

}  // namespace corvane
