/*
 * Edits copies of an external IP modem's connect and disconnect commands, and hands them to the
 * modem on OK. Until then the modem is not touched, so Cancel has nothing to undo.
 */
#include "rtk/ui/radio/ip_modem_settings_dialog.h"

#include "rtk/datalink/external_ip_modem.h"

namespace rtk {
namespace {

constexpr DialogId kLayout{1039};
constexpr ControlId kConnect{1141};
constexpr ControlId kDisconnect{1098};
constexpr ControlId kDefaults{1207};

}  // namespace

CIpModemSettingsDlg::CIpModemSettingsDlg(CExternalIpModem& modem, bool useDefaults, Window* parent)
    : CDialogCEShared(kLayout, parent),
      m_modem(modem),
      m_connect(useDefaults ? kDefaultConnect : modem.GetConnectString()),
      m_disconnect(useDefaults ? kDefaultDisconnect : modem.GetDisconnectString()) {
  ShowOkCancelButtons();
  // Replaces only the dialog's copies; OK is still needed for the modem to get the defaults.
  OnClick(kDefaults, [this] {
    m_connect = kDefaultConnect;
    m_disconnect = kDefaultDisconnect;
    LoadControls();
  });
}

void CIpModemSettingsDlg::DoDataExchange(CDataExchange& dx) {
  CDialogCEShared::DoDataExchange(dx);
  DDX_Text(dx, kConnect, m_connect);
  DDX_Text(dx, kDisconnect, m_disconnect);
}

void CIpModemSettingsDlg::OnOK() {
  if (!UpdateData()) return;
  // If neither command differs, no setter is called. One difference is enough to set both.
  if (m_connect != m_modem.GetConnectString() || m_disconnect != m_modem.GetDisconnectString()) {
    m_modem.SetConnectString(m_connect);
    m_modem.SetDisconnectString(m_disconnect);
  }
  EndDialog(DialogResult::Ok);
}

}  // namespace rtk
