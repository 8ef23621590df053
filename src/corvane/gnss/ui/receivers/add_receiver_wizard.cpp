/*
 * Adds a receiver by hand, keeping it registered under a temporary name until the last page gives
 * it its own. Each new choice of brand or model registers the temporary entry afresh, and the
 * pages ask that entry's capabilities to decide which controls, defaults and next page apply. The
 * next step from page 1 writes the connection into the wizard's shared settings block and tries to
 * reach the receiver; page 2 opens the receiver's settings, and page 3 saves the block and renames
 * the entry. Cancelling, or going over to the scan pages, deletes the temporary entry and makes
 * the receiver active again that was so when the wizard opened.
 */
#include "corvane/gnss/ui/receivers/add_receiver_wizard.h"

#include "corvane/format/shared_serial_link.h"
#include "corvane/frame/device_selection.h"
#include "corvane/gnss/receivers/receiver_scan.h"
#include "corvane/settings/settings.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "platform/ui/controls.h"
#include "platform/ui/icons.h"
#include "platform/ui/wait_cursor.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr ControlId kScanReceivers{705};
constexpr DialogId kScanPage1{21338};
constexpr DialogId kPage1{21324};
constexpr DialogId kPage2{21326};
constexpr DialogId kPage3{21325};
constexpr DialogId kSerialLayout{20969};

constexpr ControlId kBrands{493};
constexpr ControlId kModels{497};
constexpr ControlId kConnections{498};
constexpr ControlId kConnectionIcon{3540};
constexpr ControlId kTabs{3006};
constexpr ControlId kName{3535};
constexpr ControlId kShowSettings{57400};

constexpr ControlId kPort{390};
constexpr ControlId kPortLabel{3826};
constexpr ControlId kBaudRate{3545};
constexpr ControlId kBaudRateLabel{3544};
constexpr ControlId kParity{513};
constexpr ControlId kParityLabel{3546};

constexpr TextId kTitle{6185};
constexpr TextId kBluetooth{4300};
constexpr TextId kSerial{4802};
constexpr TextId kNoDevice{4745};
constexpr TextId kNameTaken{6187};
constexpr TextId kNotIdentified{7120};
constexpr TextId kNotSaved{8995};

constexpr IconId kBluetoothIcon{20796};
constexpr IconId kSerialIcon{20797};

// Stored as the port in the settings block, this marks a Bluetooth connection;
// IdentifyTemporaryReceiver also tests it to leave out the baud rate search.
constexpr int kBluetoothPort = 99;
// Position of the serial entry in the connection list, so it depends on Bluetooth being added
// first and serial second in page 1's IsPageAvailable.
constexpr int kSerialEntry = 1;

/// The receiver library's capability queries that the wizard asks.
enum Capability {
  // The numbers are cast to rtkReceiverCaps and must match the library's. The answers to the
  // default queries are used as values, where a default serial port of 0 means that the model has
  // no cable port; the others are only tested for zero.
  kDefaultBaudRate = 1,
  kDefaultParity = 2,
  kDefaultSerialPort = 3,
  kFixedBaudAndParity = 6,
  kParitySelectable = 7,
  kBluetoothPossible = 31,
  kNoBaudRateSearch = 45,
  kNoPortSettings = 47,
  kDefaultSetupType = 52,
  kPositionsOnly = 72,
};

// The value travels as the list entry's item data and is cast to Parity when page 1 fills the
// settings block.
struct ParityEntry {
  int value;
  TextId text;
};
// The first entry is also the fallback that the serial tab selects when the exchange leaves the
// list without a selection.
constexpr ParityEntry kParities[] = {{0, TextId{3700}}, {1, TextId{3701}}, {2, TextId{3698}}};

/// The text that a proposed name ends with for a setup type; none for another. The rover's and base's texts are
/// those that the status lines use for the two roles.
QString SetupTypeText(rtkSetupType setupType) {
  switch (setupType) {
    case rtkSetupType::Rover:
      return LoadResourceString(TextId{4749});
    case rtkSetupType::Base:
      return LoadResourceString(TextId{4748});
    case rtkSetupType::NetworkRover:
      return LoadResourceString(TextId{7165});
    case rtkSetupType::NetworkBase:
      return LoadResourceString(TextId{7166});
    case rtkSetupType::CorrectionServiceRover:
      return LoadResourceString(TextId{3420});
    default:
      return {};
  }
}

void Refuse() {
  PlayFeedbackSound(FeedbackSound::Error);
}

}  // namespace

// The serial tab.

CAddReceiverSerialTab::CAddReceiverSerialTab(CAddReceiverWizard& wizard)
    : CEasyTabPage(kSerialLayout), m_wizard(wizard) {}

void CAddReceiverSerialTab::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  // The list has to be filled before LoadControls, which selects the parity by its item data.
  auto& parities = Item<CCustomComboBox>(kParity);
  for (const ParityEntry& entry : kParities) parities.AddStringWithData(entry.text, entry.value);
  UpdatePortControls();
  LoadControls();
}

void CAddReceiverSerialTab::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  DDX_Control(dx, kPort, m_ports);
  DDX_Control(dx, kBaudRate, m_bauds);
  DDX_ComPort(dx, kPort, m_port);
  DDX_BaudRate(dx, kBaudRate, m_baudRate);
  DDX_ComboItemData(dx, kParity, m_parity);
  // Applies only when loading, so that the list never shows blank for a parity that is not among
  // its entries.
  if (!dx.IsSaving() && Item<CCustomComboBox>(kParity).GetCurSel() < 0) Item<CCustomComboBox>(kParity).SetCurSel(0);
}

// The first capability that matches decides, so the order of the tests matters. A model without
// port settings shows none of the three pairs, one with fixed baud rate and parity shows the port
// alone, and one that sends positions only shows port and baud rate. Parity is left for a model
// that passes all of these and says that it can be selected. Without a window or a registered
// receiver nothing changes.
void CAddReceiverSerialTab::UpdatePortControls() {
  if (!IsWindow() || !m_wizard.Handle()) return;
  bool port = true;
  bool baudRate = true;
  bool parity = true;
  if (m_wizard.Caps(kNoPortSettings)) {
    port = baudRate = parity = false;
  } else if (m_wizard.Caps(kFixedBaudAndParity)) {
    baudRate = parity = false;
  } else if (m_wizard.Caps(kPositionsOnly)) {
    parity = false;
  } else if (!m_wizard.Caps(kParitySelectable)) {
    parity = false;
  }
  ShowDlgItems({kPort, kPortLabel}, port);
  ShowDlgItems({kBaudRate, kBaudRateLabel}, baudRate);
  ShowDlgItems({kParity, kParityLabel}, parity);
}

// Page 1.

CAddReceiverWizardManualPage1::CAddReceiverWizardManualPage1(CAddReceiverWizard& wizard)
    : CWizardCEPage(kPage1), m_wizard(wizard), m_serialTab(wizard) {
  OnSelect(kBrands, [this] { OnBrandChanged(); });
  OnSelect(kModels, [this] { OnModelChanged(); });
  OnSelect(kConnections, [this] { OnConnectionChanged(); });
  OnClick(kScanReceivers, [this] { OnScanReceivers(); });
}

// The maker's own receivers are found by a search instead, and registered without the temporary receiver.
void CAddReceiverWizardManualPage1::OnScanReceivers() {
  m_wizard.DropTemporaryReceiver();
  // Set before OnNext, because OnWizardNext looks at it first and then goes to the scan page
  // without checking or identifying anything.
  m_scan = true;
  m_wizard.ChooseScanPath();
  m_wizard.OnNext();
}

void CAddReceiverWizardManualPage1::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_EasyTab(dx, kTabs, m_tabs);
}

int CAddReceiverWizardManualPage1::SelectedData(ControlId list) const {
  const auto& box = Item<CCustomComboBox>(list);
  return box.GetItemData(box.GetCurSel()).As<int>();
}

bool CAddReceiverWizardManualPage1::IsPageAvailable(bool /*forward*/) {
  auto& brands = Item<CCustomComboBox>(kBrands);
  rtkLoadComboBoxWithBrand(&brands, false);
  brands.SetCurSel(0);
  // Runs before the tabs exist on the first showing. That works because ShowConnection tests
  // m_tabsAdded and the serial tab is only touched once it has a window.
  OnBrandChanged();
  // The page can be shown again, so the tabs and connection entries are added once.
  if (!m_tabsAdded) {
    m_tabs.AddPage(LoadResourceString(kBluetooth), m_bluetoothTab);
    m_tabs.AddPage(LoadResourceString(kSerial), m_serialTab);
    m_bluetoothTab.ShowPinControls(false);
    auto& connections = Item<CCustomComboBox>(kConnections);
    connections.AddString(kBluetooth);
    connections.AddString(kSerial);
    m_tabsAdded = true;
  }
  ShowConnection();
  return true;
}

void CAddReceiverWizardManualPage1::OnBrandChanged() {
  const int brand = SelectedData(kBrands);
  if (brand == m_brand) return;
  m_brand = brand;
  auto& models = Item<CCustomComboBox>(kModels);
  rtkFillModelCombo(&models, brand);
  models.SetCurSel(0);
  // No model matches -1, so OnModelChanged does not return early even when the new brand's first
  // model has the same number as the old one. Without it the temporary receiver would keep the
  // former brand.
  m_model = -1;
  OnModelChanged();
}

void CAddReceiverWizardManualPage1::OnModelChanged() {
  const int brand = SelectedData(kBrands);
  const int model = SelectedData(kModels);
  if (brand == m_brand && model == m_model) return;
  m_brand = brand;
  m_model = model;
  m_wizard.m_block.m_brand = brand;
  m_wizard.m_block.m_model = model;
  // Has to come before the capability queries below, which are answered for the registered entry
  // and not for the selection in the lists.
  m_wizard.RegisterTemporaryReceiver();

  m_serialTab.UpdatePortControls();
  m_serialTab.m_port = static_cast<int>(m_wizard.Caps(kDefaultSerialPort));
  m_serialTab.m_baudRate = static_cast<int>(m_wizard.Caps(kDefaultBaudRate));
  m_serialTab.m_parity = static_cast<int>(m_wizard.Caps(kDefaultParity));
  if (m_serialTab.IsWindow()) m_serialTab.LoadControls();

  // A model without Bluetooth gets a disabled connection list and starts on serial. With
  // Bluetooth, a positions-only model whose default port is 1 starts on serial, while one whose
  // default port is 0 starts on Bluetooth, as does any other model.
  const bool bluetoothPossible = m_wizard.Caps(kBluetoothPossible) != 0;
  EnableDlgItem(kConnections, bluetoothPossible);
  // A receiver that sends positions alone and has a cable port of its own starts on the cable.
  m_bluetooth = bluetoothPossible && (!m_wizard.Caps(kPositionsOnly) || m_wizard.Caps(kDefaultSerialPort) == 0);
  ShowConnection();
}

void CAddReceiverWizardManualPage1::OnConnectionChanged() {
  m_bluetooth = Item<CCustomComboBox>(kConnections).GetCurSel() != kSerialEntry;
  ShowConnection();
}

// Brings list, icon and tab into line with m_bluetooth, which is the one record of the chosen
// connection.
void CAddReceiverWizardManualPage1::ShowConnection() {
  Item<CCustomComboBox>(kConnections).SetCurSel(m_bluetooth ? 0 : kSerialEntry);
  Item<StaticIcon>(kConnectionIcon).SetIcon(m_bluetooth ? kBluetoothIcon : kSerialIcon);
  if (m_tabsAdded) m_tabs.SelectPage(m_bluetooth ? static_cast<CEasyTabPage&>(m_bluetoothTab) : m_serialTab);
}

void CAddReceiverWizardManualPage1::RefreshBluetoothDevices() {
  if (m_bluetooth && m_bluetoothTab.IsWindow()) m_bluetoothTab.RefreshDevices();
}

PageChoice CAddReceiverWizardManualPage1::OnWizardNext() {
  if (m_scan) return kScanPage1;
  // The serial tab is checked only when it is the chosen connection, so a bad entry there cannot
  // hold up a Bluetooth receiver. The Bluetooth tab is read whenever it has a window, as its
  // device goes into the block in both cases.
  if (!UpdateData() || (m_bluetoothTab.IsWindow() && !m_bluetoothTab.UpdateData()) ||
      (m_serialTab.IsWindow() && !m_bluetooth && !m_serialTab.UpdateData())) {
    Refuse();
    return kStayOnPage;
  }
  CRxSettingsBlock& block = m_wizard.m_block;
  if (m_bluetooth) {
    block.m_port = kBluetoothPort;
    if (m_bluetoothTab.m_deviceText.isEmpty()) {
      Refuse();
      MessageBoxByIdType(kNoDevice, MessageStyle::Warning);
      return kStayOnPage;
    }
  } else {
    block.m_port = m_serialTab.m_port;
  }
  block.m_bluetoothAddress = m_bluetoothTab.m_deviceText;
  block.m_baudRate = m_serialTab.m_baudRate;
  block.m_parity = static_cast<Parity>(m_serialTab.m_parity);

  // An identified receiver goes on to its settings, except a positions-only one, which goes
  // straight to its name. One that does not answer can still be added if the surveyor says yes; it
  // gets the defaults too but skips the settings page.
  if (m_wizard.IdentifyTemporaryReceiver()) {
    PlayFeedbackSound(FeedbackSound::Success);
    m_wizard.ApplyDefaults();
    return m_wizard.Caps(kPositionsOnly) ? kPage3 : kPage2;
  }
  Refuse();
  if (MessageBoxByIdType(kNotIdentified, MessageStyle::YesNo | MessageStyle::Warning) != DialogResult::Yes)
    return kStayOnPage;
  m_wizard.ApplyDefaults();
  return kPage3;
}

// Page 2.

CAddReceiverWizardManualPage2::CAddReceiverWizardManualPage2(CAddReceiverWizard& wizard)
    : CWizardCEPage(kPage2), m_wizard(wizard) {
  OnClick(kShowSettings, [this] { ShowSettings(); });
}

// The settings open once the page is shown, in either direction.
bool CAddReceiverWizardManualPage2::IsPageAvailable(bool /*forward*/) {
  PostCommand(kShowSettings);
  return true;
}

PageChoice CAddReceiverWizardManualPage2::OnWizardNext() {
  return kPage3;
}

// A result other than Ok cancels the whole wizard, not just this page, and so removes the
// temporary receiver.
void CAddReceiverWizardManualPage2::ShowSettings() {
  bool changed = false;
  // In the wizard's own form: its title, and no change to tell, as everything about the receiver is new.
  constexpr bool kFromTheWizard = true;
  const rtkReceiverError result = rtkShowUserSettings(rtkGetInstrument(CAddReceiverWizard::kTemporaryReceiver),
                                                      kFromTheWizard, UserSettingsPage::Survey, changed);
  if (result == rtkReceiverError::Ok) {
    m_wizard.OnNext();
  } else {
    m_wizard.OnCancel();
  }
}

// Page 3.

CAddReceiverWizardManualPage3::CAddReceiverWizardManualPage3(CAddReceiverWizard& wizard)
    : CWizardCEPage(kPage3), m_wizard(wizard) {}

void CAddReceiverWizardManualPage3::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_Text(dx, kName, m_name);
}

// An identified receiver is proposed by its short model name, serial number and setup type. The
// type is read back from the receiver, so a change made on the settings page counts. One that was
// not identified, or sends positions only, gets its model name alone, from its header where there
// is one.
QString CAddReceiverWizardManualPage3::ProposeName() const {
  const ReceiverHandle receiver = m_wizard.Handle();
  if (!m_wizard.m_identity.m_filled || m_wizard.Caps(kPositionsOnly)) {
    const CInstHeader* header = rtkGetInstrumentHeader(CAddReceiverWizard::kTemporaryReceiver);
    return ProposeReceiverName(header ? header->GetInstModelName() : rtkGetModelName(receiver), {}, {});
  }
  return ProposeReceiverName(rtkGetShortModelName(receiver), m_wizard.m_block.m_serialNumber,
                             SetupTypeText(rtkGetSetupType(receiver)));
}

bool CAddReceiverWizardManualPage3::IsPageAvailable(bool /*forward*/) {
  // The name is proposed anew at each showing, since the receiver or its setup type may have
  // changed in between; a name typed before is replaced.
  m_name = ProposeName();
  LoadControls();
  return true;
}

PageChoice CAddReceiverWizardManualPage3::OnWizardBack() {
  return kAdjacentPage;
}

bool CAddReceiverWizardManualPage3::OnWizardFinish() {
  if (!UpdateData()) return false;
  // The temporary name is refused in any mixture of upper and lower case, as it is reserved for
  // the wizard's own entry.
  if (m_name.isEmpty() || !rtkIsValidInstrumentName(m_name) ||
      m_name.compare(CAddReceiverWizard::kTemporaryReceiver, Qt::CaseInsensitive) == 0) {
    Refuse();
    MessageBoxTextType(FormatResourceStringValue(kNameTaken, m_name), MessageStyle::Warning);
    return false;
  }
  // A receiver that its settings file does not hold would be gone at the next start: the wizard stays to try again.
  if (!rtkEditRegisteredInstrument(m_wizard.m_block) ||
      !rtkChangeRegisteredInstrumentName(CAddReceiverWizard::kTemporaryReceiver, m_name)) {
    Refuse();
    MessageBoxByIdType(kNotSaved, MessageStyle::Error);
    return false;
  }
  // The renamed registration is the active receiver already, which the activation leaves as it is: it is recorded as
  // the receiver in use, which the next start and a new job make active again. The list shows the active one.
  if (ActivateReceiver(m_name)) GetSettings().SetActiveReceiverName(m_name);
  PlayFeedbackSound(FeedbackSound::Success);
  // The block keeps the temporary name until saving and renaming have both succeeded, so that
  // another try after a failure still edits the temporary entry.
  m_wizard.m_block.m_name = m_name;
  return true;
}

// The wizard.

CAddReceiverWizard::CAddReceiverWizard(Window* owner)
    : CWizardCE(owner), m_page1(*this), m_page2(*this), m_page3(*this), m_scanPage1(*this), m_scanPage2(*this) {
  ShowCancelButton();
  AddPage(m_page1);
  AddPage(m_page2);
  AddPage(m_page3);
  AddPage(m_scanPage1);
  AddPage(m_scanPage2);
  SetTitle(LoadResourceString(kTitle));
  // Taken before any temporary entry is made active, so that DropTemporaryReceiver can go back to
  // it.
  m_previousReceiver = rtkGetActiveInstrumentName();
  m_block.m_name = kTemporaryReceiver;
  m_block.m_type = InstType::GnssReceiver;
  m_replacedReceiver = rtkGetInstrument(kTemporaryReceiver) != nullptr;
}

// Answers for the entry behind m_handle, so the handle must be fetched again whenever the entry is
// registered or edited.
unsigned CAddReceiverWizard::Caps(int query) const {
  return rtkGetCaps(m_handle, static_cast<rtkReceiverCaps>(query));
}

void CAddReceiverWizard::RegisterTemporaryReceiver() {
  // A scratch entry: without it the receiver is not identified, and the finish says that it cannot be kept.
  if (rtkGetInstrument(kTemporaryReceiver)) {
    std::ignore = rtkEditRegisteredInstrument(m_block);
  } else {
    std::ignore = rtkRegisterInstrument(m_block);
  }
  m_handle = rtkGetInstrument(kTemporaryReceiver);
}

bool CAddReceiverWizard::IdentifyTemporaryReceiver() {
  const CWaitCursor wait;
  if (!rtkEditRegisteredInstrument(m_block)) return false;
  m_handle = rtkGetInstrument(kTemporaryReceiver);
  // An active instrument on the same serial link is deactivated first, as two devices cannot use
  // the link at once.
  if (DevicesShareSerialLink(kTemporaryReceiver, iGetActiveInstrumentName()))
    iDeactivateInstrument(iGetActiveInstrumentName());
  m_handle = rtkSetActiveInstrument(kTemporaryReceiver);
  if (rtkGetReceiverInfo(m_handle, m_identity) != rtkReceiverError::Ok) {
    // A cable connection gets one search for its baud rate; Bluetooth has none.
    if (Caps(kNoBaudRateSearch) || m_block.m_port == kBluetoothPort) return false;
    int found = 0;
    if (rtkAutoDetect(m_handle, m_block.m_port, found) != rtkReceiverError::Ok) return false;
    if (rtkGetReceiverInfo(m_handle, m_identity) != rtkReceiverError::Ok) return false;
  }
  m_block.m_capabilities = m_identity.m_capabilities;
  m_block.m_serialNumber = m_identity.m_serialNumber;
  // Model, baud rate and parity are read back from the header, since the search may have settled
  // on others than those entered. If the tab gave 9600 and the header now holds 115200, the block
  // takes 115200, and the finish saves that.
  if (const CInstHeader* header = rtkGetInstrumentHeader(kTemporaryReceiver)) {
    m_block.m_model = header->GetInstModel();
    m_block.m_baudRate = header->GetBaudRate();
    m_block.m_parity = header->GetParity();
  }
  return true;
}

void CAddReceiverWizard::ApplyDefaults() {
  const ReceiverHandle receiver = rtkGetInstrument(kTemporaryReceiver);
  rtkSetSetupType(receiver, static_cast<rtkSetupType>(Caps(kDefaultSetupType)));
  rtkSetDefaultSettings(receiver);
}

void CAddReceiverWizard::DropTemporaryReceiver() {
  if (!rtkGetInstrument(kTemporaryReceiver)) return;
  // The previous receiver is made active first, so that the entry being deleted is no longer the
  // active one. The handle is then cleared, as it would point to a deleted receiver.
  std::ignore = rtkSetActiveInstrument(m_previousReceiver);
  rtkDeleteRegisteredInstrument(kTemporaryReceiver);
  m_handle = nullptr;
}

void CAddReceiverWizard::OnCancel() {
  const CWaitCursor wait;
  DropTemporaryReceiver();
  CloseDialog(DialogResult::Cancel);
}

void CAddReceiverWizard::OnActivateDialog(bool active) {
  CWizardCE::OnActivateDialog(active);
  // Looks for devices again when the surveyor comes back to the dialog, so that one paired
  // meanwhile can be listed; RefreshBluetoothDevices does nothing while serial is chosen.
  if (active && GetCurrentPage() == &m_page1) m_page1.RefreshBluetoothDevices();
}

}  // namespace corvane
