/*
 * Shows the GPRS and Wi-Fi settings of one receiver as two tabs that share a host object. The host
 * makes its own modem object when a type is first activated and answers the tabs' questions about
 * connection and modem. DoModal settles the connection state before the window opens, and OnOK
 * applies the GPRS tab before it stores the receiver's settings.
 */
#include "rtk/ui/anti_theft_modem_dialog.h"

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/wait_cursor.h"
#include "rtk/datalink/cell_modems.h"
#include "rtk/library/receiver_library.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/ui/settings_dialog.h"

namespace rtk {
namespace {

constexpr DialogId kLayout{1000};
constexpr DialogId kHostLayout{20150};
constexpr ControlId kTabs{1001};
constexpr TextId kGprsTab{15244};
constexpr TextId kWiFiTab{15245};

}  // namespace

CAntiTheftModemHost::CAntiTheftModemHost(CRtkReceiver& receiver)
    : CSettingsModemBase(kHostLayout), m_receiver(receiver) {}

CAntiTheftModemHost::~CAntiTheftModemHost() = default;

rtkReceiverError CAntiTheftModemHost::ActivateModemType(int /*type*/) {
  // Later activations keep the existing modem, so values already set in it are not read over
  // again. The type is ignored because this host has one kind of modem.
  if (m_modem) return rtkReceiverError::Ok;
  m_modem = std::make_unique<COV4InternalGprsModem>(&m_receiver);
  std::ignore = m_modem->LoadOwnSettings();
  return rtkReceiverError::Ok;
}

// m_host is declared before the two pages, so it is complete when their constructors receive it
// and is destroyed after them.
CAntiTheftModemSettingsDlg::CAntiTheftModemSettingsDlg(CRtkReceiver& receiver, Window* parent)
    : CDialogCEShared(kLayout, parent),
      m_receiver(receiver),
      m_host(receiver),
      m_gprs(receiver.GetUserAssignedName(), CAntiTheftModemHost::kModemType, m_host),
      m_wifi(receiver, m_host) {
  ShowOkCancelButtons();
  m_tabs.SetValidateOnPageChange(TabValidation::AllPages);
}

CAntiTheftModemSettingsDlg::~CAntiTheftModemSettingsDlg() = default;

DialogResult CAntiTheftModemSettingsDlg::DoModal() {
  switch (CheckReceiverConnection(&m_receiver)) {
    case ConnectionCheck::Connected:
      m_connected = true;
      break;
    case ConnectionCheck::Offline:
      ShowCancelButtonOnly();
      break;
    case ConnectionCheck::Leave:
      return DialogResult::Cancel;
  }
  // The host needs the state before the base class opens the window, because pages can ask for it
  // through IsReceiverConnected.
  m_host.SetConnected(m_connected);
  return CDialogCEShared::DoModal();
}

void CAntiTheftModemSettingsDlg::DoDataExchange(CDataExchange& dx) {
  CDialogCEShared::DoDataExchange(dx);
  DDX_EasyTab(dx, kTabs, m_tabs);
}

void CAntiTheftModemSettingsDlg::OnInitDialog() {
  SetWindowText(m_receiver.GetUserAssignedName());
  CDialogCEShared::OnInitDialog();
  // A receiver that does not offer the modem as a correction link gives it no name.
  const QString name = m_receiver.GetModemName(CAntiTheftModemHost::kModemType);
  m_tabs.AddPage(name.isEmpty() ? LoadResourceString(kGprsTab) : name, m_gprs);
  const QString wifiName = m_receiver.GetModemName(COV4WiFiModem::kType);
  m_tabs.AddPage(wifiName.isEmpty() ? LoadResourceString(kWiFiTab) : wifiName, m_wifi);
  std::ignore = m_tabs.SetActivePage(0);
}

void CAntiTheftModemSettingsDlg::OnOK() {
  if (!m_connected) return EndDialog(DialogResult::Cancel);
  if (!UpdateData()) return;
  const CWaitCursor wait;
  // A result other than 0 keeps the dialog open and skips the storing, so settings are stored only
  // after the tab has been applied.
  if (m_gprs.Apply() != 0) return;
  if (!StoreReceiverSettings()) return;
  PlayFeedbackSound(FeedbackSound::Success);
  EndDialog(DialogResult::Ok);
}

}  // namespace rtk
