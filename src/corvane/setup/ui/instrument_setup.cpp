#include "corvane/setup/ui/instrument_setup.h"

#include <array>

#include "corvane/document/job_document.h"
#include "corvane/frame/device_selection.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/bluetooth/known_devices.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/bluetooth/bluetooth_dialogs.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2174};
constexpr ControlId kInstrumentSettings{651};
constexpr ControlId kBrand{493};
constexpr ControlId kModel{497};
constexpr ControlId kName{559};
constexpr ControlId kPort{1227};
constexpr ControlId kBaudRate{697};
constexpr ControlId kParity{513};
constexpr ControlId kDevice{498};
constexpr ControlId kPin{2661};
constexpr ControlId kManageDevices{2662};
constexpr ControlId kConnect{637};
constexpr ControlId kRadioSettings{638};
constexpr ControlId kConnectionState{2943};

constexpr int kStateTimer = 1;
constexpr int kRetryTimer = 2;
constexpr auto kConnectionRefresh = std::chrono::milliseconds(1000);

constexpr TextId kCannotActivate{1224};
constexpr TextId kNoName{3793};
constexpr TextId kNameTaken{3795};
constexpr TextId kPortInUse{3794};
constexpr TextId kAbandonNew{4921};
constexpr TextId kNotRegistered{5156};
constexpr TextId kNoSettings{5508};
constexpr TextId kBadName{7237};

constexpr auto kTemporaryName = "Temp";
constexpr int kNameLength = 32;
constexpr int kDefaultBaudRate = 9600;

/// The brands that the library names alike; the brand list shows the first, and its models stand for the others.
constexpr std::array<int, 7> kBrandGroup = {15, 16, 19, 21, 23, 24, 25};
constexpr int kGroupModel = 3;

bool IsInBrandGroup(int brand) {
  return std::ranges::find(kBrandGroup, brand) != kBrandGroup.end();
}

bool IsValidName(const QString& name) {
  return !name.contains(u'[') && !name.contains(u']') && !name.contains(u'\r') && !name.contains(u'\n');
}

bool IsConventionalMode() {
  const OperatingMode mode = GetSettings().m_general.operatingMode;
  return mode == OperatingMode::Conventional || mode == OperatingMode::ConventionalOnly;
}

QString& RememberedName() {
  return GetSettings().m_general.operatingMode == OperatingMode::Levelling ? GetSettings().m_level.name
                                                                           : GetSettings().m_instrumentName;
}

}  // namespace

CInstrumentSetup::CInstrumentSetup(bool isNew, const CInstHeader* instrument)
    : CDialogCE(kLayout), m_isNew(isNew || !instrument), m_portList(true) {
  if (instrument) {
    m_brand = IsInBrandGroup(instrument->GetInstBrand()) ? kBrandGroup.front() : instrument->GetInstBrand();
    m_model = instrument->GetInstModel();
    m_port = instrument->GetComPort();
    m_baudRate = instrument->GetBaudRate();
    m_parity = static_cast<int>(instrument->GetParity());
    m_bluetoothAddress = instrument->GetBluetoothAddress();
    m_bluetoothPin = instrument->GetBluetoothPin();
  } else {
    m_brand = kBrandGroup.front();
    m_model = kGroupModel;
    m_baudRate = kDefaultBaudRate;
  }
  m_registeredName = m_isNew ? QString(kTemporaryName) : instrument->GetUserAssignedName();
  if (!m_isNew) m_name = m_registeredName;
  m_previousInstrument = iGetActiveInstrumentName();
  m_previousLogging = iIsCommLogging(iGetInstrument());
  if (m_isNew) [[maybe_unused]]
    const bool registered = iRegisterInstrument(m_registeredName, LibraryBrand(), m_model, MakeConnection());
  ShowOkCancelButtons();
  SetCloseWithOthers(false);
  OnSelect(kBrand, [this] { OnBrandChanged(); });
  OnSelect(kModel, [this] { OnModelChanged(); });
  OnClick(kInstrumentSettings, [this] { OnInstrumentSettings(); });
  OnSelect(kPort, [this] { ShowConnectionFields(); });
  OnClick(kManageDevices, [this] { OnManageDevices(); });
  OnClick(kConnect, [this] { OnConnect(); });
  OnClick(kRadioSettings, [this] { OnRadioSettings(); });
  // TODO(drivers): the link type and the Bluetooth address of the packet-link instruments, and sending the settings to
  // the instrument (button 1228).
}

int CInstrumentSetup::LibraryBrand() const {
  if (!IsInBrandGroup(m_brand) || m_model < 0 || m_model >= static_cast<int>(kBrandGroup.size())) return m_brand;
  return kBrandGroup[m_model];
}

Connection CInstrumentSetup::MakeConnection() const {
  return {m_port, m_baudRate, static_cast<Parity>(m_parity), m_bluetoothAddress, m_bluetoothPin};
}

void CInstrumentSetup::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, kName, m_name);
  DDX_ComboItemData(dx, kBrand, m_brand);
  DDX_ComboItemData(dx, kModel, m_model);
  DDX_Control(dx, kPort, m_portList);
  DDX_Control(dx, kBaudRate, m_baudList);
  DDX_ComPort(dx, kPort, m_port);
  DDX_BaudRate(dx, kBaudRate, m_baudRate);
  DDX_ComboIndex(dx, kParity, m_parity);
  DDX_ComboStringExact(dx, kDevice, m_bluetoothAddress);
  DDX_Text(dx, kPin, m_bluetoothPin);
  if (!dx.IsSaving()) return;
  if (iGetCaps(iGetInstrument(m_registeredName), InstCaps::OwnConnection)) m_port = 0;
  dx.PrepareEditCtrl(kName);
  if (m_name.isEmpty()) {
    MessageBoxById(kNoName);
    dx.Fail();
  }
  if (m_name.size() > kNameLength || m_name.compare(kTemporaryName, Qt::CaseInsensitive) == 0) {
    MessageBoxTextType(FormatResourceStringValue(kNameTaken, m_name), MessageStyle::Ok);
    dx.Fail();
  }
  if (!IsValidName(m_name)) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxById(kBadName);
    dx.Fail();
  }
  if (m_name.compare(m_registeredName, Qt::CaseInsensitive) != 0 && !iIsValidInstrumentName(m_name)) {
    MessageBoxTextType(FormatResourceStringValue(kNameTaken, m_name), MessageStyle::Ok);
    dx.Fail();
  }
}

void CInstrumentSetup::OnInitDialog() {
  SetAppWindow();
  CDialogCE::OnInitDialog();
  auto& brands = Item<CCustomComboBox>(kBrand);
  iLoadComboBoxWithBrand(brands, false);
  // An instrument keeps its brand even where the list does not offer it, rather than becoming the first one listed.
  bool listed = false;
  for (int index = 0; index < brands.GetCount(); ++index) listed |= brands.GetItemData(index).As<int>() == m_brand;
  if (!listed && !m_isNew) brands.AddStringWithData(iGetBrandName(m_brand), m_brand);
  EnableDlgItem(kInstrumentSettings, !iGetCaps(iGetInstrument(m_registeredName), InstCaps::SettingsUnavailable));
  FillDeviceList({});
  LoadControls();
  OnBrandChanged();
  ShowConnectionFields();
  SetTimer(kStateTimer, kConnectionRefresh, [this] { ShowConnectionState(); });
  FocusDlgItem(kName);
}

bool CInstrumentSetup::ConnectsByItself() const {
  InstrumentHandle instrument = iGetInstrument(m_registeredName);
  return iGetCaps(instrument, InstCaps::SmartConnection) &&
         !iGetCaps(instrument, InstCaps::SerialPageDespiteSmartConnection);
}

void CInstrumentSetup::ShowConnectionState() {
  if (!ConnectsByItself()) return;
  InstrumentHandle instrument = iGetInstrument(m_registeredName);
  EnableDlgItem(kRadioSettings,
                iGetCaps(instrument, InstCaps::Tracks) != 0 || iGetCaps(instrument, InstCaps::RadioSettings) != 0);
  SetDlgItemText(kConnectionState, iGetConnectionStatus(instrument));
}

void CInstrumentSetup::OnConnect() {
  if (!ApplySettings()) return;
  if (!ActivateInstrument(m_name)) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxTextType(FormatResourceStringValue(kCannotActivate, m_name), MessageStyle::Error);
    return;
  }
  InstrumentHandle instrument = iGetInstrument();
  if (!iSmartConnect(instrument, true)) return;
  // The compensator starts only once the link is up: try again each second until it does.
  if (!iStartCompensator(instrument))
    SetTimer(kRetryTimer, kConnectionRefresh, [this] {
      KillTimer(kRetryTimer);
      OnConnect();
    });
  ShowConnectionState();
}

void CInstrumentSetup::OnRadioSettings() {
  if (!ApplySettings()) return;
  if (!ActivateInstrument(m_name)) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxTextType(FormatResourceStringValue(kCannotActivate, m_name), MessageStyle::Error);
    return;
  }
  iShowRadioSettings(iGetInstrument());
  ShowConnectionState();
}

void CInstrumentSetup::ShowConnectionFields() {
  const bool automatic = ConnectsByItself();
  ShowDlgItems({kConnect, kRadioSettings, kConnectionState}, automatic);
  ShowDlgItem(kPort, !automatic || !iGetCaps(iGetInstrument(m_registeredName), InstCaps::OwnConnection));
  ShowConnectionState();
  const bool bluetooth = !automatic && m_portList.IsBluetoothSelected();
  ShowDlgItems({kBaudRate, kParity}, !automatic && !bluetooth);
  ShowDlgItems({kDevice, kManageDevices}, bluetooth);
  ShowDlgItem(kPin, bluetooth && iGetCaps(iGetInstrument(m_registeredName), InstCaps::NeedsBluetoothPin));
}

void CInstrumentSetup::FillDeviceList(const QStringList& before) {
  auto& devices = Item<CCustomComboBox>(kDevice);
  if (devices.GetCurSel() >= 0) m_bluetoothAddress = devices.GetLBText(devices.GetCurSel());
  devices.ResetContent();
  QStringList known;
  if (!ListKnownDeviceDescriptions(known)) return;
  for (const QString& device : known) {
    devices.AddString(device);
    if (!before.isEmpty() && !before.contains(device)) m_bluetoothAddress = device;
  }
  const int chosen = static_cast<int>(known.indexOf(m_bluetoothAddress));
  devices.SetCurSel(chosen >= 0 ? chosen : 0);
}

void CInstrumentSetup::OnManageDevices() {
  QStringList before;
  [[maybe_unused]] const bool listed = ListKnownDeviceDescriptions(before);
  CBluetoothManagerDialog manager;
  manager.DoModal();
  FillDeviceList(before);
}

void CInstrumentSetup::OnBrandChanged() {
  auto& brands = Item<CCustomComboBox>(kBrand);
  if (brands.GetCurSel() >= 0) m_brand = brands.GetItemData(brands.GetCurSel()).As<int>();
  auto& models = Item<CCustomComboBox>(kModel);
  iFillModelCombo(models, m_brand);
  // The model of the brand before stays chosen when the new brand lists it; otherwise its first listed model. A
  // number that the brand has but does not list, such as a retired model, would leave the list empty.
  models.SetCurSel(0);
  for (int index = 0; index < models.GetCount(); ++index) {
    if (models.GetItemData(index).As<int>() == m_model) models.SetCurSel(index);
  }
  m_model = models.GetCurSel() >= 0 ? models.GetItemData(models.GetCurSel()).As<int>() : 0;
  OnModelChanged();
}

void CInstrumentSetup::OnModelChanged() {
  auto& models = Item<CCustomComboBox>(kModel);
  if (models.GetCurSel() >= 0) m_model = models.GetItemData(models.GetCurSel()).As<int>();
  if (iGetCaps(InstCaps::OwnConnection, LibraryBrand(), m_model)) {
    m_port = 0;
  } else if (m_port == 0) {
    m_port = 1;
  }
  if (m_isNew) {
    m_port = iGetCaps(InstCaps::OwnConnection, LibraryBrand(), m_model) ? 0 : 1;
    m_baudRate = static_cast<int>(iGetCaps(InstCaps::DefaultBaudRate, LibraryBrand(), m_model));
    m_parity = static_cast<int>(iGetCaps(InstCaps::DefaultParity, LibraryBrand(), m_model));
  }
  // A brand that the library could not register the new instrument under is registered again with the chosen one.
  if (!iEditRegisteredInstrument(m_registeredName, LibraryBrand(), m_model, MakeConnection()) && m_isNew)
      [[maybe_unused]]
    const bool registered = iRegisterInstrument(m_registeredName, LibraryBrand(), m_model, MakeConnection());
  m_portList.SetPort(m_port);
  m_baudList.SetBaudRate(m_baudRate);
  Item<CCustomComboBox>(kParity).SetCurSel(m_parity);
  ShowConnectionFields();
}

bool CInstrumentSetup::ApplySettings() {
  if (!UpdateData()) return false;
  if (m_port < 0) m_port = 0;
  if (m_name != m_registeredName) {
    [[maybe_unused]] const bool renamed = iChangeRegisteredInstrumentName(m_registeredName, m_name);
    if (GetSettings().m_general.operatingMode != OperatingMode::Gnss) {
      for (QString* remembered : {&GetSettings().m_instrumentName, &GetSettings().m_level.name}) {
        if (*remembered == m_registeredName) *remembered = m_name;
      }
    }
    m_registeredName = m_name;
  }
  [[maybe_unused]] const bool edited =
      iEditRegisteredInstrument(m_registeredName, LibraryBrand(), m_model, MakeConnection());
  iDeleteRegisteredInstrument(kTemporaryName);
  return true;
}

void CInstrumentSetup::OnInstrumentSettings() {
  if (!UpdateData()) return;
  if (iGetCaps(iGetInstrument(m_registeredName), InstCaps::SettingsUnavailable)) {
    MessageBoxById(kNoSettings);
    return;
  }
  if (!ApplySettings()) return;
  if (!ActivateInstrument(m_name)) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxTextType(FormatResourceStringValue(kCannotActivate, m_name), MessageStyle::Error);
    return;
  }
  InstrumentHandle instrument = iGetInstrument();
  iSetComm(instrument, m_port, m_baudRate, static_cast<Parity>(m_parity));
  iShowUserSettings(instrument, true, true);
}

void CInstrumentSetup::OnOK() {
  if (!UpdateData()) return;
  const CInstHeader* instrument = iGetInstrumentHeader(m_registeredName);
  if (!m_isNew && instrument && m_port != instrument->GetComPort() && iIsPortInUse(m_port)) {
    MessageBoxTextType(FormatResourceStringValue(kPortInUse, m_port), MessageStyle::Ok);
    return;
  }
  if (!ApplySettings()) return;
  iSaveInstrumentSettingsToIniFile();
  if (m_isNew) {
    const CInstHeader* added = iGetInstrumentHeader(m_name);
    if (!added) {
      MessageBoxById(kNotRegistered);
      return;
    }
    const bool levelling = GetSettings().m_general.operatingMode == OperatingMode::Levelling;
    const bool activates = (IsConventionalMode() && added->GetType() != InstType::Level) ||
                           (levelling && added->GetType() != InstType::LaserRangefinder);
    if (activates && !ActivateInstrument(m_name)) {
      PlayFeedbackSound(FeedbackSound::Error);
      MessageBoxTextType(FormatResourceStringValue(kCannotActivate, m_name), MessageStyle::Error);
      return;
    }
    if (activates) RememberedName() = m_name;
  }
  [[maybe_unused]] const bool applied = GetJobDocument()->GetCurrentSetup().GetTargetStore().ApplyCurrentTarget();
  EndDialog(DialogResult::Ok);
}

bool CInstrumentSetup::QueryCancel() {
  KillTimer(kStateTimer);
  KillTimer(kRetryTimer);
  iDeleteRegisteredInstrument(kTemporaryName);
  return true;
}

void CInstrumentSetup::OnCancel() {
  // Every change has reached the library already, so an instrument that was registered keeps them.
  if (!m_isNew) {
    OnOK();
    return;
  }
  if (m_registeredName.compare(m_name, Qt::CaseInsensitive) != 0 &&
      MessageBoxByIdType(kAbandonNew, MessageStyle::YesNo | MessageStyle::SecondIsDefault) != DialogResult::Yes)
    return;
  QueryCancel();
  iSetActiveInstrument(m_previousInstrument, m_previousLogging);
  iDeleteRegisteredInstrument(m_registeredName);
  EndDialog(DialogResult::Cancel);
}

}  // namespace corvane
