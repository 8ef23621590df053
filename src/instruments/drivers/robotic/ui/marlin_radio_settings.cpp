/*
 * The dialog edits m_link, its own copy of the instrument's link settings, and on OK compares it
 * with m_opened, a snapshot taken once the starting values are settled. UpdateData brings the
 * controls into m_link, LoadControls shows m_link again, and EnableLinkPart then greys what the
 * chosen link does not use. On OK the connection state decides whether the values are sent at
 * once, refused, or stored for later. CCvMarlin::ShowRadioSettings runs the dialog and restarts
 * the link only when it ends with Ok, which means that the instrument took the values.
 */
#include "instruments/drivers/robotic/ui/marlin_radio_settings.h"

#include "framework/bluetooth/known_devices.h"
#include "framework/system/main_window.h"
#include "framework/ui/bluetooth/bluetooth_dialogs.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/drivers/robotic/marlin.h"
#include "instruments/ui/field_exchange.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;
using enum MarlinConnectionState;

constexpr DialogId kLayout{20223};
constexpr ControlId kChannel{5177};
constexpr ControlId kNetwork{5178};
constexpr ControlId kNoRadio{5252};
constexpr ControlId kWithRadio{5253};
constexpr ControlId kRadioPort{5250};
constexpr ControlId kOnSerialPort{5251};
constexpr ControlId kThroughBridge{5247};
constexpr ControlId kBridge{5180};
constexpr ControlId kBridgePin{5234};
constexpr ControlId kBridgePinLabel{5235};
constexpr ControlId kBluetoothDevices{5244};

constexpr int kHighestChannel = 30;
constexpr int kHighestNetwork = 255;
// The list shows COM1: to COM16:, but m_radioPort holds the position in it, so 0 is COM1: and 15
// is COM16:.
constexpr int kPortCount = 16;
// The value of m_radioType when kWithRadio, the second button of its group, is chosen; kNoRadio is
// 0.
constexpr int kLinkSettingsUsed = 1;
constexpr auto kRestartPause = 3000ms;
/// "(" and ")" around the twelve hexadecimal digits of a device address.
constexpr int kAddressDigits = 12;
constexpr int kHexadecimal = 16;

constexpr TextId kAlreadyOnRadio{1523};
constexpr TextId kStoreForRadio{1532};

constexpr MessageStyle kAskStyle = MessageStyle::OkCancel | MessageStyle::Warning;

// Connecting, reconnecting and lost links count as radio too, so OnOK does not try to send new
// values over them. Any other state, CVM_CON_UNKNOWN included, makes OnOK send at once.
bool IsRadioState(MarlinConnectionState state) {
  return state == CVM_CON_RADIO_CONNECTING || state == CVM_CON_RADIO_RECONNECTING || state == CVM_CON_RADIO_CONNECTED ||
         state == CVM_CON_RADIO_DISCONNECTED;
}

// A failed listing gives an empty list, not a partial one, and FillDevices then leaves the
// bridge's name as it is.
QStringList PairedDeviceNames() {
  QStringList names;
  if (!framework::ListKnownDeviceDescriptions(names)) names.clear();
  return names;
}

}  // namespace

std::optional<std::uint64_t> CCvMarlinRadioSettings::BridgeAddressOf(const QString& deviceText) {
  const qsizetype open = deviceText.indexOf(u'(');
  // In "Bridge (0011223344AA):1" the opening parenthesis is at 7, so the closing one has to be at
  // 7 + 12 + 1 = 20.
  if (open < 0 || deviceText.indexOf(u')', open) != open + kAddressDigits + 1) return std::nullopt;
  const QString digits = deviceText.mid(open + 1, kAddressDigits);
  // The characters are checked apart from the conversion, which by itself would accept a prefix
  // such as "0x" within the twelve. Twelve hexadecimal digits are 48 bits, so the value cannot
  // overflow.
  const bool allHex =
      std::ranges::all_of(digits, [](QChar c) { return c.isDigit() || QStringLiteral("abcdefABCDEF").contains(c); });
  bool read = false;
  const std::uint64_t address = digits.toULongLong(&read, kHexadecimal);
  return allHex && read ? address : 0;
}

CCvMarlinRadioSettings::CCvMarlinRadioSettings(CCvMarlin& instrument, Window* parent)
    : CDialogCEShared(kLayout, parent), m_instrument(instrument) {
  ShowOkCancelButtons();
  // Each of these buttons can change which fields apply, so they share one handler.
  for (const ControlId choice : {kNoRadio, kWithRadio, kOnSerialPort, kThroughBridge}) {
    OnClick(choice, [this] { OnLinkChoice(); });
  }
  OnClick(kBluetoothDevices, [this] { OnBluetoothManager(); });
}

void CCvMarlinRadioSettings::DoDataExchange(CDataExchange& dx) {
  CDialogCEShared::DoDataExchange(dx);
  ExchangeWholeNumber(dx, kChannel, m_link.m_radioChannel, 1, kHighestChannel);
  ExchangeWholeNumber(dx, kNetwork, m_link.m_radioNetworkId, 1, kHighestNetwork);
  DDX_Radio(dx, kNoRadio, m_link.m_radioType);
  DDX_ComboIndex(dx, kRadioPort, m_link.m_radioPort);
  // A radio group is exchanged as an int, so the flag goes through one: 0 is the serial port, 1
  // the bridge. When the controls are being loaded, the assignment after it gives the flag back
  // its own value.
  int bridge = m_link.m_useBridge ? 1 : 0;
  DDX_Radio(dx, kOnSerialPort, bridge);
  m_link.m_useBridge = bridge == 1;
  ExchangeBridge(dx);
  DDX_Text(dx, kBridgePin, m_link.m_bridgePin);
}

// The bridge is kept by its text and not by its position, because positions can shift when another
// device is paired.
void CCvMarlinRadioSettings::ExchangeBridge(CDataExchange& dx) {
  auto& devices = Item<CCustomComboBox>(kBridge);
  // Without paired devices the bridge keeps the name that it had.
  if (dx.IsSaving()) {
    if (devices.GetCurSel() >= 0) m_link.m_bridgeAddress = devices.GetLBText(devices.GetCurSel());
    return;
  }
  const int index = devices.FindStringExact(-1, m_link.m_bridgeAddress);
  devices.SetCurSel(index >= 0 ? index : 0);
}

void CCvMarlinRadioSettings::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  const bool hasRadio = m_instrument.Has(InstCaps::Tracks);
  m_link = m_instrument.Settings().m_link;
  // The stored link is copied first and the instrument's own values are read over it. An
  // instrument that does not track is not asked, and the port and bridge controls then stay
  // hidden.
  const bool readable = hasRadio && m_instrument.GetRadioParameters(m_link);
  if (!hasRadio) {
    // 1 is the lowest channel and network that the exchange accepts. These values are set before
    // m_opened is taken, so they do not count as a change by the surveyor.
    m_link.m_radioChannel = 1;
    m_link.m_radioNetworkId = 1;
    m_link.m_useBridge = false;
  }
  auto& ports = Item<CCustomComboBox>(kRadioPort);
  for (int port = 1; port <= kPortCount; ++port) ports.AddString(Format("COM%d:", port));
  // A stored position outside 0 to 15 has no entry in the list and becomes 0, COM1:.
  if (m_link.m_radioPort < 0 || m_link.m_radioPort >= kPortCount) m_link.m_radioPort = 0;
  // The link settings are always used with this instrument, so that choice is not offered.
  ShowDlgItems({kNoRadio, kWithRadio}, false);
  if (readable) m_link.m_radioType = kLinkSettingsUsed;
  ShowDlgItems({kRadioPort, kOnSerialPort, kThroughBridge, kBridge, kBridgePin, kBridgePinLabel, kBluetoothDevices},
               readable);
  FillDevices();
  // Kept once the bridge is the listed device that will be shown, so that an OK without changes changes nothing.
  m_opened = m_link;
  LoadControls();
  EnableLinkPart();
}

// The port list and the bridge's controls exclude each other: with the bridge chosen the port is
// grey, and the other way round. The method reads m_link and not the controls, so m_link has to be
// current before the call.
void CCvMarlinRadioSettings::EnableLinkPart() {
  const bool used = m_link.m_radioType == kLinkSettingsUsed;
  EnableDlgItem(kRadioPort, used && !m_link.m_useBridge);
  EnableDlgItems({kOnSerialPort, kThroughBridge}, used);
  EnableDlgItems({kBridgePinLabel, kBridgePin, kBridge, kBluetoothDevices}, used && m_link.m_useBridge);
}

void CCvMarlinRadioSettings::OnLinkChoice() {
  if (!UpdateData()) return;
  EnableLinkPart();
}

// Refills the list and keeps m_bridgeAddress on a name that is in it: a name not found gives way
// to the first device, while an empty list leaves it alone. On the first fill m_namesBeforePairing
// is empty, so no device is taken for a new one.
void CCvMarlinRadioSettings::FillDevices() {
  auto& devices = Item<CCustomComboBox>(kBridge);
  devices.ResetContent();
  for (const QString& name : PairedDeviceNames()) {
    devices.AddString(name);
    // A device paired while the Bluetooth devices were open is the bridge that the surveyor just added.
    if (!m_namesBeforePairing.isEmpty() && !m_namesBeforePairing.contains(name)) m_link.m_bridgeAddress = name;
  }
  const int index = devices.FindStringExact(-1, m_link.m_bridgeAddress);
  if (devices.GetCount() > 0) m_link.m_bridgeAddress = devices.GetLBText(index >= 0 ? index : 0);
}

void CCvMarlinRadioSettings::OnBluetoothManager() {
  // What was typed so far is saved first, or LoadControls below would overwrite it with older
  // values.
  if (!UpdateData()) return;
  // Noted before the manager opens, since FillDevices finds a new device by comparing with these
  // names.
  m_namesBeforePairing = PairedDeviceNames();
  framework::CBluetoothManagerDialog manager;
  manager.DoModal();
  FillDevices();
  // The device that the surveyor paired or chose there is the bridge, with the PIN it was paired with.
  if (const std::optional<framework::ChosenBluetoothDevice> chosen = manager.GetChosenDevice()) {
    // This follows FillDevices so that an explicit choice wins over the device it picked. An empty
    // PIN leaves the one already entered.
    m_link.m_bridgeAddress = chosen->device.GetDescription();
    m_link.m_bluetoothAddress = chosen->device.address;
    if (!chosen->pin.isEmpty()) m_link.m_bridgePin = chosen->pin;
  }
  LoadControls();
  EnableLinkPart();
}

// The bridge's name is compared without regard to case, so the same address written with "aa" or
// "AA" is no change.
bool CCvMarlinRadioSettings::Changed() const {
  return m_link.m_radioType != m_opened.m_radioType || m_link.m_radioPort != m_opened.m_radioPort ||
         m_link.m_radioChannel != m_opened.m_radioChannel || m_link.m_radioNetworkId != m_opened.m_radioNetworkId ||
         m_link.m_useBridge != m_opened.m_useBridge || m_link.m_bluetoothComPort != m_opened.m_bluetoothComPort ||
         m_link.m_bridgePin != m_opened.m_bridgePin || m_link.m_bluetoothAddress != m_opened.m_bluetoothAddress ||
         m_link.m_bridgeAddress.compare(m_opened.m_bridgeAddress, Qt::CaseInsensitive) != 0;
}

// Puts back the values from the opening and leaves the dialog open, for the cases where OK could
// not go through.
void CCvMarlinRadioSettings::Restore() {
  m_link = m_opened;
  LoadControls();
  EnableLinkPart();
}

void CCvMarlinRadioSettings::OnOK() {
  if (!UpdateData()) return;
  // Done before Changed, so that another bridge in the list also counts with its new address. A
  // text without an address in parentheses keeps the earlier number, while one with unreadable
  // digits sets it to 0.
  if (const auto address = BridgeAddressOf(m_link.m_bridgeAddress)) m_link.m_bluetoothAddress = *address;
  // Ending as Cancel keeps ShowRadioSettings from restarting a link for which nothing changed.
  if (!Changed()) return EndDialog(DialogResult::Cancel);
  const MarlinConnectionState state = m_instrument.GetConnectionState();
  if (!IsRadioState(state)) {
    bool applied = false;
    {
      // The block ends the wait cursor before the error sound or the return to the dialog.
      const CWaitCursor wait;
      applied = m_instrument.ApplyRadioSettings(m_link);
    }
    if (applied) {
      (void)m_instrument.SetLinkTypeQuietly(static_cast<int>(MarlinLinkType::Radio));
      // SmartConnect takes the unknown state as its cue to reset the connection and wait for the
      // instrument afresh.
      m_instrument.ResetConnection(CVM_CON_UNKNOWN);
      return EndDialog(DialogResult::Ok);
    }
    PlayFeedbackSound(FeedbackSound::Error);
    return Restore();
  }
  // While the radio link is up its own values are not changed: the surveyor is told so and the old
  // ones come back.
  if (state == CVM_CON_RADIO_CONNECTED) {
    MessageBoxByIdType(kAlreadyOnRadio, MessageStyle::Warning);
    return Restore();
  }
  if (MessageBoxByIdType(kStoreForRadio, kAskStyle) != DialogResult::Ok) return Restore();
  // The link is put into a fresh copy of the settings, so the other sections are stored as they
  // now stand. Nothing is sent to the instrument here.
  MarlinSettings settings = m_instrument.Settings();
  settings.m_link = m_link;
  m_instrument.StoreSettings(settings);
  EndDialog(kStoredForNextConnection);
}

// Returns true only after new values were applied and the link was restarted. Values stored for
// the next connection end the dialog with another result and give false, like a cancel.
bool CCvMarlin::ShowRadioSettings() {
  CCvMarlinRadioSettings dialog(*this);
  if (dialog.DoModal() != DialogResult::Ok) return false;
  const CWaitCursor wait;
  // Always true: the link and its threads end whatever the instrument answers, and the communications log has what it
  // met.
  (void)SafeShutdown();
  // The caller is held for three seconds between shutdown and start, under the wait cursor.
  Clock::Sleep(kRestartPause);
  (void)Initialize();
  return true;
}

}  // namespace instruments
