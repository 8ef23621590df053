/*
 * Chooses the link to one registered receiver and edits that link's settings. The dialog copies
 * the registration into m_block and seeds a Bluetooth page and a serial page from it; from then on
 * the pages hold the working values. SelectLink decides which page is on top, and OnOK reads back
 * that page alone. The serial page asks the dialog for the receiver's handle, name and
 * capabilities, and two of its buttons talk to the receiver without waiting for OK.
 */
#include "corvane/gnss/ui/receivers/gnss_comm_settings_dialog.h"

#include "corvane/format/shared_serial_link.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "platform/ui/controls.h"
#include "platform/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20954};
constexpr DialogId kSerialLayout{20958};
constexpr ControlId kName{3535};
constexpr ControlId kDescription{3536};
constexpr ControlId kBluetoothButton{3537};
constexpr ControlId kSerialButton{3539};
constexpr ControlId kLinkIcon{3540};
constexpr ControlId kTabs{3006};

constexpr ControlId kPort{390};
constexpr ControlId kPortLabel{3826};
constexpr ControlId kBaudRate{3545};
constexpr ControlId kBaudRateLabel{3544};
constexpr ControlId kParity{513};
constexpr ControlId kParityLabel{3546};
constexpr ControlId kSetReceiverPort{3543};
constexpr ControlId kAutoDetect{3547};
constexpr ControlId kDefaults{698};

constexpr TextId kNoDevice{4745};
constexpr TextId kSetPortFailed{6193};
constexpr TextId kSearchFailed{6194};
constexpr TextId kNotSaved{8995};
constexpr IconId kBluetoothIcon{20796};
constexpr IconId kSerialIcon{20797};

// Port number that marks a registration as Bluetooth. It is no cable port, so the serial page must
// not show it.
constexpr int kBluetoothPort = 99;

// Caps() casts these numbers straight to rtkReceiverCaps, so they have to agree with the receiver
// library. The first three are read as values, the others as zero or non-zero.
enum Capability {
  kDefaultBaudRate = 1,
  kDefaultParity = 2,
  kDefaultSerialPort = 3,
  kFixedBaudAndParity = 6,
  kParitySelectable = 7,
  kBluetoothPossible = 31,
  kNoPortSettings = 47,
  kPositionsOnly = 72,
};

struct ParityEntry {
  int value;
  TextId text;
};
// The value is the item data exchanged with m_parity and later cast to Parity, so it has to match
// that enumeration. The first entry is also the fallback selection.
constexpr ParityEntry kParities[] = {{0, TextId{3700}}, {1, TextId{3701}}, {2, TextId{3698}}};

/// Whether a result of the receiver library is one that the surveyor was told of or chose.
bool IsQuietFailure(rtkReceiverError result) {
  return result == rtkReceiverError::Cancelled || result == rtkReceiverError::DialogCancelled;
}

void Refuse(TextId text) {
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxByIdType(text, MessageStyle::Warning);
}

}  // namespace

// The serial tab.

CGnssSerialTab::CGnssSerialTab(CGnssCommSettingsDialog& dialog) : CEasyTabPage(kSerialLayout), m_dialog(dialog) {
  OnClick(kSetReceiverPort, [this] { OnSetReceiverPort(); });
  OnClick(kAutoDetect, [this] { OnAutoDetect(); });
  OnClick(kDefaults, [this] { OnDefaults(); });
}

void CGnssSerialTab::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  // A receiver registered for Bluetooth arrives with port 99; the page then starts from the
  // receiver's default serial port instead.
  if (m_port == kBluetoothPort) m_port = static_cast<int>(m_dialog.Caps(kDefaultSerialPort));
  auto& parities = Item<CCustomComboBox>(kParity);
  for (const ParityEntry& entry : kParities) parities.AddStringWithData(entry.text, entry.value);
  UpdatePortControls();
  // Comes after the parity list is filled, because the selection is found by item data.
  LoadControls();
}

void CGnssSerialTab::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  DDX_Control(dx, kPort, m_ports);
  DDX_Control(dx, kBaudRate, m_bauds);
  DDX_ComPort(dx, kPort, m_port);
  DDX_BaudRate(dx, kBaudRate, m_baudRate);
  DDX_ComboItemData(dx, kParity, m_parity);
  // When loading, a parity that matches no entry would leave the box empty, so the first entry is
  // selected. m_parity itself changes at the next save.
  if (!dx.IsSaving() && Item<CCustomComboBox>(kParity).GetCurSel() < 0) Item<CCustomComboBox>(kParity).SetCurSel(0);
}

// The first capability that applies decides. With kFixedBaudAndParity, for instance, the port and
// the defaults button stay, while baud rate, parity and the two receiver buttons go. Before the
// page has a window this does nothing, and OnInitDialog calls it again.
void CGnssSerialTab::UpdatePortControls() {
  if (!IsWindow()) return;
  bool port = true;
  bool baudRate = true;
  bool parity = true;
  bool buttons = true;
  if (m_dialog.Caps(kNoPortSettings)) {
    port = baudRate = parity = buttons = false;
  } else if (m_dialog.Caps(kFixedBaudAndParity)) {
    baudRate = parity = buttons = false;
  } else if (m_dialog.Caps(kPositionsOnly)) {
    parity = buttons = false;
  } else {
    parity = m_dialog.Caps(kParitySelectable) != 0;
  }
  ShowDlgItems({kPort, kPortLabel}, port);
  ShowDlgItems({kBaudRate, kBaudRateLabel}, baudRate);
  ShowDlgItems({kParity, kParityLabel}, parity);
  ShowDlgItem(kDefaults, port);
  ShowDlgItems({kSetReceiverPort, kAutoDetect}, buttons);
}

// Releases the active instrument first if it shares the serial link with this receiver, since both
// cannot hold it. On false the failure has already been reported with the caller's text, so
// callers just return.
bool CGnssSerialTab::MakeReceiverActive(TextId failure) {
  const QString name = m_dialog.GetReceiverName();
  if (DevicesShareSerialLink(name, iGetActiveInstrumentName())) iDeactivateInstrument(iGetActiveInstrumentName());
  if (!rtkSetActiveInstrument(name)) {
    Refuse(failure);
    return false;
  }
  return true;
}

void CGnssSerialTab::OnSetReceiverPort() {
  // A bad field is told by its own message and keeps the focus, and OK or Next saves again.
  std::ignore = UpdateData();
  if (!MakeReceiverActive(kSetPortFailed)) return;
  CRtkReceiverInfo identity;
  // The empty name means the active receiver, which MakeReceiverActive has just made this one. Its
  // identity is read first, so a receiver that does not answer is not sent new port settings.
  const rtkReceiverError read = rtkGetReceiverInfo(rtkGetInstrument({}), identity);
  if (read != rtkReceiverError::Ok) {
    if (!IsQuietFailure(read)) Refuse(kSetPortFailed);
    return;
  }
  const rtkReceiverError result = rtkSetReceiverComms(m_dialog.Handle(), m_baudRate, static_cast<Parity>(m_parity));
  if (result == rtkReceiverError::Ok) return PlayFeedbackSound(FeedbackSound::Success);
  if (!IsQuietFailure(result)) Refuse(kSetPortFailed);
}

void CGnssSerialTab::OnAutoDetect() {
  const CWaitCursor wait;
  // A bad field is told by its own message and keeps the focus, and OK or Next saves again.
  std::ignore = UpdateData();
  if (!MakeReceiverActive(kSearchFailed)) return;
  int found = 0;
  const rtkReceiverError result = rtkAutoDetect(m_dialog.Handle(), m_port, found);
  if (result == rtkReceiverError::Ok) {
    // The rate and parity are taken from the receiver's header after the search and loaded into
    // the controls. Without a header the fields keep their values.
    if (const CInstHeader* header = rtkGetInstrumentHeader(m_dialog.GetReceiverName())) {
      m_baudRate = header->GetBaudRate();
      m_parity = static_cast<int>(header->GetParity());
    }
    PlayFeedbackSound(FeedbackSound::Success);
    LoadControls();
  } else if (!IsQuietFailure(result)) {
    Refuse(kSearchFailed);
  }
}

// Changes just the members and the controls; the registration gets these values with OK.
void CGnssSerialTab::OnDefaults() {
  m_port = static_cast<int>(m_dialog.Caps(kDefaultSerialPort));
  m_baudRate = static_cast<int>(m_dialog.Caps(kDefaultBaudRate));
  m_parity = static_cast<int>(m_dialog.Caps(kDefaultParity));
  LoadControls();
}

// The dialog.

CGnssCommSettingsDialog::CGnssCommSettingsDialog(Window* owner, const QString& receiverName)
    : CDialogCE(kLayout, owner), m_name(receiverName), m_handle(rtkGetInstrument(receiverName)), m_serialTab(*this) {
  ShowOkCancelButtons();
  SetHelpId(2139);
  OnClick(kBluetoothButton, [this] { SelectLink(true); });
  OnClick(kSerialButton, [this] { SelectLink(false); });
  // Without a handle the pages keep their initial values, and OnInitDialog adds no pages.
  if (!m_handle) return;
  rtkGetRxSettingsBlock(m_handle, m_block);
  m_serialTab.m_port = m_block.m_port;
  m_serialTab.m_baudRate = m_block.m_baudRate;
  m_serialTab.m_parity = static_cast<int>(m_block.m_parity);
  m_bluetoothTab.m_deviceText = m_block.m_bluetoothAddress;
}

void CGnssCommSettingsDialog::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_EasyTab(dx, kTabs, m_tabs);
}

void CGnssCommSettingsDialog::OnInitDialog() {
  CDialogCE::OnInitDialog();
  if (!m_handle) return;
  SetDlgItemText(kName, m_block.m_name);
  const CInstHeader* header = rtkGetInstrumentHeader(m_name);
  SetDlgItemText(kDescription, m_block.m_name == rtkGetDefaultInstrumentName() || !header
                                   ? m_block.m_name
                                   : QString("%1 %2").arg(rtkGetBrandName(m_handle), header->GetInstModelName()));
  EnableDlgItem(kBluetoothButton, Caps(kBluetoothPossible) != 0);
  m_tabs.AddPage("Bluetooth", m_bluetoothTab);
  m_tabs.AddPage("Serial", m_serialTab);
  m_bluetoothTab.ShowPinControls(false);
  // Set to the opposite of the wanted link, because SelectLink returns early when nothing changes.
  // With port 99 this is false, so SelectLink(true) goes on to set the buttons, icon and page.
  m_bluetooth = !(m_block.m_port == kBluetoothPort);
  SelectLink(m_block.m_port == kBluetoothPort);
}

void CGnssCommSettingsDialog::SelectLink(bool bluetooth) {
  if (bluetooth == m_bluetooth) return;
  m_bluetooth = bluetooth;
  CheckDlgButton(kBluetoothButton, bluetooth);
  CheckDlgButton(kSerialButton, !bluetooth);
  Item<StaticIcon>(kLinkIcon).SetIcon(bluetooth ? kBluetoothIcon : kSerialIcon);
  // The cast gives both arms of the conditional the common page type.
  m_tabs.SelectPage(bluetooth ? static_cast<CEasyTabPage&>(m_bluetoothTab) : m_serialTab);
}

void CGnssCommSettingsDialog::OnActivateDialog(bool active) {
  CDialogCE::OnActivateDialog(active);
  // A device paired in another window in the meantime is listed, and chosen, on coming back.
  if (active && m_bluetooth && m_bluetoothTab.IsWindow()) m_bluetoothTab.RefreshDevices();
}

void CGnssCommSettingsDialog::OnOK() {
  if (!UpdateData()) return;
  // The link not chosen keeps its registered values in the block: choosing Bluetooth leaves baud
  // rate and parity alone, and choosing serial leaves the device address alone.
  if (m_bluetooth) {
    if (!m_bluetoothTab.UpdateData()) return;
    m_block.m_port = kBluetoothPort;
    m_block.m_bluetoothAddress = m_bluetoothTab.m_deviceText;
    if (m_block.m_bluetoothAddress.isEmpty()) return Refuse(kNoDevice);
  } else {
    if (!m_serialTab.UpdateData()) return;
    m_block.m_port = m_serialTab.m_port;
    m_block.m_baudRate = m_serialTab.m_baudRate;
    m_block.m_parity = static_cast<Parity>(m_serialTab.m_parity);
  }
  // Read afresh so the comparison is with what is registered now. If nothing differs, the write is
  // skipped and the dialog simply closes.
  CRxSettingsBlock current;
  rtkGetRxSettingsBlock(m_handle, current);
  // Settings that the receivers' file does not hold would be gone at the next start: the dialog stays.
  if (current != m_block && !rtkEditRegisteredInstrument(m_block)) {
    MessageBoxByIdType(kNotSaved, MessageStyle::Error);
    return;
  }
  CDialogCE::OnOK();
}

}  // namespace corvane
