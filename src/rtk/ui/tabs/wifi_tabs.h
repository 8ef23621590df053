#pragma once

#include <memory>
#include <vector>

#include "framework/ui/dialog_shared.h"
#include "rtk/datalink/cell_modems.h"
#include "rtk/ui/tabs/modem_tab.h"

// The OV4 receivers' Wi-Fi, which they join as their data link or to send their alerts.
namespace rtk {

/// Switches the receiver's Wi-Fi on and off and lists the networks it sees or has stored, to scan, add, connect,
/// disconnect and delete them. Every change goes to the receiver at once. The tab works on the host's link from
/// being shown until it is left, and asks the receiver afresh each time it is shown.
class CGpsModemTabOV4WiFi : public CGpsModemTabBase {
 public:
  CGpsModemTabOV4WiFi(const QString& receiverName, int type, CSettingsModemBase& host);

  void OnActivate(bool active) override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

  /// The link that the shown tab works on, with the Wi-Fi's state; null, and nothing shown, when the receiver does
  /// not answer.
  virtual CMarkonDataModem* TakeModem();
  /// Whether a refresh asks again whether the receiver is connected.
  [[nodiscard]] virtual bool AsksConnectionOnRefresh() const { return true; }
  void SetModem(CMarkonDataModem* modem) { m_modem = modem; }
  [[nodiscard]] CMarkonDataModem* Modem() const { return m_modem; }
  /// Reads the Wi-Fi's state into the switch and lists the networks.
  void ShowWifi();

 private:
  void RefreshNetworks();
  void SwitchWifi();
  void Scan();
  void AddNetwork();
  void OnNetworkMenu(const Command& click);
  /// Runs a command behind a wait box; its failure is told with the text naming the network.
  [[nodiscard]] bool RunForNetwork(TextId waiting, TextId failed, const QString& ssid,
                                   const std::function<rtkReceiverError()>& command);

  CMarkonDataModem* m_modem = nullptr;
  bool m_wifiOn = false;
  std::vector<CWiFiNetwork> m_networks;
};

/// The Wi-Fi tab of the receiver's alert links: it makes its own link the first time it is shown and keeps it, so
/// that the correction link is not touched.
class CAntiTheftTabOV4WiFi : public CGpsModemTabOV4WiFi {
 public:
  CAntiTheftTabOV4WiFi(CRtkReceiver& receiver, CSettingsModemBase& host);
  ~CAntiTheftTabOV4WiFi() override;

  void OnActivate(bool active) override;

 protected:
  CMarkonDataModem* TakeModem() override;
  /// Every network the receiver reports connected shows as connected.
  [[nodiscard]] bool AsksConnectionOnRefresh() const override { return false; }

 private:
  CRtkReceiver& m_receiver;
  std::unique_ptr<COV4WiFiModem> m_ownModem;
};

/// Adds a network to the receiver with its security, and its key or login. It ends with OK only once the receiver
/// has taken the network; a refused network leaves it open to correct the entries.
class CAddOV4WiFiNetworkDialog : public CDialogCEShared {
 public:
  explicit CAddOV4WiFiNetworkDialog(CMarkonDataModem* modem, Window* parent = nullptr);
  /// A network the receiver reported: its name is fixed and its security preset.
  CAddOV4WiFiNetworkDialog(CMarkonDataModem* modem, const CWiFiNetwork& network, Window* parent = nullptr);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void OnSecurityChosen();

  CMarkonDataModem* m_modem;
  CWiFiNetwork m_network;
  bool m_fixedName = false;
  QString m_key;
  QString m_secondText;
  bool m_automatic = true;
};

/// The name of a network's kind of security.
[[nodiscard]] QString WiFiSecurityName(int security);

}  // namespace rtk
