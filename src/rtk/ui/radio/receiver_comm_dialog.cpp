/*
 * Edits the receiver port, baud rate and parity used for a radio or modem, working on member
 * copies until the surveyor confirms. OnInitDialog reads the receiver's values and fills the
 * lists, and DoDataExchange moves the members to and from the controls. Both OK and the try button
 * end in Store, which puts the values in the receiver and its registration data. The try button
 * first has the receiver accept them, while OK stores them untested.
 */
#include "rtk/ui/radio/receiver_comm_dialog.h"

#include <algorithm>

#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "rtk/receiver/rtk_receiver.h"

namespace rtk {
namespace {

constexpr DialogId kLayout{1006};
constexpr ControlId kPort{1000};
constexpr ControlId kBaudRate{1205};
constexpr ControlId kParity{1004};
constexpr ControlId kParityText{1029};
constexpr ControlId kTry{1208};
constexpr ControlId kDefaults{1207};

constexpr TextId kTitle{1155};
constexpr TextId kNotReady{1006};
constexpr TextId kNotOpened{1005};
constexpr TextId kDataCollectorPort{1056};
constexpr TextId kChooseAnother{1177};
constexpr TextId kPortChanged{1195};
constexpr unsigned kParityNames = 1226;
constexpr int kParityCount = 3;

constexpr int kLowestBaudRate = 1200;
constexpr int kHighestBaudRate = 115200;
/// The Seacliff radio inside the receiver is always on the same port.
constexpr int kInternalSeacliffRadio = 5;

}  // namespace

// Codes outside the range take the nearest name: 7 is clamped to 2 and loads text 1228, and -1
// loads text 1226.
QString ParityName(int parity) {
  return LoadResourceString(TextId{kParityNames + static_cast<unsigned>(std::clamp(parity, 0, kParityCount - 1))});
}

CReceiverCommDlg::CReceiverCommDlg(CRtkReceiver& receiver, int modemType, bool connected, Window* parent)
    : CDialogCEShared(kLayout, parent), m_receiver(receiver), m_modemType(modemType), m_connected(connected) {
  ShowOkCancelButtons();
  m_baud.SetMinimum(kLowestBaudRate);
  m_baud.SetMaximum(kHighestBaudRate);
  OnClick(kDefaults, [this] { FillDefaults(); });
  OnClick(kTry, [this] { TryOnReceiver(); });
}

// When the receiver cannot tell its port, the answer is false and the chosen port is let through.
bool CReceiverCommDlg::IsDataCollectorPort(int port) const {
  int dataCollectorPort = -1;
  return m_receiver.GetPort(dataCollectorPort) == rtkReceiverError::Ok && dataCollectorPort == port;
}

void CReceiverCommDlg::DoDataExchange(CDataExchange& dx) {
  CDialogCEShared::DoDataExchange(dx);
  DDX_Control(dx, kBaudRate, m_baud);
  // The list index is itself the port number, so OnInitDialog must add the ports in index order,
  // with none left out.
  DDX_ComboIndex(dx, kPort, m_port);
  DDX_RtkBaud(dx, kBaudRate, m_baudRate);
  DDX_ComboIndex(dx, kParity, m_parity);
  if (dx.IsLoading()) SetDlgItemText(kParityText, ParityName(m_parity));
  // Checked on saving only, since the radio cannot share the port over which the data collector
  // talks to the receiver.
  if (dx.IsSaving() && m_connected && IsDataCollectorPort(m_port)) {
    std::ignore =
        MessageBoxTextType(LoadResourceString(kDataCollectorPort)
                               .arg(m_receiver.GetReceiverPortName(m_port), LoadResourceString(kChooseAnother)),
                           MessageStyle::Error);
    dx.Fail();
  }
}

void CReceiverCommDlg::OnInitDialog() {
  SetWindowText(LoadResourceString(kTitle));
  m_port = m_receiver.GetModemPort();
  m_baudRate = m_receiver.GetModemBaudRate();
  m_parity = m_receiver.GetModemParity();
  CDialogCEShared::OnInitDialog();
  m_baud.FillRates();
  auto& parity = Item<CCustomComboBox>(kParity);
  parity.ResetContent();
  for (int code = 0; code < kParityCount; ++code) parity.AddString(ParityName(code));
  auto& ports = Item<CCustomComboBox>(kPort);
  ports.ResetContent();
  for (int index = 0; index < m_receiver.GetReceiverPortCount(); ++index) {
    ports.AddString(m_receiver.GetReceiverPortName(index));
  }
  // Either the parity list or the plain text is shown, never both, depending on whether the
  // receiver lets parity be chosen.
  const bool parityChangeable = m_receiver.GetCaps(rtkReceiverCaps::DetectsParity) != 0;
  ShowDlgItem(kParity, parityChangeable);
  ShowDlgItem(kParityText, !parityChangeable);
  EnableDlgItem(kPort, m_receiver.GetCurrentModemType() != kInternalSeacliffRadio &&
                           m_receiver.GetCaps(rtkReceiverCaps::FixedModemPort) == 0);
  // Loaded after the lists are filled, because a port or parity index can only select a row that
  // exists.
  LoadControls();
}

// Overwrites the three members by reference and shows them, replacing edits not yet read. Store is
// not called, so the defaults still need OK or the try button.
void CReceiverCommDlg::FillDefaults() {
  m_receiver.GetModemCommDefaults(m_modemType, m_port, m_baudRate, m_parity);
  LoadControls();
}

void CReceiverCommDlg::Store() {
  m_receiver.SetModemPort(m_port);
  // Starts from the receiver's own settings and changes three fields, so the other fields of
  // ModemSettings keep their values.
  ModemSettings settings = m_receiver.GetModemSettings();
  settings.m_port = m_port;
  settings.m_baudRate = m_baudRate;
  settings.m_parity = m_parity;
  m_receiver.SetModemSettings(settings);
  // Into the registration file's memory; the settings dialog's OK saves it and says when it cannot.
  std::ignore = m_receiver.SaveModemCommSettings(m_modemType);
}

void CReceiverCommDlg::OnOK() {
  if (!UpdateData()) return;
  if (m_connected) Store();
  EndDialog(DialogResult::Ok);
}

// Asks for the receiver's mode first, as proof that it answers, before anything is read from the
// controls or sent. Each failure leaves the dialog open for another choice.
void CReceiverCommDlg::TryOnReceiver() {
  const CWaitCursor wait;
  rtkReceiverMode mode{};
  if (!m_connected || m_receiver.GetReceiverMode(mode) != rtkReceiverError::Ok) {
    MessageBoxById(kNotReady);
    return;
  }
  // Kept for two uses: to put the settings back if the receiver refuses the port, and to tell
  // below whether the port has moved.
  const ModemSettings previous = m_receiver.GetModemSettings();
  if (!UpdateData()) return;
  if (IsDataCollectorPort(m_port)) return;
  if (m_receiver.SetPortBaudRate(m_port, m_baudRate, m_parity) != rtkReceiverError::Ok) {
    m_receiver.SetModemSettings(previous);
    MessageBoxById(kNotOpened);
    return;
  }
  Store();
  // Into the registration file's memory, as in Store: the settings dialog's OK saves it and says when it cannot.
  std::ignore = m_receiver.SaveSettings();
  // Store has set the new port by now, hence the comparison with the earlier copy. Going from port
  // 1 to 2 shows the notice; a new baud rate alone does not.
  if (m_receiver.GetModemPort() != previous.m_port) MessageBoxById(kPortChanged);
  EndDialog(DialogResult::Ok);
}

}  // namespace rtk
