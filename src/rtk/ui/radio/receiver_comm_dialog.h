#pragma once

#include "framework/ui/dialog_shared.h"
#include "rtk/namespace.h"
#include "rtk/ui/radio/baud_control.h"

namespace rtk {

class CRtkReceiver;

/// The name of a parity code: none, odd or even.
[[nodiscard]] QString ParityName(int parity);

/// The receiver port, baud rate and parity of an external radio or modem, with the receiver's defaults for the type
/// of link and a button that tries the choice on the receiver at once. Without a connection nothing is stored.
class CReceiverCommDlg : public CDialogCEShared {
 public:
  CReceiverCommDlg(CRtkReceiver& receiver, int modemType, bool connected, Window* parent = nullptr);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void FillDefaults();
  void TryOnReceiver();
  void Store();
  [[nodiscard]] bool IsDataCollectorPort(int port) const;

  CRtkReceiver& m_receiver;
  int m_modemType;
  bool m_connected;
  int m_baudRate = 9600;
  int m_parity = 0;
  int m_port = 0;
  CRtkBaudControl m_baud;
};

}  // namespace rtk
