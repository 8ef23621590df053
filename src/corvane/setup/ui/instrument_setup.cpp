#include "corvane/setup/ui/instrument_setup.h"

#include <array>

#include "corvane/document/job_document.h"
#include "corvane/frame/device_selection.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/smart_target_store.h"
#include "framework/bluetooth/known_devices.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/bluetooth/bluetooth_dialogs.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/instruments.h"
#include "instruments/model_names.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2174};
constexpr ControlId kInstrumentSettings{651};
constexpr ControlId kSendSettings{1228};
constexpr ControlId kBrand{493};
constexpr ControlId kModel{497};
constexpr ControlId kName{559};
constexpr ControlId kPages{2947};

constexpr int kStateTimer = 1;
constexpr auto kConnectionRefresh = std::chrono::milliseconds(1000);
/// The instrument library's notice that the state of a robotic link has changed.
constexpr int kLinkStateNotice = 15;

constexpr TextId kCannotActivate{1224};
constexpr TextId kNotReached{1308};
constexpr TextId kSendingSettings{1829};
constexpr TextId kNoName{3793};
constexpr TextId kNameTaken{3795};
constexpr TextId kPortInUse{3794};
constexpr TextId kSettingsWithoutLink{4706};
constexpr TextId kAbandonNew{4921};
constexpr TextId kNotRegistered{5156};
constexpr TextId kNoSettings{5508};
constexpr TextId kBadName{7237};
constexpr TextId kRetiredModel{9470};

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

/// A retired model shows as retired; the driver's name for it is only a placeholder.
QString ModelLabel(const QString& driverName) {
  return driverName == kRetiredModelName ? LoadResourceString(kRetiredModel) : driverName;
}

/// As when the surveyor switches to it: the kind of target the active instrument is set to chooses the current target
/// before that target is sent to it.
void TakeTargetOfActiveInstrument() {
  CSmartTargetStore& targets = GetJobDocument()->GetCurrentSetup().GetTargetStore();
  // One that cannot say what it is set to keeps the current target, and the store tells the surveyor when the
  // instrument does not measure to the target's kind: nothing more is owed.
  std::ignore = targets.SyncWithInstrument();
  std::ignore = targets.ApplyCurrentTarget();  // as above: the store tells of a kind not measured to
}

QString& RememberedName() {
  return GetSettings().m_general.operatingMode == OperatingMode::Levelling ? GetSettings().m_level.name
                                                                           : GetSettings().m_instrumentName;
}

}  // namespace

CInstrumentSetup::CInstrumentSetup(bool isNew, const CInstHeader* instrument)
    : CDialogCE(kLayout), m_isNew(isNew || !instrument) {
  if (instrument) {
    m_brand = IsInBrandGroup(instrument->GetInstBrand()) ? kBrandGroup.front() : instrument->GetInstBrand();
    m_model = instrument->GetInstModel();
    m_connection = {instrument->GetComPort(), instrument->GetBaudRate(), static_cast<int>(instrument->GetParity()),
                    instrument->GetBluetoothAddress(), instrument->GetBluetoothPin()};
  } else {
    m_brand = kBrandGroup.front();
    m_model = kGroupModel;
    m_connection.baudRate = kDefaultBaudRate;
  }
  m_registeredName = m_isNew ? QString(kTemporaryName) : instrument->GetUserAssignedName();
  if (!m_isNew) {
    m_name = m_registeredName;
    m_registeredModel = RegisteredModel{m_brand, m_model, ModelLabel(instrument->GetInstModelName())};
  }
  m_previousInstrument = iGetActiveInstrumentName();
  m_previousLogging = iIsCommLogging(iGetInstrument());
  if (m_isNew) [[maybe_unused]]
    const bool registered = iRegisterInstrument(m_registeredName, LibraryBrand(), m_model, MakeConnection());
  ShowOkCancelButtons();
  SetCloseWithOthers(false);
  OnSelect(kBrand, [this] { OnBrandChanged(); });
  OnSelect(kModel, [this] { OnModelChanged(); });
  OnClick(kInstrumentSettings, [this] { OnInstrumentSettings(); });
  OnClick(kSendSettings, [this] { OnSendSettings(); });
}

int CInstrumentSetup::LibraryBrand() const {
  if (!IsInBrandGroup(m_brand) || m_model < 0 || m_model >= static_cast<int>(kBrandGroup.size())) return m_brand;
  return kBrandGroup[m_model];
}

Connection CInstrumentSetup::MakeConnection() const {
  return {m_connection.port, m_connection.baudRate, static_cast<Parity>(m_connection.parity),
          m_connection.bluetoothAddress, m_connection.bluetoothPin};
}

bool CInstrumentSetup::Has(InstCaps caps) const {
  return iGetCaps(iGetInstrument(m_registeredName), caps) != 0;
}

CCommsTabAutoconnect* CInstrumentSetup::AutomaticPage() {
  if (!Has(InstCaps::SmartConnection)) return nullptr;
  if (Has(InstCaps::MarlinConnectionPage)) return &m_addressPage;
  return Has(InstCaps::SerialPageDespiteSmartConnection) ? nullptr : &m_automaticPage;
}

void CInstrumentSetup::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, kName, m_name);
  DDX_ComboItemData(dx, kBrand, m_brand);
  DDX_ComboItemData(dx, kModel, m_model);
  DDX_EasyTab(dx, kPages, m_tabs);
  if (!dx.IsSaving()) return;
  if ((!Has(InstCaps::SmartConnection) || Has(InstCaps::SerialPageDespiteSmartConnection)) &&
      !m_serialPage.GetSettings(m_connection))
    dx.Fail();
  if (Has(InstCaps::OwnConnection)) m_connection.port = 0;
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
  EnableDlgItem(kInstrumentSettings, !Has(InstCaps::SettingsUnavailable));
  m_tabs.AddPage({}, m_addressPage);
  m_tabs.AddPage({}, m_automaticPage);
  m_tabs.AddPage({}, m_serialPage);
  if (Has(InstCaps::SmartConnection) && Has(InstCaps::MarlinConnectionPage)) m_addressPage.ShowBluetoothEntry(false);
  m_serialPage.SetSettings(m_connection);
  LoadControls();
  OnBrandChanged();
  SetTimer(kStateTimer, kConnectionRefresh, [this] { ShowConnectionState(); });
  FocusDlgItem(kName);
}

void CInstrumentSetup::ShowConnectionState() {
  CCommsTabAutoconnect* page = AutomaticPage();
  if (!page) return;
  page->EnableRadioSettings(Has(InstCaps::Tracks) || Has(InstCaps::RadioSettings));
  page->SetStatusText(iGetConnectionStatus(iGetInstrument(m_registeredName)));
  page->UpdateControls();
}

bool CInstrumentSetup::OnInstrumentMessage(Param code, Param /*value*/) {
  if (code.As<int>() != kLinkStateNotice) return false;
  if (CCommsTabAutoconnect* page = AutomaticPage()) page->Connect();
  return true;
}

void CInstrumentSetup::OnActivateDialog(bool active) {
  if (m_tabs.GetActivePage() == &m_serialPage) m_serialPage.OnWindowActivated(active);
}

void CInstrumentSetup::UpdatePageSelection() {
  if (Has(InstCaps::SmartConnection) && Has(InstCaps::MarlinConnectionPage)) {
    m_tabs.SelectPage(m_addressPage);
  } else if (Has(InstCaps::SmartConnection) && !Has(InstCaps::SerialPageDespiteSmartConnection)) {
    m_tabs.SelectPage(m_automaticPage);
  } else {
    m_tabs.SelectPage(m_serialPage);
  }
  m_serialPage.ShowPinControls(Has(InstCaps::NeedsBluetoothPin));
  ShowDlgItem(kSendSettings, Has(InstCaps::ExchangesSettings));
}

void CInstrumentSetup::OnBrandChanged() {
  auto& brands = Item<CCustomComboBox>(kBrand);
  if (brands.GetCurSel() >= 0) m_brand = brands.GetItemData(brands.GetCurSel()).As<int>();
  auto& models = Item<CCustomComboBox>(kModel);
  iFillModelCombo(models, m_brand);
  KeepRegisteredModel(models);
  // The model of the brand before stays chosen when the new brand lists it; otherwise its first listed model.
  models.SetCurSel(0);
  for (int index = 0; index < models.GetCount(); ++index) {
    if (models.GetItemData(index).As<int>() == m_model) models.SetCurSel(index);
  }
  m_model = models.GetCurSel() >= 0 ? models.GetItemData(models.GetCurSel()).As<int>() : 0;
  OnModelChanged();
}

void CInstrumentSetup::KeepRegisteredModel(CCustomComboBox& models) const {
  // A retired model, or one whose driver this program lacks, would otherwise turn into the first model listed.
  if (!m_registeredModel || m_registeredModel->brand != m_brand) return;
  if (models.FindItemData(m_registeredModel->model) < 0)
    models.AddStringWithData(m_registeredModel->name, m_registeredModel->model);
}

void CInstrumentSetup::OnModelChanged() {
  auto& models = Item<CCustomComboBox>(kModel);
  if (models.GetCurSel() >= 0) m_model = models.GetItemData(models.GetCurSel()).As<int>();
  int& port = m_connection.port;
  if (iGetCaps(InstCaps::OwnConnection, LibraryBrand(), m_model)) {
    port = 0;
  } else if (port == 0) {
    port = 1;
  }
  // A new instrument starts on port 1 with its model's own baud rate and parity.
  if (m_isNew) {
    port = iGetCaps(InstCaps::OwnConnection, LibraryBrand(), m_model) ? 0 : 1;
    m_connection.baudRate = static_cast<int>(iGetCaps(InstCaps::DefaultBaudRate, LibraryBrand(), m_model));
    m_connection.parity = static_cast<int>(iGetCaps(InstCaps::DefaultParity, LibraryBrand(), m_model));
  }
  // A brand that the library could not register the new instrument under is registered again with the chosen one.
  if (!iEditRegisteredInstrument(m_registeredName, LibraryBrand(), m_model, MakeConnection()) && m_isNew)
      [[maybe_unused]]
    const bool registered = iRegisterInstrument(m_registeredName, LibraryBrand(), m_model, MakeConnection());
  m_serialPage.SetSettings(m_connection);
  if (CCommsTabAutoconnect* page = AutomaticPage()) page->UpdateControls();
  UpdatePageSelection();
}

bool CInstrumentSetup::ApplySettings() {
  if (!UpdateData()) return false;
  if (m_connection.port < 0) m_connection.port = 0;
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
  if (Has(InstCaps::SmartConnection) && !iSmartDetect(instrument)) {
    ShowSettingsWithoutLink(instrument);
    return;
  }
  const std::optional<Connection> stored = StoredConnection();
  iSetComm(instrument, m_connection.port, m_connection.baudRate, static_cast<Parity>(m_connection.parity));
  const bool confirmed = iShowUserSettings(instrument, true, true);
  ShowDlgItem(kSendSettings, Has(InstCaps::ExchangesSettings));
  if (!confirmed && stored) iSetComm(instrument, stored->m_port, stored->m_baudRate, stored->m_parity);
}

void CInstrumentSetup::ShowSettingsWithoutLink(InstrumentHandle instrument) {
  if (MessageBoxByIdType(kSettingsWithoutLink, MessageStyle::YesNo | MessageStyle::Question) != DialogResult::Yes)
    return;
  iStopConnectionThread(instrument);
  iShowUserSettings(instrument, true, false);
  ShowDlgItem(kSendSettings, Has(InstCaps::ExchangesSettings));
  std::ignore = iSmartConnect(instrument, false);
}

std::optional<Connection> CInstrumentSetup::StoredConnection() const {
  const CInstHeader* stored = m_isNew ? nullptr : iGetInstrumentHeader(m_registeredName);
  if (!stored) return std::nullopt;
  return Connection{stored->GetComPort(), stored->GetBaudRate(), stored->GetParity()};
}

void CInstrumentSetup::OnSendSettings() {
  if (!UpdateData()) return;
  const std::optional<Connection> before = StoredConnection();
  if (!ApplySettings()) return;
  // The settings go to the instrument being set up, which is active meanwhile.
  const QString active = iGetActiveInstrumentName();
  const bool switched = active != m_registeredName;
  if (switched) std::ignore = ActivateInstrument(m_registeredName);
  InstrumentHandle instrument = iGetInstrument(m_registeredName);
  iSetComm(instrument, m_connection.port, m_connection.baudRate, static_cast<Parity>(m_connection.parity));
  {
    const CWaitDialog wait(kSendingSettings);
    iSendSettingsToInstrument(instrument);
  }
  switch (iGetLastError(instrument)) {
    case InstError::SettingsNotSent:
      PlayFeedbackSound(FeedbackSound::Error);
      MessageBoxByIdType(kNotReached, MessageStyle::Error);
      break;
    case InstError::None:
      PlayFeedbackSound(FeedbackSound::Success);
      break;
    default:
      break;
  }
  // The port keeps the speed it was stored with; only the settings were sent.
  if (before) iSetComm(instrument, m_connection.port, before->m_baudRate, before->m_parity);
  if (switched) std::ignore = ActivateInstrument(active);
}

void CInstrumentSetup::OnOK() {
  if (!UpdateData()) return;
  const CInstHeader* instrument = iGetInstrumentHeader(m_registeredName);
  const int port = m_connection.port;
  if (!m_isNew && instrument && port != instrument->GetComPort() && iIsPortInUse(port)) {
    MessageBoxTextType(FormatResourceStringValue(kPortInUse, port), MessageStyle::Ok);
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
  TakeTargetOfActiveInstrument();
  EndDialog(DialogResult::Ok);
}

bool CInstrumentSetup::QueryCancel() {
  KillTimer(kStateTimer);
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
  // Made active for its settings or its connection, the new instrument chose the current target by the kind of target
  // it is set to; the instrument that is active again chooses it anew, or its shots would be reduced with the constant
  // and height of a target that it does not measure to.
  const bool switchedBack = iGetActiveInstrumentName().compare(m_previousInstrument, Qt::CaseInsensitive) != 0;
  iSetActiveInstrument(m_previousInstrument, m_previousLogging);
  if (switchedBack) TakeTargetOfActiveInstrument();
  iDeleteRegisteredInstrument(m_registeredName);
  EndDialog(DialogResult::Cancel);
}

}  // namespace corvane
