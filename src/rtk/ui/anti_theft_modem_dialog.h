#pragma once

#include <memory>

#include "framework/ui/dialog_shared.h"
#include "framework/ui/easy_tab.h"
#include "rtk/namespace.h"
#include "rtk/ui/modem_page.h"
#include "rtk/ui/tabs/network_tabs.h"
#include "rtk/ui/tabs/wifi_tabs.h"

namespace rtk {

class CRtkDataModem;
class CRtkReceiver;

/// The GPRS modem through which an OV4 receiver sends its alerts and alarms, made for the dialog alone so that the
/// receiver's correction link is not touched.
class CAntiTheftModemHost : public CSettingsModemBase {
 public:
  static constexpr int kModemType = 63;

  explicit CAntiTheftModemHost(CRtkReceiver& receiver);
  ~CAntiTheftModemHost() override;

  void SetConnected(bool connected) { m_connected = connected; }
  [[nodiscard]] bool IsReceiverConnected() const override { return m_connected; }
  [[nodiscard]] int GetSurveyMode() const override { return 0; }
  [[nodiscard]] int GetModemType() const override { return kModemType; }
  /// Makes the modem the first time and reads its settings.
  rtkReceiverError ActivateModemType(int type) override;
  [[nodiscard]] CRtkDataModem* GetModem() const override { return m_modem.get(); }
  bool LoadModemPortSettings() override { return true; }
  void ReselectModem() override {}

 private:
  CRtkReceiver& m_receiver;
  std::unique_ptr<CRtkDataModem> m_modem;
  bool m_connected = false;
};

/// The links through which the receiver reports its alerts and alarms. OK applies the GPRS settings; the Wi-Fi's
/// commands act at once.
class CAntiTheftModemSettingsDlg : public CDialogCEShared {
 public:
  CAntiTheftModemSettingsDlg(CRtkReceiver& receiver, Window* parent = nullptr);
  ~CAntiTheftModemSettingsDlg() override;

  DialogResult DoModal() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  CRtkReceiver& m_receiver;
  bool m_connected = false;
  CAntiTheftModemHost m_host;
  CEasyTab m_tabs;
  CGpsModemTabOV4InternalGprs m_gprs;
  CAntiTheftTabOV4WiFi m_wifi;
};

}  // namespace rtk
