/*
 * Lets the surveyor choose how an instrument is reached and brings the link up. The serial page
 * works on a ConnectionFields record: SetSettings spreads it over the page and its two sub-pages,
 * and GetSettings collects it again. The autoconnect page works directly on the CInstrumentSetup,
 * whose settings must be applied and whose instrument must be activated before calls that use the
 * active instrument. Its Marlin variant also sends the library a device address, taken from the
 * Bluetooth values that the address dialog leaves in the globals.
 */
#include "corvane/setup/ui/connection_pages.h"

#include "corvane/frame/device_selection.h"
#include "corvane/settings/globals.h"
#include "corvane/setup/ui/instrument_setup.h"
#include "framework/system/host_device.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/bluetooth/bluetooth_dialogs.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "instruments/codes.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr DialogId kSerialLayout{20706};
constexpr DialogId kNormalLayout{20704};
constexpr DialogId kBluetoothLayout{21315};
constexpr DialogId kMarlinLayout{20906};

constexpr ControlId kPort{1227};
constexpr ControlId kSubPages{2950};
constexpr ControlId kBaudRate{697};
constexpr ControlId kParity{513};
constexpr ControlId kDevice{498};
constexpr ControlId kPin{2661};
constexpr ControlId kPinLabel{2948};
constexpr ControlId kManageDevices{2662};
constexpr ControlId kStatus{2943};
constexpr ControlId kPortLabel{2478};
constexpr ControlId kConnect{637};
constexpr ControlId kRadioSettings{638};
constexpr ControlId kLinkType{1228};

constexpr TextId kCannotActivate{1224};
constexpr TextId kRadioSettingsText{5209};
constexpr TextId kLinkSettingsText{5536};
constexpr TextId kLinkLabel{5263};
constexpr TextId kPortLabelText{5479};
// The position in this list is the parity value carried by ConnectionFields, so the order must not
// change.
constexpr TextId kParityTexts[] = {TextId{3700}, TextId{3701}, TextId{3698}};
constexpr TextId kLinkTypeTexts[] = {TextId{5451}, TextId{5210}, TextId{4300}};

/// The caps that changes the radio-settings button into one for the whole link.
constexpr auto kLinkSettingsCaps = static_cast<InstCaps>(48);
// Index of the third entry of kLinkTypeTexts. The list index goes unchanged to iSetQxLinkType, so
// texts, this constant and the library's numbering have to agree.
constexpr int kBluetoothLink = 2;
constexpr int kBluetoothPort = CComPortCtrl::kBluetoothPort;
constexpr auto kConnectRetry = std::chrono::milliseconds(1000);
constexpr int kRetryTimer = 1;

// Asks the instrument of this setup by its registration name, which need not be the active one.
bool Has(const CInstrumentSetup& setup, InstCaps caps) {
  return iGetCaps(iGetInstrument(setup.GetRegistrationName()), caps) != 0;
}

// A null header gives 0, so callers can switch on the brand without a check of their own.
int BrandOf(const CInstHeader* instrument) {
  return instrument ? instrument->GetInstBrand() : 0;
}

}  // namespace

CCommsTabSerialNormal::CCommsTabSerialNormal() : CEasyTabPage(kNormalLayout) {}

void CCommsTabSerialNormal::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kBaudRate, m_baudList);
  // The exchange runs on each load, so the texts are added only while the list is empty; a second
  // load would otherwise make six entries of three. They must be there before the index below is
  // selected.
  if (!dx.IsSaving() && Item<CCustomComboBox>(kParity).GetCount() == 0) {
    for (const TextId text : kParityTexts) Item<CCustomComboBox>(kParity).AddString(text);
  }
  DDX_BaudRate(dx, kBaudRate, m_baudRate);
  DDX_ComboIndex(dx, kParity, m_parity);
}

CCommsTabBluetooth::CCommsTabBluetooth() : CEasyTabPage(kBluetoothLayout) {
  OnClick(kManageDevices, [this] { OnManageDevices(); });
}

void CCommsTabBluetooth::DoDataExchange(CDataExchange& dx) {
  DDX_ComboStringExact(dx, kDevice, m_deviceText);
  DDX_Text(dx, kPin, m_pin);
}

void CCommsTabBluetooth::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  // While m_listed is still empty no device counts as newly paired, so the device from the
  // settings stays chosen if it is listed, and the first entry is selected if not.
  FillDeviceList();
}

void CCommsTabBluetooth::OnActivate(bool active) {
  CEasyTabPage::OnActivate(active);
  // Devices may have been paired while another page was in front.
  if (active) RefreshDevices();
}

void CCommsTabBluetooth::ShowPinControls(bool show) {
  ShowDlgItems({kPin, kPinLabel}, show);
}

void CCommsTabBluetooth::RefreshDevices() {
  FillDeviceList();
}

// A device that was not listed the last time, paired in the manager or in another window meanwhile, becomes the choice.
bool CCommsTabBluetooth::FillDeviceList() {
  // With A and B shown last time, A selected and C paired since, the new list holds A, B and C and
  // selects C.
  return FillRememberedDeviceList(Item<CCustomComboBox>(kDevice), m_deviceText, m_listed);
}

void CCommsTabBluetooth::OnManageDevices() {
  CBluetoothManagerDialog manager;
  manager.DoModal();
  // Refreshed however the manager was closed, since devices may have been paired or removed before
  // that.
  RefreshDevices();
}

CCommsTabSerial::CCommsTabSerial(CInstrumentSetup& setup) : CEasyTabPage(kSerialLayout), m_setup(setup) {
  OnSelect(kPort, [this] { SelectSubPage(); });
}

void CCommsTabSerial::DoDataExchange(CDataExchange& dx) {
  DDX_EasyTab(dx, kSubPages, m_tabs);
  // The list control is bound before the port is exchanged through it; SelectSubPage and
  // OnWindowActivated also ask it for its selection.
  DDX_Control(dx, kPort, m_portList);
  DDX_ComPort(dx, kPort, m_port);
}

void CCommsTabSerial::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  // The pages have no titles because the port list switches between them.
  m_tabs.AddPage({}, m_normal);
  m_tabs.AddPage({}, m_bluetooth);
  LoadControls();
  // Needs the loaded controls: the sub-page follows the entry selected in the port list.
  SelectSubPage();
}

void CCommsTabSerial::SelectSubPage() {
  // Goes by the list and not by m_port, which still holds the former port when a new entry has
  // just been picked.
  if (m_portList.IsBluetoothSelected()) {
    m_tabs.SelectPage(m_bluetooth);
  } else {
    m_tabs.SelectPage(m_normal);
  }
}

// Covers the return from another window, where the Bluetooth sub-page stays in front and so gets
// no OnActivate of its own.
void CCommsTabSerial::OnWindowActivated(bool active) {
  if (active && m_portList.IsBluetoothSelected()) m_bluetooth.RefreshDevices();
}

bool CCommsTabSerial::SetSettings(const ConnectionFields& fields) {
  // Both sub-pages are filled whichever port is set, so the surveyor finds the stored values after
  // changing the port. The members come first, then the loads that show them, and last the
  // sub-page, which depends on the loaded port.
  m_port = fields.port;
  m_normal.m_baudRate = fields.baudRate;
  m_normal.m_parity = fields.parity;
  m_bluetooth.m_deviceText = fields.bluetoothAddress;
  m_bluetooth.m_pin = fields.bluetoothPin;
  m_normal.LoadControls();
  m_bluetooth.LoadControls();
  LoadControls();
  SelectSubPage();
  return true;
}

bool CCommsTabSerial::GetSettings(ConnectionFields& fields) {
  // The sub-page that is not in front is read and checked too. If one check fails, `fields` is
  // left exactly as it came.
  if (!UpdateData() || !m_normal.UpdateData() || !m_bluetooth.UpdateData()) return false;
  fields.port = m_port;
  // Only the values of the chosen kind of port are written. Going from a COM port to Bluetooth
  // thus keeps the baud rate and parity in `fields` for a later change back.
  if (m_port == kBluetoothPort) {
    fields.bluetoothAddress = m_bluetooth.m_deviceText;
    fields.bluetoothPin = m_bluetooth.m_pin;
  } else {
    fields.baudRate = m_normal.m_baudRate;
    fields.parity = m_normal.m_parity;
  }
  return true;
}

CCommsTabAutoconnect::CCommsTabAutoconnect(CInstrumentSetup& setup, DialogId layout)
    : CEasyTabPage(layout), m_setup(setup) {
  OnClick(kConnect, [this] { Connect(); });
  OnClick(kRadioSettings, [this] { OnRadioSettings(); });
  OnSelect(kPort, [this] { OnPortChanged(); });
  OnSelect(kLinkType, [this] { OnLinkTypeChanged(); });
  OnClick(kManageDevices, [this] { OnBluetoothDevices(); });
}

void CCommsTabAutoconnect::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, kStatus, m_statusText);
  DDX_Control(dx, kPort, m_portList);
  DDX_ComPort(dx, kPort, m_port);
  DDX_ComboIndex(dx, kLinkType, m_linkType);
}

void CCommsTabAutoconnect::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  m_port = m_setup.GetConnection().port;
  // A link type that the instrument does not tell is shown as the first entry.
  m_linkType = iGetQxLinkType(iGetInstrument(m_setup.GetRegistrationName())).value_or(0);
  for (const TextId text : kLinkTypeTexts) Item<CCustomComboBox>(kLinkType).AddString(text);
  SetDlgItemText(kRadioSettings, Has(m_setup, kLinkSettingsCaps) ? kLinkSettingsText : kRadioSettingsText);
  // Loaded once the link types are in the list, since an index can be selected only among existing
  // entries.
  LoadControls();
}

// Sets the member as well as the control, because the next LoadControls writes the member back and
// would bring up the old text.
void CCommsTabAutoconnect::SetStatusText(const QString& text) {
  m_statusText = text;
  SetDlgItemText(kStatus, text);
}

void CCommsTabAutoconnect::EnableRadioSettings(bool enable) {
  EnableDlgItem(kRadioSettings, enable);
}

// Fits the page to the brand of the instrument. The controls are read first, as m_linkType decides
// between two buttons below; if that fails, the page stays as it is.
void CCommsTabAutoconnect::UpdateControls() {
  if (!UpdateData()) return;
  const bool radio = Has(m_setup, InstCaps::Tracks) || Has(m_setup, InstCaps::RadioSettings);
  switch (BrandOf(iGetInstrumentHeader(m_setup.GetRegistrationName()))) {
    case brand::kOrvalis:
      ShowDlgItem(kRadioSettings, radio);
      ShowDlgItems({kManageDevices, kLinkType}, false);
      ShowDlgItems({kPortLabel, kPort}, true);
      SetDlgItemText(kPortLabel, kPortLabelText);
      m_portList.ShowBluetoothEntry(false);
      break;
    case brand::kMorwickQx:
    case brand::kMarlin:
      ShowDlgItems({kPort, kRadioSettings, kManageDevices}, false);
      // The label in front of the port list serves the link type here, with its text changed
      // below.
      ShowDlgItems({kLinkType, kPortLabel}, true);
      if (BrandOf(iGetInstrumentHeader(m_setup.GetRegistrationName())) == brand::kMarlin)
        m_portList.ShowBluetoothEntry(true);
      SetDlgItemText(kPortLabel, kLinkLabel);
      // One of the two buttons shows, never both: link type 2 brings up the device manager, 0 and
      // 1 the radio settings.
      ShowDlgItem(kRadioSettings, m_linkType != kBluetoothLink);
      ShowDlgItem(kManageDevices, m_linkType == kBluetoothLink);
      break;
    default: {
      const bool ownConnection = Has(m_setup, InstCaps::OwnConnection);
      // An instrument that makes its own connection has no port to choose, so the list and its
      // label go together.
      ShowDlgItems({kPortLabel, kPort}, !ownConnection);
      if (!ownConnection) {
        m_portList.ShowBluetoothEntry(false);
        SetDlgItemText(kPortLabel, kPortLabelText);
      }
      ShowDlgItem(kLinkType, false);
      ShowDlgItem(kRadioSettings, radio);
      ShowDlgItem(kManageDevices, false);
      break;
    }
  }
}

void CCommsTabAutoconnect::OnPortChanged() {
  if (!UpdateData()) return;
  // ApplySettings works from the setup's connection, so the new port has to be in there before the
  // call.
  m_setup.GetConnection().port = m_port;
  [[maybe_unused]] const bool applied = m_setup.ApplySettings();
}

void CCommsTabAutoconnect::OnLinkTypeChanged() {
  InstrumentHandle instrument = iGetInstrument(m_setup.GetRegistrationName());
  // Read before UpdateData puts the new choice into m_linkType, so that a refused change can be
  // undone: from 0 to 2 and refused, the member goes back to 0.
  const int previous = iGetQxLinkType(instrument).value_or(0);
  if (!UpdateData()) return;
  if (!iSetQxLinkType(instrument, m_linkType)) m_linkType = previous;
  // Must come before UpdateControls, which reads the list again and would otherwise pick up the
  // refused choice.
  LoadControls();
  UpdateControls();
}

// Tells the surveyor about a failure itself, so callers just return.
bool CCommsTabAutoconnect::ActivateNamedInstrument() const {
  if (ActivateInstrument(m_setup.GetName())) return true;
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxTextType(FormatResourceStringValue(kCannotActivate, m_setup.GetName()), MessageStyle::Error);
  return false;
}

void CCommsTabAutoconnect::Connect() {
  // Drops a waiting retry first, whether the surveyor or the timer called. A new one is set only
  // at the end, so at most one is pending and a failure on the way ends the retries.
  KillTimer(kRetryTimer);
  if (!m_setup.ApplySettings() || !ActivateNamedInstrument()) return;
  // Activation has succeeded at this point, so the call without a name gives the instrument of
  // this setup.
  InstrumentHandle instrument = iGetInstrument();
  if (Has(m_setup, InstCaps::SmartConnection) && !iSmartConnect(instrument, true)) return;
  // The compensator starts only once the link is up: try again each second until it does.
  if (!iStartCompensator(instrument)) SetTimer(kRetryTimer, kConnectRetry, [this] { Connect(); });
}

void CCommsTabAutoconnect::OnRadioSettings() {
  if (!m_setup.ApplySettings() || !ActivateNamedInstrument()) return;
  iShowRadioSettings(iGetInstrument());
  if (!UpdateData()) return;
  // Asked again because the settings screen may have changed the link type. This has to follow
  // UpdateData, which puts the list's old index into the member; that index stays if the
  // instrument gives no answer.
  m_linkType = iGetQxLinkType(iGetInstrument(m_setup.GetRegistrationName())).value_or(m_linkType);
  LoadControls();
  UpdateControls();
}

void CCommsTabAutoconnect::OnBluetoothDevices() {
  if (!UpdateData()) return;
  // That brand pairs through the field computer's own Bluetooth screen.
  if (BrandOf(iGetInstrumentHeader(m_setup.GetRegistrationName())) == brand::kMorwickQx ||
      BrandOf(iGetInstrumentHeader()) == brand::kMorwickQx) {
    // Taken when either the instrument of this setup or the active one is of that brand.
    ShowDeviceBluetoothSettings();
    return;
  }
  CBluetoothManagerDialog manager;
  manager.DoModal();
}

CCommsTabAutoconnectMarlin::CCommsTabAutoconnectMarlin(CInstrumentSetup& setup)
    : CCommsTabAutoconnect(setup, kMarlinLayout) {}

void CCommsTabAutoconnectMarlin::OnInitDialog() {
  CCommsTabAutoconnect::OnInitDialog();
  // Goes by the active instrument, not by the one of this setup as the base class does for the
  // button's text.
  ShowDlgItem(kRadioSettings, iGetCaps(iGetInstrument(), InstCaps::AutoLock) != 0);
  LoadControls();
}

void CCommsTabAutoconnectMarlin::UpdateControls() {
  CCommsTabAutoconnect::UpdateControls();
  // A refresh of the page thus also gives the library the confirmed address, even when the base
  // class stopped early because its controls could not be read.
  ApplyConnectionAddress();
}

// Records the address in the globals and passes it on together with the PIN stored there, so
// marlinAddress holds the one sent last.
void CCommsTabAutoconnectMarlin::SendAddress(const QString& address) {
  BluetoothValues& remembered = GetGlobals().m_bluetooth;
  remembered.marlinAddress = address;
  iSetMarlinBluetoothAddress(address, remembered.marlinPin);
}

void CCommsTabAutoconnectMarlin::ApplyConnectionAddress() {
  // The confirmed choice, which the dialog holds too once it has ended with OK; the refresh of the page may come
  // while the surveyor is still choosing.
  const BluetoothValues& chosen = GetGlobals().m_bluetooth;
  switch (chosen.option) {
    case CBluetoothAddressComPortDlg::kBluetoothDevice:
      SendAddress(chosen.address);
      break;
    case CBluetoothAddressComPortDlg::kComPort:
      // The library gets a COM port in the form of a device name: port 7 as "COM7:", port 12 as
      // "\\.\COM12".
      SendAddress(ComDeviceName(chosen.comPort));
      break;
    default:
      break;
  }
}

void CCommsTabAutoconnectMarlin::ChooseConnection() {
  // Taken before the dialog opens, since it is a member whose values change when the surveyor
  // confirms; the branches below compare old with new.
  const int mode = m_addressDialog.GetMode();
  const int port = m_addressDialog.GetPortNumber();
  const QString device = m_addressDialog.GetDeviceText();
  if (!UpdateData()) return;
  ApplyConnectionAddress();
  // After Cancel the dialog has gone back to the remembered values, so the link stays untouched.
  if (m_addressDialog.DoModal() != DialogResult::Ok) {
    LoadControls();
    return;
  }
  InstrumentHandle instrument = iGetInstrument(Setup().GetRegistrationName());
  const auto reconnectAt = [&](const QString& address) {
    // The reset also drops the link type, so it is set again from the page's choice, after the new
    // address has been sent.
    iResetQxConnectionAndLinkType(instrument);
    SendAddress(address);
    iSetQxLinkType(instrument, GetLinkType());
  };
  const int chosenMode = m_addressDialog.GetMode();
  const QString chosenDevice = m_addressDialog.GetDeviceText();
  const QString comDevice = ComDeviceName(m_addressDialog.GetPortNumber());
  // A change of mode reconnects even when the port number or the device was not edited.
  if (chosenMode != mode) {
    reconnectAt(chosenMode == CBluetoothAddressComPortDlg::kComPort ? comDevice : chosenDevice);
  } else if (chosenMode == CBluetoothAddressComPortDlg::kComPort) {
    // The same port again leaves a working link alone; going from 7 to 12 reconnects under the
    // long device name.
    if (m_addressDialog.GetPortNumber() != port) reconnectAt(comDevice);
  } else if (chosenDevice.isEmpty()) {
    // Bluetooth without a device leaves nothing to connect to, so the link is reset and no address
    // is sent.
    iResetQxConnectionAndLinkType(instrument);
  } else if (!chosenDevice.startsWith(device)) {
    reconnectAt(chosenDevice);
  }
  LoadControls();
}

}  // namespace corvane
