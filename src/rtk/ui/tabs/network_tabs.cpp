/*
 * Edits the settings of links that go through a phone or mobile network. Most tabs follow one
 * path: when shown, they have the host activate the modem of the current link type, copy its
 * features into members and load the controls; Apply takes the controls back into the members,
 * writes them to the modem and has it store them. The dial-up tab instead reads stored settings
 * once, when its window is made, and the cell phone tab works on the receiver directly. The power
 * buttons go through Apply first, so the modem is switched with the entries on the screen.
 */
#include "rtk/ui/tabs/network_tabs.h"

#include <array>
#include <functional>

#include "framework/settings/ini_file.h"
#include "framework/system/main_window.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "platform/system/ui_thread.h"
#include "rtk/datalink/cell_modems.h"
#include "rtk/datalink/data_modem.h"
#include "rtk/datalink/dial_up.h"
#include "rtk/receiver/rtk_receiver.h"

namespace rtk {
namespace {

using Feature = enumRtkDataModemFeature;

constexpr DialogId kCellphoneLayout{1027};
constexpr DialogId kDcIpLayout{1030};
constexpr DialogId kApnLayout{1047};
constexpr DialogId kGprsLayout{20155};
constexpr DialogId kMarkonGprsLayout{21336};

constexpr ControlId kNumber{1126};
constexpr ControlId kConnection{1154};
constexpr ControlId kApnButton{1137};
constexpr ControlId kAccessPointName{1097};
constexpr ControlId kAccessPointLabel{1172};
constexpr ControlId kLogin{1098};
constexpr ControlId kPassword{1099};
constexpr ControlId kSimPin{1177};
constexpr ControlId kSimPinLabel{1178};
constexpr ControlId kNetworkGeneration{1244};
constexpr ControlId kPowerMode{1249};
constexpr ControlId kPowerOn{1246};
constexpr ControlId kPowerOff{1247};

constexpr TextId kEnterNumber{1306};
constexpr TextId kChooseConnection{1307};
constexpr TextId kEnterAccessPoint{1375};
constexpr TextId kSecondGeneration{1683};
constexpr TextId kThirdGeneration{1684};
constexpr TextId kAutomaticPower{6135};
constexpr TextId kManualPower{1414};
constexpr TextId kSwitchedOn{1687};
constexpr TextId kNotSwitchedOn{1688};
constexpr TextId kSwitchedOff{1689};
constexpr TextId kNotSwitchedOff{1690};

constexpr DialogId kMarkonGsmLayout{21329};
// The same number as kNumber. The two belong to different layouts, and a control number has to be
// unique only within its own.
constexpr ControlId kPhoneNumber{1126};
constexpr ControlId kPhoneLabel{1194};
constexpr ControlId kGsmPin{1127};
constexpr ControlId kGsmPinLabel{1032};
constexpr ControlId kSendPositions{1243};
constexpr ControlId kNetworkLabel{1180};
constexpr ControlId kPowerLabel{1248};

constexpr auto kCellPhoneKey = "Cell phone";
/// The parent maker's GPRS connection needs an access point.
constexpr int kMorwickGprsType = 28;
// The modem holds its power mode as text, the combo box as an index: "MAN" is index 1 and "AUT"
// index 0. Any other text is shown as index 0.
constexpr auto kManual = "MAN";
constexpr auto kAutomatic = "AUT";
// Has to match the place of the manual entry in both power lists, because the index taken from the
// combo box is compared with it.
constexpr int kManualIndex = 1;

/// Applies the tab's entries, then switches the modem on or off and says how that went. A modem switched off by
/// hand stays off until it is switched on by hand, so switching off first sets the power mode to manual.
void SwitchModemPower(CRtkDataModem* modem, bool on, const std::function<void()>& setManualPower,
                      const std::function<int()>& apply) {
  const CWaitCursor wait;
  if (!modem) return;
  // Comes before apply, which reads the controls back: the manual mode has to be on the screen by
  // then to reach the modem.
  if (!on) setManualPower();
  // Entries that could not be applied leave the modem as it is, and no message is given here.
  if (apply() != 0) return;
  // The receiver may take a while over its modem; the window paints meanwhile.
  rtkReceiverError result = rtkReceiverError::Failed;
  // The lambda fills result by reference, so the call has to be finished before the next line
  // reads it. The starting value Failed means that only an explicit Ok counts as success.
  platform::RunOffUiThread([&] { result = on ? modem->PowerOn() : modem->PowerOff(); });
  if (result != rtkReceiverError::Ok) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(on ? kNotSwitchedOn : kNotSwitchedOff, MessageStyle::Error);
    return;
  }
  PlayFeedbackSound(FeedbackSound::Success);
  MessageBoxById(on ? kSwitchedOn : kSwitchedOff);
}

}  // namespace

CGpsModemTabCellphoneInt::CGpsModemTabCellphoneInt(const QString& receiverName, int /*type*/, CSettingsModemBase& host)
    : CGpsModemTabBase(kCellphoneLayout, receiverName, host) {}

void CGpsModemTabCellphoneInt::DoDataExchange(CDataExchange& dx) {
  CGpsModemTabBase::DoDataExchange(dx);
  DDX_Text(dx, kNumber, m_number);
}

void CGpsModemTabCellphoneInt::OnInitDialog() {
  // Set before the base class runs, because no LoadControls follows here as it does in the other
  // tabs' OnInitDialog.
  if (CRtkReceiver* receiver = Receiver()) m_number = receiver->GetCellPhoneNumber();
  CGpsModemTabBase::OnInitDialog();
}

bool CGpsModemTabCellphoneInt::Validate() {
  if (!UpdateData()) return false;
  // Trimming serves the test alone: three spaces are refused, but a number typed with a space in
  // front is kept as typed.
  if (!m_number.trimmed().isEmpty()) return true;
  MessageBoxById(kEnterNumber);
  return false;
}

// Relies on Validate having taken the number from the control, since it does not call UpdateData
// itself. Without a receiver it returns 0, so the host's save goes on. Without a registration file
// the number still goes to the receiver object.
int CGpsModemTabCellphoneInt::Apply() {
  CRtkReceiver* receiver = Receiver();
  if (!receiver) return 0;
  if (CIniFile* file = receiver->GetHeaderIni()) {
    // Into the registration file's memory; the settings dialog's OK saves it and says when it cannot.
    std::ignore = file->WriteString(CInstHeader::SectionName(receiver->GetUserAssignedName()),
                                    CRtkReceiver::GetModemKey(Host().GetModemType()) + kCellPhoneKey, m_number);
  }
  receiver->SetCellPhoneNumber(m_number);
  return 0;
}

CGpsModemTabDcIpApn::CGpsModemTabDcIpApn(Window* parent) : CDialogCEShared(kApnLayout, parent) {
  ShowOkCancelButtons();
}

void CGpsModemTabDcIpApn::DoDataExchange(CDataExchange& dx) {
  CDialogCEShared::DoDataExchange(dx);
  DDX_Text(dx, kAccessPointName, m_accessPointName);
  DDX_Text(dx, kSimPin, m_simPin);
}

CGpsModemTabDcIp::CGpsModemTabDcIp(const QString& receiverName, int type, CSettingsModemBase& host)
    : CGpsModemTabBase(kDcIpLayout, receiverName, host), m_type(type) {
  OnSelect(kConnection, [this] { UpdateApnButton(); });
  OnClick(kApnButton, [this] { EditApn(); });
}

void CGpsModemTabDcIp::DoDataExchange(CDataExchange& dx) {
  CGpsModemTabBase::DoDataExchange(dx);
  DDX_ComboStringExact(dx, kConnection, m_connection);
}

void CGpsModemTabDcIp::OnInitDialog() {
  CGpsModemTabBase::OnInitDialog();
  // The stored connection has to be in its member before RefreshConnections loads the controls, or
  // the list would come up without it.
  LoadStoredSettings();
  RefreshConnections();
}

void CGpsModemTabDcIp::LoadStoredSettings() {
  CRtkReceiver* receiver = Receiver();
  if (!receiver) return;
  // A temporary modem of this tab's own type, separate from the host's active one. It is destroyed
  // on return, so only the values copied into the members last.
  const std::unique_ptr<CRtkDataModem> stored = receiver->CreateDataModem(m_type);
  if (!stored) return;
  CRtkDataModemParams params = stored->GetParams();
  // A link never set up keeps the defaults of its type.
  std::ignore = stored->LoadSettings(params);
  m_connection = params.GetText(Feature::DialUpConnection);
  // This tab has no control for the server address or the port. They are loaded so that Apply can
  // write them back with the rest.
  m_serverAddress = params.GetText(Feature::ServerAddress);
  m_accessPointName = params.GetText(Feature::AccessPointName);
  m_simPin = params.GetText(Feature::SimPin);
  m_serverPort = params.Get(Feature::ServerPort).number;
}

void CGpsModemTabDcIp::RefreshConnections() {
  if (const CRtkReceiver* receiver = Receiver()) {
    std::ignore = receiver->FillDialUpCombo(&Item<CCustomComboBox>(kConnection));
  }
  // Follows the filling of the list, because the connection is selected by its exact text and has
  // to be among the entries.
  LoadControls();
  UpdateApnButton();
}

void CGpsModemTabDcIp::UpdateApnButton() {
  std::ignore = UpdateDataWithMode(false);  // quiet: OK or Next says which field is bad
  // No selection, as when the stored connection is no longer in the list, falls back to the entry
  // for an existing connection. The controls are loaded again so that member and screen agree.
  if (Item<CCustomComboBox>(kConnection).GetCurSel() < 0) {
    m_connection = CRasManager::ExistingConnectionEntry();
    LoadControls();
  }
  // The access point and PIN can be edited only for a connection other than the
  // existing-connection entry. After the fallback above the button is therefore hidden.
  ShowDlgItem(kApnButton, m_connection != CRasManager::ExistingConnectionEntry());
}

void CGpsModemTabDcIp::OnActivate(bool active) {
  CGpsModemTabBase::OnActivate(active);
  // Only the list is filled anew, not the stored settings: access point and PIN entered earlier
  // stay in the members when the surveyor comes back to the tab.
  if (active) RefreshConnections();
}

void CGpsModemTabDcIp::EditApn() {
  CGpsModemTabDcIpApn dialog(this);
  // The dialog works on copies, so leaving it other than by OK changes nothing. After OK the
  // values stay in the tab until Apply writes them.
  dialog.m_accessPointName = m_accessPointName;
  dialog.m_simPin = m_simPin;
  if (dialog.DoModal() != DialogResult::Ok) return;
  m_accessPointName = dialog.m_accessPointName;
  m_simPin = dialog.m_simPin;
}

bool CGpsModemTabDcIp::Validate() {
  if (!UpdateData()) return false;
  if (m_connection.isEmpty()) {
    MessageBoxById(kChooseConnection);
    return false;
  }
  // Only type 28 insists on an access point; with type 19 or 34 an empty one passes.
  if (m_type == kMorwickGprsType && m_accessPointName.isEmpty()) {
    MessageBoxById(kEnterAccessPoint);
    return false;
  }
  return true;
}

int CGpsModemTabDcIp::Apply() {
  const int type = Host().GetModemType();
  // Activated before GetModem, so that the entries go to a modem of the chosen type and not to one
  // left from an earlier choice.
  std::ignore = Host().ActivateModemType(type);
  CRtkDataModem* modem = Host().GetModem();
  // No modem counts as nothing to do, and the host's save goes on. The GPRS and GSM tabs return 1
  // in this case and make it fail.
  if (!modem) return 0;
  std::ignore = modem->SetFeatureText(Feature::DialUpConnection, m_connection);  // cannot fail: it only keeps the value
  std::ignore = modem->SetFeatureText(Feature::ServerAddress, m_serverAddress);  // cannot fail: it only keeps the value
  // Cannot fail: it only keeps the value in the modem's settings.
  std::ignore = modem->SetFeatureText(Feature::AccessPointName, m_accessPointName);
  std::ignore = modem->SetFeatureText(Feature::SimPin, m_simPin);            // cannot fail: it only keeps the value
  std::ignore = modem->SetFeatureChoice(Feature::ServerPort, m_serverPort);  // cannot fail: it only keeps the value
  // Taken after the five features are set, so that the saved parameters include them.
  const CRtkDataModemParams copy = modem->GetParams();
  // Into the registration file's memory; the settings dialog's OK saves it and says when it cannot.
  std::ignore = modem->SaveSettings(copy);
  return 0;
}

CGpsModemTabGprsInt::CGpsModemTabGprsInt(const QString& receiverName, int /*type*/, CSettingsModemBase& host)
    : CGpsModemTabGprsInt(kGprsLayout, receiverName, host) {}

// Lets a derived tab bring its own layout. That layout needs the access point, login, password and
// PIN controls, because DoDataExchange exchanges all four.
CGpsModemTabGprsInt::CGpsModemTabGprsInt(DialogId layout, const QString& receiverName, CSettingsModemBase& host)
    : CGpsModemTabBase(layout, receiverName, host) {}

void CGpsModemTabGprsInt::DoDataExchange(CDataExchange& dx) {
  CGpsModemTabBase::DoDataExchange(dx);
  DDX_Text(dx, kAccessPointName, m_accessPointName);
  DDX_Text(dx, kLogin, m_login);
  DDX_Text(dx, kPassword, m_password);
  DDX_Text(dx, kSimPin, m_simPin);
}

// The counterpart of WriteFeatures; a feature added to one belongs in the other as well. A modem
// without a PIN leaves m_simPin as it was, and WriteFeatures does not hand it on.
void CGpsModemTabGprsInt::ReadFeatures(const CRtkDataModem& modem) {
  m_accessPointName = modem.GetFeatureText(Feature::AccessPointName);
  m_login = modem.GetFeatureText(Feature::Login);
  m_password = modem.GetFeatureText(Feature::Password);
  if (modem.SupportsFeature(Feature::SimPin)) m_simPin = modem.GetFeatureText(Feature::SimPin);
}

void CGpsModemTabGprsInt::WriteFeatures(CRtkDataModem& modem) const {
  // Cannot fail: it only keeps the value in the modem's settings.
  std::ignore = modem.SetFeatureText(Feature::AccessPointName, m_accessPointName);
  std::ignore = modem.SetFeatureText(Feature::Login, m_login);        // cannot fail: it only keeps the value
  std::ignore = modem.SetFeatureText(Feature::Password, m_password);  // cannot fail: it only keeps the value
  // Cannot fail: it only keeps the value in the modem's settings.
  if (modem.SupportsFeature(Feature::SimPin)) std::ignore = modem.SetFeatureText(Feature::SimPin, m_simPin);
}

void CGpsModemTabGprsInt::OnActivate(bool active) {
  CGpsModemTabBase::OnActivate(active);
  if (!active) return;
  // One tab serves several link types, so the modem may be of another type than at the last
  // showing. It is activated first, and then its features decide which controls appear.
  std::ignore = Host().ActivateModemType(Host().GetModemType());
  const CRtkDataModem* modem = Host().GetModem();
  if (!modem) return;
  ReadFeatures(*modem);
  const bool pin = modem->SupportsFeature(Feature::SimPin);
  ShowDlgItem(kSimPin, pin);
  ShowDlgItem(kSimPinLabel, pin);
  const bool accessPoint = modem->SupportsFeature(Feature::AccessPointName);
  ShowDlgItem(kAccessPointName, accessPoint);
  ShowDlgItem(kAccessPointLabel, accessPoint);
  // Comes last, after the members have the modem's values. Without it the controls would keep what
  // they showed before.
  LoadControls();
}

// Does not activate the link type itself but writes to whatever modem the host has, so it counts
// on OnActivate having run for the current type. A missing modem or an entry that cannot be read
// gives 1, and nothing is written.
int CGpsModemTabGprsInt::Apply() {
  CRtkDataModem* modem = Host().GetModem();
  if (!modem) return 1;
  if (!UpdateData()) return 1;
  WriteFeatures(*modem);
  // Into the registration file's memory; the settings dialog's OK saves it and says when it cannot.
  std::ignore = modem->ApplySettings();
  return 0;
}

CGpsModemTabMarkonGprs::CGpsModemTabMarkonGprs(const QString& receiverName, int /*type*/, CSettingsModemBase& host)
    : CGpsModemTabGprsInt(kMarkonGprsLayout, receiverName, host) {
  OnClick(kPowerOn, [this] { SwitchPower(true); });
  OnClick(kPowerOff, [this] { SwitchPower(false); });
}

void CGpsModemTabMarkonGprs::DoDataExchange(CDataExchange& dx) {
  CGpsModemTabGprsInt::DoDataExchange(dx);
  DDX_ComboIndex(dx, kNetworkGeneration, m_networkGeneration);
  DDX_ComboIndex(dx, kPowerMode, m_powerMode);
}

void CGpsModemTabMarkonGprs::OnInitDialog() {
  CGpsModemTabGprsInt::OnInitDialog();
  auto& generation = Item<CCustomComboBox>(kNetworkGeneration);
  // Emptied first, so that filling the list again cannot double its entries. The order matters:
  // index 0 is the second generation and 1 the third, and this index is what the modem receives as
  // its choice.
  generation.ResetContent();
  generation.AddStringWithData(kSecondGeneration, 0);
  generation.AddStringWithData(kThirdGeneration, 1);
  auto& power = Item<CCustomComboBox>(kPowerMode);
  power.ResetContent();
  power.AddStringWithData(kAutomaticPower, 0);
  power.AddStringWithData(kManualPower, kManualIndex);
  // The combo boxes had no entries when the base class set up the window, so the selections can be
  // made only now.
  LoadControls();
}

// Fills the members without touching the controls; the caller loads those when the result is true.
// False means that the host has no modem and the members are unchanged.
bool CGpsModemTabMarkonGprs::Load() {
  const CRtkDataModem* modem = Host().GetModem();
  if (!modem) return false;
  ReadFeatures(*modem);
  m_networkGeneration = modem->GetFeatureChoice(Feature::NetworkGeneration);
  m_powerMode = modem->GetFeatureText(Feature::PowerMode) == kManual ? kManualIndex : 0;
  return true;
}

void CGpsModemTabMarkonGprs::OnActivate(bool active) {
  // Calls the common base and not CGpsModemTabGprsInt, whose OnActivate would also show or hide
  // the access point and PIN controls. In this tab they stay as the layout has them.
  CGpsModemTabBase::OnActivate(active);
  if (!active) return;
  std::ignore = Host().ActivateModemType(Host().GetModemType());
  if (Load()) LoadControls();
}

int CGpsModemTabMarkonGprs::Apply() {
  CRtkDataModem* modem = Host().GetModem();
  // The test for the modem comes first, so without one the controls are not read at all.
  // UpdateData has to precede WriteFeatures, which sends the members and not the controls.
  if (!modem || !UpdateData()) return 1;
  WriteFeatures(*modem);
  // Cannot fail: it only keeps the value in the modem's settings.
  std::ignore = modem->SetFeatureChoice(Feature::NetworkGeneration, m_networkGeneration);
  // Cannot fail: it only keeps the value in the modem's settings.
  std::ignore = modem->SetFeatureText(Feature::PowerMode, m_powerMode == kManualIndex ? kManual : kAutomatic);
  // Into the registration file's memory; the settings dialog's OK saves it and says when it cannot.
  std::ignore = modem->ApplySettings();
  return 0;
}

void CGpsModemTabMarkonGprs::SwitchPower(bool on) {
  const auto setManualPower = [this] {
    m_powerMode = kManualIndex;
    // Apply begins by reading the controls. With automatic on the screen, setting the member to 1
    // alone would be undone: UpdateData would bring back 0, and "AUT" would go to the modem.
    LoadControls();
  };
  SwitchModemPower(Host().GetModem(), on, setManualPower, [this] { return Apply(); });
}

CGpsModemTabMarkonGsmInt::CGpsModemTabMarkonGsmInt(const QString& receiverName, int /*type*/, CSettingsModemBase& host)
    : CGpsModemTabBase(kMarkonGsmLayout, receiverName, host) {
  OnClick(kPowerOn, [this] { SwitchPower(true); });
  OnClick(kPowerOff, [this] { SwitchPower(false); });
}

void CGpsModemTabMarkonGsmInt::DoDataExchange(CDataExchange& dx) {
  CGpsModemTabBase::DoDataExchange(dx);
  DDX_Text(dx, kPhoneNumber, m_phoneNumber);
  DDX_Text(dx, kGsmPin, m_simPin);
  DDX_Check(dx, kSendPositions, m_sendPositions);
  DDX_ComboIndex(dx, kNetworkGeneration, m_networkGeneration);
  DDX_ComboIndex(dx, kPowerMode, m_powerMode);
}

void CGpsModemTabMarkonGsmInt::OnInitDialog() {
  CGpsModemTabBase::OnInitDialog();
  auto& generation = Item<CCustomComboBox>(kNetworkGeneration);
  generation.AddStringWithData(kSecondGeneration, 0);
  generation.AddStringWithData(kThirdGeneration, 1);
  auto& power = Item<CCustomComboBox>(kPowerMode);
  power.AddStringWithData(kAutomaticPower, 0);
  power.AddStringWithData(kManualPower, kManualIndex);
  // Needed after the lists are filled, since an index can select only an entry that exists.
  LoadControls();
}

void CGpsModemTabMarkonGsmInt::OnActivate(bool active) {
  CGpsModemTabBase::OnActivate(active);
  if (!active) return;
  std::ignore = Host().ActivateModemType(Host().GetModemType());
  const CRtkDataModem* modem = Host().GetModem();
  if (!modem) return;
  // Only a rover calls its base and sends it its position.
  const bool rover = Host().GetSurveyMode() == 0;
  ShowDlgItems({kPhoneNumber, kPhoneLabel, kSendPositions}, rover);
  ShowDlgItems({kGsmPin, kGsmPinLabel}, modem->SupportsFeature(Feature::SimPin));
  ShowDlgItems({kNetworkGeneration, kNetworkLabel}, modem->SupportsFeature(Feature::NetworkGeneration));
  // The power buttons go with the power mode: a modem without that feature offers neither.
  ShowDlgItems({kPowerMode, kPowerLabel, kPowerOn, kPowerOff}, modem->SupportsFeature(Feature::PowerMode));
  m_phoneNumber = modem->GetFeatureText(Feature::PhoneNumber);
  m_simPin = modem->GetFeatureText(Feature::SimPin);
  // Any choice other than 0 ticks the box; Apply writes back exactly 1 or 0.
  m_sendPositions = modem->GetFeatureChoice(Feature::SendGga) != 0;
  m_networkGeneration = modem->GetFeatureChoice(Feature::NetworkGeneration);
  m_powerMode = modem->GetFeatureText(Feature::PowerMode) == kManual ? kManualIndex : 0;
  LoadControls();
}

int CGpsModemTabMarkonGsmInt::Apply() {
  if (!UpdateData()) return 1;
  CRtkDataModem* modem = Host().GetModem();
  if (!modem) return 1;
  // Held as functions so that each runs only when the one before it has succeeded. If the PIN is
  // refused, the phone number is already set, but the three later features and ApplySettings are
  // left out.
  const std::array<std::function<rtkReceiverError()>, 5> steps{
      [&] { return modem->SetFeatureText(Feature::PhoneNumber, m_phoneNumber); },
      [&] { return modem->SetFeatureText(Feature::SimPin, m_simPin); },
      [&] { return modem->SetFeatureChoice(Feature::SendGga, m_sendPositions ? 1 : 0); },
      [&] { return modem->SetFeatureChoice(Feature::NetworkGeneration, m_networkGeneration); },
      [&] { return modem->SetFeatureText(Feature::PowerMode, m_powerMode == kManualIndex ? kManual : kAutomatic); },
  };
  for (const auto& step : steps) {
    // The error itself is returned as a number, which makes the host's save fail.
    if (const rtkReceiverError result = step(); result != rtkReceiverError::Ok) return static_cast<int>(result);
  }
  return static_cast<int>(modem->ApplySettings());
}

void CGpsModemTabMarkonGsmInt::SwitchPower(bool on) {
  const auto setManualPower = [this] {
    m_powerMode = kManualIndex;
    // Puts manual on the screen before Apply reads the controls back; otherwise the old selection
    // would replace it.
    LoadControls();
  };
  SwitchModemPower(Host().GetModem(), on, setManualPower, [this] { return Apply(); });
}

void CGpsModemTabOV4InternalGprs::OnActivate(bool active) {
  CGpsModemTabBase::OnActivate(active);
  if (!active) return;
  std::ignore = Host().ActivateModemType(Host().GetModemType());
  // Once the receiver's settings have been read, later showings skip the query and keep the
  // entries in the tab, including changes not yet applied.
  if (!m_loaded && Load()) LoadControls();
}

bool CGpsModemTabOV4InternalGprs::Load() {
  // The receiver keeps the modem's settings: what it holds is what the tab shows, once it has told them.
  auto* modem = dynamic_cast<COV4InternalGprsModem*>(Host().GetModem());
  // Covers both a missing modem and a modem of another class, since the cast gives null for
  // either. m_loaded stays false, so the next showing tries again.
  if (!modem) return false;
  bool readBack = false;
  platform::RunOffUiThread([&] { readBack = modem->ReadSettingsFromReceiver() == rtkReceiverError::Ok; });
  // Runs after the query, because it copies the features from the modem object into the members.
  const bool loaded = CGpsModemTabMarkonGprs::Load();
  // Both parts have to succeed. If the receiver does not answer but the modem object is there,
  // readBack is false and loaded true: the tab shows the values the modem object holds, and the
  // next showing asks the receiver again.
  m_loaded = readBack && loaded;
  return loaded;
}

}  // namespace rtk
