#include "rtk/ui/tabs/wifi_tabs.h"

#include <array>

#include <QCursor>

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "platform/text/format.h"
#include "platform/ui/menu.h"
#include "rtk/receiver/rtk_receiver.h"

namespace rtk {
namespace {

using Error = rtkReceiverError;
using State = CWiFiNetwork::State;

constexpr DialogId kWiFiLayout{21330};
constexpr ControlId kWiFiOn{1197};
constexpr ControlId kNetworks{1198};
constexpr ControlId kScan{1155};
constexpr ControlId kAddNetwork{1201};

constexpr DialogId kAddNetworkLayout{21331};
constexpr ControlId kFixedName{1203};
constexpr ControlId kName{1126};
constexpr ControlId kSecurity{1205};
constexpr ControlId kFirstLabel{1206};
constexpr ControlId kFirstText{1207};
constexpr ControlId kSecondLabel{1208};
constexpr ControlId kSecondText{1209};
constexpr ControlId kAutomatic{1212};

// The network menu's commands.
constexpr ControlId kConnect{1};
constexpr ControlId kDisconnect{2};
constexpr ControlId kDelete{3};

constexpr std::array kSignalIcons{IconId{1054}, IconId{1055}, IconId{1056}, IconId{1057}, IconId{1058}, IconId{1059}};
constexpr std::array kSecurityNames{TextId{1482}, TextId{1638}, TextId{1639}, TextId{6134}, TextId{6136},
                                    TextId{6137}, TextId{6138}, TextId{6139}, TextId{6140}};
/// The kinds of security a network can be added with, in the order they are offered.
constexpr std::array kOfferedSecurity{1, 2, 6, 3, 7, 4};
constexpr int kOpen = 1;
constexpr TextId kNotListed{1636};
constexpr TextId kConnected{1637};
constexpr TextId kLoginLabel{1640};
constexpr TextId kKeyLabel{1641};
constexpr TextId kConnectItem{6142};
constexpr TextId kDisconnectItem{6141};
constexpr TextId kDeleteItem{6143};
constexpr TextId kConnecting{6144};
constexpr TextId kNotConnected{6145};
constexpr TextId kDisconnecting{6146};
constexpr TextId kNotDisconnected{6147};
constexpr TextId kDeleting{6148};
constexpr TextId kNotDeleted{6149};
constexpr TextId kSwitchingOn{6150};
constexpr TextId kNotSwitchedOn{6151};
constexpr TextId kSwitchingOff{6152};
constexpr TextId kNotSwitchedOff{6153};
constexpr TextId kScanning{6154};
constexpr TextId kNotScanned{6155};

void TellFailure(TextId text) {
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxByIdType(text, MessageStyle::Error);
}

void TellFailure(TextId text, const QString& name) {
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxTextType(platform::Format(LoadResourceString(text), name), MessageStyle::Error);
}

bool IsKeyed(int security) {
  return security >= 2 && security <= 4;
}

bool IsLogin(int security) {
  return security == 6 || security == 7;
}

/// The kinds of security that cannot be chosen when adding are added as their nearest kind.
int OfferedSecurity(int security) {
  switch (security) {
    case 0:
      return kOpen;
    case 5:
      return 4;
    case 8:
      return 7;
    default:
      return security;
  }
}

}  // namespace

QString WiFiSecurityName(int security) {
  return security >= 0 && security < std::ssize(kSecurityNames)
             ? LoadResourceString(kSecurityNames[static_cast<std::size_t>(security)])
             : QString();
}

CGpsModemTabOV4WiFi::CGpsModemTabOV4WiFi(const QString& receiverName, int /*type*/, CSettingsModemBase& host)
    : CGpsModemTabBase(kWiFiLayout, receiverName, host) {
  OnClick(kWiFiOn, [this] { SwitchWifi(); });
  OnClick(kScan, [this] { Scan(); });
  OnClick(kAddNetwork, [this] { AddNetwork(); });
  OnNotify(kNetworks, Notification::ContextMenu, &CGpsModemTabOV4WiFi::OnNetworkMenu);
}

void CGpsModemTabOV4WiFi::DoDataExchange(CDataExchange& dx) {
  CGpsModemTabBase::DoDataExchange(dx);
  DDX_Check(dx, kWiFiOn, m_wifiOn);
}

void CGpsModemTabOV4WiFi::OnInitDialog() {
  CGpsModemTabBase::OnInitDialog();
  auto& list = Item<CEasyListCtrl>(kNetworks);
  for (const IconId icon : kSignalIcons) list.AddIcon(icon);
}

void CGpsModemTabOV4WiFi::OnActivate(bool active) {
  CGpsModemTabBase::OnActivate(active);
  if (!active) {
    m_modem = nullptr;
    return;
  }
  if (m_modem || !IsWindowVisible()) return;
  m_modem = TakeModem();
  ShowWifi();
}

CMarkonDataModem* CGpsModemTabOV4WiFi::TakeModem() {
  std::ignore = Host().ActivateModemType(Host().GetModemType());
  return dynamic_cast<CMarkonDataModem*>(Host().GetModem());
}

void CGpsModemTabOV4WiFi::ShowWifi() {
  if (!m_modem) return;
  bool on = false;
  bool connected = false;
  {
    const CWaitCursor wait;
    if (m_modem->GetWifiStatus(on, connected) != Error::Ok) return;
  }
  m_wifiOn = on;
  LoadControls();
  RefreshNetworks();
}

void CGpsModemTabOV4WiFi::RefreshNetworks() {
  if (!m_modem || !UpdateData()) return;
  auto& list = Item<CEasyListCtrl>(kNetworks);
  list.DeleteAllItems();
  EnableDlgItems({kNetworks, kScan, kAddNetwork}, m_wifiOn);
  if (!m_wifiOn) return;
  bool connected = true;
  {
    const CWaitCursor wait;
    if (m_modem->ReadWifiNetworks(m_networks) != Error::Ok) return TellFailure(kNotListed);
    bool on = false;
    if (AsksConnectionOnRefresh() && m_modem->GetWifiStatus(on, connected) != Error::Ok) return TellFailure(kNotListed);
  }
  for (CWiFiNetwork& network : m_networks) {
    // A network that the receiver no longer calls its connection is only in range.
    if (network.m_state == State::Connected && !connected) network.m_state = State::InRange;
    const QString state =
        network.m_state == State::Connected ? LoadResourceString(kConnected) : WiFiSecurityName(network.m_security);
    list.AddRow({network.m_ssid, state}, {}, std::clamp(network.m_signalLevel, 0, 5));
  }
  list.AutoSizeColumns();
}

void CGpsModemTabOV4WiFi::SwitchWifi() {
  if (!m_modem || !UpdateData()) return;
  if (m_wifiOn) {
    const auto switchedOn = [&] {
      const CWaitDialog wait(kSwitchingOn);
      return m_modem->EnableWifi();
    }();
    if (switchedOn != Error::Ok) {
      TellFailure(kNotSwitchedOn);
    } else {
      const auto scanned = [&] {
        const CWaitDialog wait(kScanning);
        return m_modem->StartWifiScan();
      }();
      if (scanned != Error::Ok) TellFailure(kNotScanned);
    }
  } else {
    const auto switchedOff = [&] {
      const CWaitDialog wait(kSwitchingOff);
      return m_modem->DisableWifi();
    }();
    if (switchedOff != Error::Ok) TellFailure(kNotSwitchedOff);
  }
  RefreshNetworks();
}

void CGpsModemTabOV4WiFi::Scan() {
  if (!m_modem) return;
  const auto scanned = [&] {
    const CWaitDialog wait(kScanning);
    return m_modem->StartWifiScan();
  }();
  if (scanned != Error::Ok) TellFailure(kNotScanned);
  RefreshNetworks();
}

void CGpsModemTabOV4WiFi::AddNetwork() {
  if (!m_modem) return;
  if (CAddOV4WiFiNetworkDialog(m_modem, this).DoModal() != DialogResult::Ok) return;
  const CWaitCursor wait;
  RefreshNetworks();
}

bool CGpsModemTabOV4WiFi::RunForNetwork(TextId waiting, TextId failed, const QString& ssid,
                                        const std::function<rtkReceiverError()>& command) {
  const auto result = [&] {
    const CWaitDialog wait(platform::Format(LoadResourceString(waiting), ssid));
    return command();
  }();
  if (result == Error::Ok) return true;
  TellFailure(failed, ssid);
  return false;
}

void CGpsModemTabOV4WiFi::OnNetworkMenu(const Command& click) {
  if (!m_modem || click.row < 0) return;
  auto& list = Item<CEasyListCtrl>(kNetworks);
  list.SelectItem(click.row);
  const QString ssid = list.GetItemText(click.row, 0);
  const auto network = std::ranges::find(m_networks, ssid, &CWiFiNetwork::m_ssid);
  if (network == m_networks.end()) return;
  platform::Menu menu;
  if (network->m_state == State::Connected) {
    menu.AppendItem(kDisconnect, LoadResourceString(kDisconnectItem));
  } else {
    menu.AppendItem(kConnect, LoadResourceString(kConnectItem));
  }
  if (network->m_stored) menu.AppendItem(kDelete, LoadResourceString(kDeleteItem));
  const std::optional<ControlId> chosen = menu.Choose(QCursor::pos());
  if (!chosen) return;
  const CWiFiNetwork picked = *network;
  if (*chosen == kConnect && !picked.m_stored) {
    // The receiver needs the network's security first.
    if (CAddOV4WiFiNetworkDialog(m_modem, picked, this).DoModal() != DialogResult::Ok) return;
  } else if (*chosen == kConnect) {
    if (!RunForNetwork(kConnecting, kNotConnected, ssid, [&] { return m_modem->SelectWifiNetwork(ssid); })) return;
  } else if (*chosen == kDisconnect) {
    if (!RunForNetwork(kDisconnecting, kNotDisconnected, ssid, [&] { return m_modem->DisconnectWifiNetwork(); }))
      return;
  } else if (*chosen == kDelete) {
    if (!RunForNetwork(kDeleting, kNotDeleted, ssid, [&] { return m_modem->DeleteWifiNetwork(ssid); })) return;
  }
  const CWaitCursor wait;
  RefreshNetworks();
}

CAntiTheftTabOV4WiFi::CAntiTheftTabOV4WiFi(CRtkReceiver& receiver, CSettingsModemBase& host)
    : CGpsModemTabOV4WiFi(receiver.GetUserAssignedName(), COV4WiFiModem::kType, host), m_receiver(receiver) {}

CAntiTheftTabOV4WiFi::~CAntiTheftTabOV4WiFi() = default;

void CAntiTheftTabOV4WiFi::OnActivate(bool active) {
  CGpsModemTabBase::OnActivate(active);
  // Shown once: the tab keeps its own link until the dialog goes.
  if (!active || m_ownModem || !IsWindowVisible()) return;
  SetModem(TakeModem());
  ShowWifi();
}

CMarkonDataModem* CAntiTheftTabOV4WiFi::TakeModem() {
  m_ownModem = std::make_unique<COV4WiFiModem>(&m_receiver);
  return m_ownModem.get();
}

CAddOV4WiFiNetworkDialog::CAddOV4WiFiNetworkDialog(CMarkonDataModem* modem, Window* parent)
    : CDialogCEShared(kAddNetworkLayout, parent), m_modem(modem) {
  m_network.m_security = kOpen;
  OnSelect(kSecurity, [this] { OnSecurityChosen(); });
}

CAddOV4WiFiNetworkDialog::CAddOV4WiFiNetworkDialog(CMarkonDataModem* modem, const CWiFiNetwork& network, Window* parent)
    : CAddOV4WiFiNetworkDialog(modem, parent) {
  m_network = network;
  m_network.m_security = OfferedSecurity(network.m_security);
  m_fixedName = true;
}

void CAddOV4WiFiNetworkDialog::DoDataExchange(CDataExchange& dx) {
  CDialogCEShared::DoDataExchange(dx);
  if (m_fixedName) {
    DDX_Text(dx, kFixedName, m_network.m_ssid);
  } else {
    DDX_Text(dx, kName, m_network.m_ssid);
  }
  DDX_ComboItemData(dx, kSecurity, m_network.m_security);
  DDX_Text(dx, kFirstText, m_key);
  DDX_Text(dx, kSecondText, m_secondText);
  DDX_Check(dx, kAutomatic, m_automatic);
}

void CAddOV4WiFiNetworkDialog::OnInitDialog() {
  ShowOkCancelButtons();
  ShowDlgItems({kFixedName}, m_fixedName);
  ShowDlgItems({kName}, !m_fixedName);
  auto& security = Item<CCustomComboBox>(kSecurity);
  for (const int code : kOfferedSecurity) security.AddStringWithData(WiFiSecurityName(code), code);
  CDialogCEShared::OnInitDialog();
  OnSecurityChosen();
}

void CAddOV4WiFiNetworkDialog::OnSecurityChosen() {
  const int before = m_network.m_security;
  if (!UpdateData()) return;
  if (m_network.m_security != before) {
    m_key.clear();
    m_secondText.clear();
  }
  const int security = m_network.m_security;
  if (IsKeyed(security) || IsLogin(security)) {
    SetDlgItemText(kFirstLabel, LoadResourceString(IsLogin(security) ? kLoginLabel : kKeyLabel) + u':');
  } else {
    m_network.m_security = kOpen;
  }
  ShowDlgItems({kFirstLabel, kFirstText}, IsKeyed(security) || IsLogin(security));
  ShowDlgItems({kSecondLabel, kSecondText}, IsLogin(security));
  LoadControls();
}

void CAddOV4WiFiNetworkDialog::OnOK() {
  if (!UpdateData() || !m_modem) return;
  const QString& ssid = m_network.m_ssid;
  const int security = m_network.m_security;
  if (security != kOpen && !IsKeyed(security) && !IsLogin(security)) return;
  const auto result = [&] {
    const CWaitDialog wait(platform::Format(LoadResourceString(kConnecting), ssid));
    if (IsKeyed(security)) return m_modem->AddKeyedWifiNetwork(ssid, m_automatic, m_key);
    if (IsLogin(security)) return m_modem->AddLoginWifiNetwork(ssid, m_automatic, m_key, m_secondText);
    return m_modem->AddOpenWifiNetwork(ssid, m_automatic);
  }();
  if (result != Error::Ok) return TellFailure(kNotConnected, ssid);
  PlayFeedbackSound(FeedbackSound::Success);
  EndDialog(DialogResult::Ok);
}

}  // namespace rtk
