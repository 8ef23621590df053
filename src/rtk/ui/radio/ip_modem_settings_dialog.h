#pragma once

#include "framework/ui/dialog_shared.h"
#include "rtk/namespace.h"

namespace rtk {

class CExternalIpModem;

/// The two AT commands of an external IP modem: the one that opens the connection and the one that ends it.
/// Storing the modem is the caller's.
class CIpModemSettingsDlg : public CDialogCEShared {
 public:
  static constexpr auto kDefaultConnect = "ATE0&D0DT";
  static constexpr auto kDefaultDisconnect = "ATH0";

  /// With `useDefaults` the commands start as the defaults, else as the modem's.
  CIpModemSettingsDlg(CExternalIpModem& modem, bool useDefaults, Window* parent = nullptr);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override;

 private:
  CExternalIpModem& m_modem;
  QString m_connect;
  QString m_disconnect;
};

}  // namespace rtk
