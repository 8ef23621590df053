/*
 * Builds the rows from the receiver library's registry and turns each tap or menu choice into a
 * library call, then brings the row and the selection back in line with the library. A row carries
 * no handle: its caption is the receiver's name, and handlers look the receiver up again by it.
 * The library's active receiver decides what is selected, so actions that may change it finish by
 * syncing the selection, which also tells the parent. In generic mode the rows are roles instead,
 * and filling the list already sets the default receiver up for the first of them.
 */
#include "corvane/setup/ui/gnss_receiver_list.h"

#include <array>

#include "corvane/controls/prompters/prompter.h"
#include "corvane/document/job_document.h"
#include "corvane/frame/device_selection.h"
#include "corvane/gnss/ui/receivers/add_receiver_wizard.h"
#include "corvane/gnss/ui/receivers/gnss_comm_settings_dialog.h"
#include "corvane/gnss/ui/survey/gps_receiver_info.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/ui/icons.h"
#include "platform/ui/menu.h"
#include "platform/ui/wait_cursor.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr MenuId kRowMenu{20957};
constexpr ControlId kRename{1231};
constexpr ControlId kInformation{33203};
constexpr ControlId kDelete{33204};

constexpr TextId kNameTaken{6187};
constexpr TextId kCannotRename{6211};
constexpr TextId kRenameTitle{6212};
constexpr TextId kRenamePrompt{6213};
constexpr TextId kRenameFailed{6214};
constexpr TextId kDefaultNotDeleted{6215};
constexpr TextId kDeleteReceiver{6216};

constexpr IconId kBluetoothIcon{20796};
constexpr IconId kCableIcon{20797};
constexpr IconId kSettingsIcon{15046};
constexpr IconId kAddIcon{15054};
constexpr TextId kAddReceiver{6186};

// The port number a header holds for a Bluetooth connection; any other number gets the cable icon.
constexpr int kBluetoothPort = 99;
/// A receiver set up by its own software has no settings here.
constexpr auto kOwnSettings = static_cast<rtkReceiverCaps>(72);
/// The stored capability that a mask with this bit asks for, in place of the setup types.
constexpr int kCapabilityBit = 4;
constexpr QSize kIconSize{24, 24};
constexpr int kGap = 4;

/// The setup types 0 to 5 and the mask bit that shows each.
constexpr std::array<int, 6> kSetupTypeBits = {1, 2, 8, 64, 32, 256};

/// A role of the default receiver in the generic list, and how the library's survey settings are set for it.
struct GenericRole {
  // Serves both as the row's caption and as the key that finds the role again, so the four texts
  // must differ from one another in every language.
  TextId text;
  rtkSetupType setupType;
  int gpsMode;
  CorrectionFormat format;
};

// The order here is the order of the rows, and the first role shown is applied as soon as the list
// is filled.
constexpr std::array<GenericRole, 4> kGenericRoles = {{
    {TextId{7183}, rtkSetupType::Rover, 2, CorrectionFormat::Qtr},
    {TextId{7182}, rtkSetupType::Base, 1, CorrectionFormat::Qtr},
    {TextId{7184}, rtkSetupType::NetworkRover, 6, CorrectionFormat::Automatic},
    {TextId{7185}, rtkSetupType::NetworkBase, 1, CorrectionFormat::Automatic},
}};

// Compares the loaded text, as a row hands back its caption and not an index. The result points
// into the constant table, so it stays valid; null means that no role has this text.
const GenericRole* FindGenericRole(const QString& text) {
  for (const GenericRole& role : kGenericRoles) {
    if (LoadResourceString(role.text) == text) return &role;
  }
  return nullptr;
}

/// A driver's own setup type that the list shows with a satellite.
constexpr auto kSatelliteSetupType = static_cast<rtkSetupType>(5);

// A rover and any type without a case of its own share the last icon, so a row is never left
// without one.
QIcon SetupTypeIcon(rtkSetupType setupType) {
  switch (setupType) {
    case rtkSetupType::Base:
      return GlyphIcon("settings_input_antenna");
    case rtkSetupType::NetworkRover:
      return GlyphIcon("wifi_tethering");
    case rtkSetupType::NetworkBase:
      return GlyphIcon("router");
    case kSatelliteSetupType:
      return GlyphIcon("satellite");
    default:
      return GlyphIcon("my_location");
  }
}

bool IsDefault(const QString& name) {
  return name == rtkGetDefaultInstrumentName();
}

// Returns nothing, so that a void handler can warn and leave in one return statement.
void Warn(TextId text, const QString& name) {
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxTextType(FormatResourceStringValue(text, name), MessageStyle::Warning);
}

}  // namespace

CGnssReceiversControl::CGnssReceiversControl(Window& parent, const QString& caption)
    : CInfoBarControl(parent, caption) {}

// The single name must match in letter case, while an exclusion matches in any case: excluding
// "base 1" also hides "Base 1". Exclusions still apply when a single name is set, so a name given
// to both is not listed.
bool CGnssReceiversControl::IsShown(const QString& name) const {
  if (!m_singleName.isEmpty() && name != m_singleName) return false;
  return !m_excluded.contains(name, Qt::CaseInsensitive);
}

// The type's number picks its bit from the table. With mask 33, which is 1 + 32, types 0 and 4 are
// shown and the others hidden.
bool CGnssReceiversControl::IsSetupTypeShown(rtkSetupType setupType) const {
  if (m_setupTypeMask == 0) return true;
  const auto index = static_cast<int>(setupType);
  // Keeps a type beyond the table from indexing past its end. Such a type is listed only while the
  // mask is 0.
  if (index < 0 || index >= static_cast<int>(kSetupTypeBits.size())) return false;
  return (m_setupTypeMask & kSetupTypeBits[index]) != 0;
}

// Reads everything from the library at the time of the call, so a row is refreshed by building a
// new one and replacing the old. Without a header the given name is the caption and the connection
// shows as a cable.
std::unique_ptr<CInfoBar> CGnssReceiversControl::MakeReceiverRow(const QString& name) {
  ReceiverHandle receiver = rtkGetInstrument(name);
  const CInstHeader* header = rtkGetInstrumentHeader(name);
  // This caption comes back as the receiver's name in OnBarNotify, so it has to stay the
  // registered name and not a decorated form of it.
  const QString shown = header ? header->GetUserAssignedName() : name;
  auto row = std::make_unique<CInfoBar>(*this, shown, GetBarSize(), 2, kSelect, kMenu);
  row->AddIcon({}, kIconSize, kGap, SetupTypeIcon(rtkGetSetupType(receiver)));
  row->AddText(shown, {0, kIconSize.height()}, kGap, true);
  const bool bluetooth = header && header->GetComPort() == kBluetoothPort;
  row->AddIconButton({}, kIconSize, kGap, LoadIcon(bluetooth ? kBluetoothIcon : kCableIcon), kConnection);
  // A receiver that keeps its settings to itself shows only the sign of them.
  if (rtkGetCaps(receiver, kOwnSettings)) {
    row->AddIcon({}, kIconSize, kGap, LoadIcon(kSettingsIcon));
  } else {
    row->AddIconButton({}, kIconSize, kGap, LoadIcon(kSettingsIcon), kSettings);
  }
  return row;
}

void CGnssReceiversControl::FillList() {
  if (m_generic) return FillGenericList();
  DestroyAllBars();
  const QString active = rtkGetActiveInstrumentName();
  // The registry is walked by index until it returns no header.
  for (int index = 0; const CInstHeader* header = rtkGetInstrumentHeader(index); ++index) {
    const QString name = header->GetUserAssignedName();
    ReceiverHandle receiver = rtkGetInstrument(name);
    unsigned capabilities = 0;
    // A receiver whose stored capabilities cannot be read is left out, even when no filter is set.
    if (rtkGetStoredCapabilities(receiver, capabilities) != rtkReceiverError::Ok || !IsShown(name)) continue;
    const bool byCapability = (m_setupTypeMask & kCapabilityBit) != 0;
    // The capability bit replaces the type test and does not add to it. With mask 5, which is 4 +
    // 1, a type 0 receiver without the capability is skipped although bit 1 is set.
    if (byCapability ? (capabilities & kCapabilityBit) == 0 : !IsSetupTypeShown(rtkGetSetupType(receiver))) continue;
    CInfoBar& row = AddBar(MakeReceiverRow(name));
    // Selects without telling the parent, unlike SelectAndNotify, so filling a list of receivers
    // posts no command.
    if (name == active) SelectBar(FindBarPosition(&row));
  }
  // Must stay the last row, because AddReceiver places a new receiver just before the end.
  if (m_singleName.isEmpty()) AddBar(MakeAddRow());
  ScrollToBar(FindBarByText(active));
}

// Filling has an effect beyond the display: it makes the default receiver active and gives it the
// first listed role's survey settings. With no filter that is the rover role.
void CGnssReceiversControl::FillGenericList() {
  DestroyAllBars();
  for (const GenericRole& role : kGenericRoles) {
    const QString text = LoadResourceString(role.text);
    if (!IsShown(text)) continue;
    auto row = std::make_unique<CInfoBar>(*this, text, GetBarSize(), 2, kGenericRole);
    row->AddIcon({}, kIconSize, kGap, SetupTypeIcon(role.setupType));
    row->AddText(text, {0, kIconSize.height()}, kGap, true);
    AddBar(std::move(row));
  }
  // Quiet, since no one tapped the row. When the filters leave no role, there is no first bar and
  // the receiver is left as it was.
  if (const CInfoBar* first = GetBarAt(0)) ApplyGenericEntry(first->GetText(), true);
}

void CGnssReceiversControl::OnBarNotify(CInfoBar& bar, int command) {
  // Copied before the command runs, because a handler may replace or destroy the bar it came from.
  const QString name = bar.GetText();
  switch (command) {
    case kSelect:
      if (ActivateReceiver(name)) PlayFeedbackSound(FeedbackSound::Success);
      break;
    case kMenu:
      ShowRowMenu(bar);
      break;
    case kSettingsPage0:
      ShowUserSettings(bar, UserSettingsPage::Modem);
      break;
    case kSettingsPage1:
      ShowUserSettings(bar, UserSettingsPage::General);
      break;
    case kSettings:
      ShowUserSettings(bar, UserSettingsPage::Survey);
      break;
    case kGenericRole:
      ApplyGenericEntry(name, false);
      break;
    case kAdd:
      AddReceiver();
      break;
    case kConnection:
      EditConnection(name);
      break;
    default:
      break;
  }
}

std::unique_ptr<CInfoBar> CGnssReceiversControl::MakeAddRow() {
  const QString text = LoadResourceString(kAddReceiver);
  auto row = std::make_unique<CInfoBar>(*this, text, GetBarSize(), 2, kAdd);
  row->AddIcon({}, kIconSize, kGap, LoadIcon(kAddIcon));
  row->AddText(text, {0, kIconSize.height()}, kGap, false);
  return row;
}

void CGnssReceiversControl::EditConnection(const QString& name) {
  // Taken before the dialog opens, as it is the only way to tell afterwards whether the dialog
  // switched receivers.
  const QString activeBefore = rtkGetActiveInstrumentName();
  CGnssCommSettingsDialog dialog(GetParent(), name);
  const DialogResult result = dialog.DoModal();
  // Setting the port or finding the baud rate makes the receiver the active one, even when the dialog is cancelled;
  // it is recorded as the one in use, which a new job and the next start make active again.
  if (const QString active = rtkGetActiveInstrumentName(); !active.isEmpty() && active != activeBefore)
    GetSettings().SetActiveReceiverName(active);
  // Runs after a cancel too, since the active receiver may have changed all the same.
  SyncActiveSelection();
  // A row that cannot be replaced still shows the receiver by its name, whose settings are stored: no report is owed.
  if (result == DialogResult::Ok) std::ignore = ReplaceRow(name, FindBarByText(name));
}

void CGnssReceiversControl::AddReceiver() {
  // Asked before the wizard opens, so that the surveyor does not go through its steps only to be
  // refused at the end.
  if (!CanSwitchReceiver()) return;
  CAddReceiverWizard wizard;
  if (wizard.DoModal() != DialogResult::Ok) return;
  // This kind of result rebuilds the whole list; the others touch a single row.
  if (wizard.GetResultKind() == 1) {
    FillList();
    // A receiver that took over a registration listed already takes that row's place; a new one goes before the
    // add row.
  } else if (!wizard.ReplacedReceiver() ||
             !ReplaceRow(wizard.GetReceiverName(), FindBarByText(wizard.GetStartName()))) {
    // The last bar is the add row. With four receivers there are five bars, so the new row goes in
    // before position 4 and the add row stays last.
    InsertBarBefore(MakeReceiverRow(wizard.GetReceiverName()), GetBarCount() - 1);
  }
  SyncActiveSelection();
  ScrollToBar(FindBarByText(rtkGetActiveInstrumentName()));
}

// Settles what the active receiver still has running: logging first, then corrections. A refusal
// on logging returns before corrections are touched. With no active receiver there is nothing to
// stop and the switch is allowed.
bool CGnssReceiversControl::CanSwitchReceiver() {
  ReceiverHandle active = rtkGetInstrument({});
  if (!active) return true;
  if (rtkStopLoggingPromptOnInstrumentSwitch(active) != rtkReceiverError::Ok) return false;
  bool stopped = false;
  return rtkStopCorrectionsPromptOnInstrumentSwitch(active, stopped) == rtkReceiverError::Ok;
}

bool CGnssReceiversControl::ActivateReceiver(const QString& name) {
  const CWaitCursor wait;
  // Choosing the active receiver again skips the prompts, as nothing is being left, but still goes
  // on to activate it.
  if (name != rtkGetActiveInstrumentName() && !CanSwitchReceiver()) return false;
  // The qualified name reaches the free function of the namespace; without it this method would
  // call itself without end.
  if (!corvane::ActivateReceiver(name)) return false;
  SyncActiveSelection();
  return true;
}

// The receiver is made active first, and a refusal there ends the call before any settings are
// shown. The change flag and the result are handled apart: the job's GNSS setup is looked at
// whenever something changed, while the row is rebuilt only on success.
void CGnssReceiversControl::ShowUserSettings(const CInfoBar& bar, UserSettingsPage page) {
  const QString name = bar.GetText();
  if (!ActivateReceiver(name)) return;
  bool changed = false;
  const rtkReceiverError result = rtkShowUserSettings(rtkGetInstrument(name), false, page, changed);
  // The base set up with the old settings no longer stands for the receiver.
  if (changed && GetJobDocument()) {
    GnssSetup& gnss = GetJobDocument()->GetCurrentSetup().GetGnssSetup();
    if (gnss.CompareWithGnssBaseReceiver(rtkGetActiveInstrumentName()) == GnssReceiverRole::Rover)
      gnss.ClearGnssSetup();
  }
  if (result == rtkReceiverError::Ok) std::ignore = ReplaceRow(name, FindBarByText(name));
}

// The one place that pairs a selection with the command to the parent. Code that selects directly
// leaves the parent uninformed.
void CGnssReceiversControl::SelectAndNotify(Position position) {
  SelectBar(position);
  if (Window* parent = GetParent()) parent->PostCommand({GetDlgCtrlID(), Notification::Select, this});
}

void CGnssReceiversControl::SyncActiveSelection() {
  const QString active = rtkGetActiveInstrumentName();
  // Avoids posting a second Select for a receiver that is already the selected one, as after a
  // cancelled dialog that switched nothing.
  if (GetSelectedBar() && GetSelectedText() == active) return;
  SelectAndNotify(FindBarByText(active));
}

// The name and the position are separate so that a renamed receiver can take over the row that
// still shows its old name. False when there is no bar at the position or the replacement fails.
bool CGnssReceiversControl::ReplaceRow(const QString& name, Position position) {
  const CInfoBar* old = GetBarAt(position);
  if (!old) return false;
  // Read before the replacement, since the old bar must not be used after it.
  const bool selected = old->IsHighlighted();
  if (!ReplaceBar(MakeReceiverRow(name), position)) return false;
  if (selected) SelectAndNotify(position);
  return true;
}

void CGnssReceiversControl::ApplyGenericEntry(const QString& role, bool quiet) {
  // Goes straight to the library and not through ActivateReceiver, so no logging or corrections
  // prompt appears here.
  ReceiverHandle receiver = rtkSetActiveInstrument(rtkGetDefaultInstrumentName());
  CSurveySettingsBlock settings;
  // The network rover role, for example, gives its setup type, GPS mode 6 and the automatic
  // format. A text that matches no role leaves the block at its initial values, and it is still
  // sent.
  if (const GenericRole* found = FindGenericRole(role)) {
    settings.m_setupType = found->setupType;
    settings.m_gpsMode = found->gpsMode;
    settings.m_correctionFormat = found->format;
  }
  // Held in memory by the receiver; a block without a station index is never refused.
  std::ignore = rtkSetSurveySettings(receiver, settings);
  rtkSetDefaultSettings(receiver);
  // Tapping the selected role again applies its settings once more but posts nothing to the
  // parent.
  if (!GetSelectedBar() || GetSelectedText() != role) SelectAndNotify(FindBarByText(role));
  if (!quiet) PlayFeedbackSound(FeedbackSound::Success);
}

void CGnssReceiversControl::ShowRowMenu(CInfoBar& bar) {
  Menu menu(kRowMenu);
  // Empty when the menu is closed without a choice, and then none of the comparisons holds. At
  // most one of them can hold, so the bar is not read again after a handler has replaced or
  // removed it.
  const std::optional<ControlId> choice = menu.Choose(bar.GetContextMenuPoint());
  if (choice == kInformation) ShowReceiverInformation(bar.GetText());
  if (choice == kRename) RenameReceiver(bar.GetText());
  if (choice == kDelete) DeleteReceiver(bar.GetText());
}

// The dialog asks the active receiver, so the row's receiver becomes the active one first.
void CGnssReceiversControl::ShowReceiverInformation(const QString& name) {
  if (!ActivateReceiver(name)) return;
  CGpsReceiverInfo information;
  information.DoModal();
}

// The checks run from cheap to costly, and the library is changed only after all have passed. The
// row and the stored name follow the library's rename, so a failure there leaves both untouched.
void CGnssReceiversControl::RenameReceiver(const QString& name) {
  if (IsDefault(name)) return Warn(kCannotRename, name);
  CPrompter prompter(PromptKind::Text);
  prompter.m_strTitle = LoadResourceString(kRenameTitle);
  prompter.m_strPrompt = LoadResourceString(kRenamePrompt);
  prompter.m_strValue = name;
  if (prompter.DoModal() != DialogResult::Ok) return;
  const QString renamed = prompter.m_strValue;
  // An unchanged name counts as success and never reaches the validity test, which would find it
  // taken.
  if (renamed == name) return PlayFeedbackSound(FeedbackSound::Success);
  if (renamed.isEmpty()) return Warn(kCannotRename, renamed);
  // Another letter case of its own name is the receiver's to take, although the library counts it as taken.
  if (!rtkIsValidInstrumentName(renamed) && renamed.compare(name, Qt::CaseInsensitive) != 0)
    return Warn(kNameTaken, renamed);
  // Looked up while the row still carries the old name.
  const Position position = FindBarByText(name);
  if (!rtkChangeRegisteredInstrumentName(name, renamed)) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kRenameFailed, MessageStyle::Warning);
    return;
  }
  // The receiver in use stays in use under its new name at the next start.
  if (GetSettings().GetActiveReceiverName().compare(name, Qt::CaseInsensitive) == 0)
    GetSettings().SetActiveReceiverName(renamed);
  // Has to come after the library's rename, because the new row is built by looking up the new
  // name.
  ReplaceRow(renamed, position);
  PlayFeedbackSound(FeedbackSound::Success);
}

void CGnssReceiversControl::DeleteReceiver(const QString& name) {
  if (IsDefault(name)) return Warn(kDefaultNotDeleted, name);
  if (MessageBoxTextType(FormatResourceStringValue(kDeleteReceiver, name), MessageStyle::YesNo) != DialogResult::Yes)
    return;
  // The active receiver hands over to the default one before it is deleted. If the surveyor keeps
  // its logging or corrections running, the switch is refused and nothing is deleted.
  if (name.compare(rtkGetActiveInstrumentName(), Qt::CaseInsensitive) == 0 &&
      !ActivateReceiver(rtkGetDefaultInstrumentName()))
    return;
  // The row goes only once the library has dropped the receiver, so a failed deletion leaves it
  // listed.
  if (!rtkDeleteRegisteredInstrument(name)) return PlayFeedbackSound(FeedbackSound::Error);
  RemoveBar(FindBarByText(name));
  PlayFeedbackSound(FeedbackSound::Success);
}

}  // namespace corvane
