/*
 * Lists the optical instruments registered in the instrument library and carries out selecting,
 * editing, adding, renaming and deleting them. A row is tied to its instrument only by its
 * caption, which handlers use to look the instrument up again. Three things have to agree after an
 * action: the library's active instrument, the name remembered in the settings and the selected
 * row. Levelling mode remembers a name of its own, so handlers that replace a name for good write
 * both. When an instrument cannot be activated, the library's default instrument takes its place.
 */
#include "corvane/setup/ui/instrument_list.h"

#include "corvane/controls/prompters/prompter.h"
#include "corvane/document/job_document.h"
#include "corvane/frame/device_selection.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/ui/instrument_setup.h"
#include "corvane/setup/ui/level_manual_settings.h"
#include "framework/settings/ini_file.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "platform/ui/icons.h"
#include "platform/ui/menu.h"
#include "platform/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr MenuId kRowMenu{21469};
constexpr ControlId kRename{1231};
constexpr ControlId kDelete{33204};

constexpr TextId kCannotActivate{1224};
constexpr TextId kNoSettings{2874};
constexpr TextId kDefaultNotDeleted{3797};
constexpr TextId kDeleteInstrument{3798};
constexpr TextId kLevelNotHere{4394};
constexpr TextId kCannotRename{7284};
constexpr TextId kRenameTitle{7879};
constexpr TextId kRenamePrompt{7880};

constexpr IconId kBluetoothIcon{20796};
constexpr IconId kCableIcon{20797};
constexpr IconId kRadioIcon{15050};
constexpr IconId kSettingsIcon{15046};
constexpr IconId kAddIcon{15054};
constexpr IconId kTotalStationIcon{21283};

constexpr int kBluetoothPort = 99;
constexpr int kCableLink = 0;
constexpr int kRadioLink = 1;
constexpr int kBluetoothLink = 2;
constexpr QSize kIconSize{24, 24};
constexpr QSize kButtonSize{48, 24};
constexpr int kGap = 4;

// Ignores letter case unless told otherwise. Renaming and deleting ask for an exact match, so
// there only the precise default name is refused.
bool IsDefault(const QString& name, Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive) {
  return name.compare(iGetDefaultInstrumentName(), sensitivity) == 0;
}

bool IsConventionalMode() {
  const OperatingMode mode = GetSettings().m_general.operatingMode;
  return mode == OperatingMode::Conventional || mode == OperatingMode::ConventionalOnly;
}

// Returns a reference into the settings, so assigning to the result stores the name for the
// current mode: the level's own name while levelling, the general instrument name in any other
// mode.
QString& RememberedName() {
  return GetSettings().m_general.operatingMode == OperatingMode::Levelling ? GetSettings().m_level.name
                                                                           : GetSettings().m_instrumentName;
}

QIcon TypeIcon(const CInstHeader& instrument) {
  // Tested before the type, so the default instrument has an empty icon whatever type its header
  // gives.
  if (IsDefault(instrument.GetUserAssignedName())) return {};
  switch (instrument.GetType()) {
    case InstType::TotalStation:
      return LoadIcon(kTotalStationIcon);
    case InstType::LaserRangefinder:
      return GlyphIcon("straighten");
    case InstType::Level:
      return GlyphIcon("horizontal_rule");
    default:
      return {};
  }
}

// A link type, where the library reports one, decides alone, and a value other than the three
// known ones gives an empty icon. Only without a link type does the port count: 99 shows
// Bluetooth, any other port a cable.
QIcon ConnectionIcon(const CInstHeader& instrument) {
  if (const std::optional<int> link = iGetQxLinkType(iGetInstrument(instrument.GetUserAssignedName()))) {
    if (*link == kCableLink) return LoadIcon(kCableIcon);
    if (*link == kRadioLink) return LoadIcon(kRadioIcon);
    if (*link == kBluetoothLink) return LoadIcon(kBluetoothIcon);
    return {};
  }
  return LoadIcon(instrument.GetComPort() == kBluetoothPort ? kBluetoothIcon : kCableIcon);
}

QString AddRowText() {
  return QStringLiteral("Add Instrument...");
}

}  // namespace

COpticalInstrumentsControl::COpticalInstrumentsControl(Window& parent, const QString& caption)
    : CInfoBarControl(parent, caption) {}

// The caption must be the registered name, as it comes back as the instrument's name in
// OnBarNotify. The connection is only a sign here; the settings icon is the button.
std::unique_ptr<CInfoBar> COpticalInstrumentsControl::MakeRow(const CInstHeader& instrument) {
  const QString name = instrument.GetUserAssignedName();
  auto row = std::make_unique<CInfoBar>(*this, name, GetBarSize(), 2, kSelect, kMenu);
  row->AddIcon({}, kIconSize, kGap, TypeIcon(instrument));
  row->AddText(name, {0, kIconSize.height()}, kGap, true);
  row->AddIcon({}, kIconSize, kGap, ConnectionIcon(instrument));
  row->AddIconButton({}, kButtonSize, kGap, LoadIcon(kSettingsIcon), kEdit);
  return row;
}

void COpticalInstrumentsControl::FillList() {
  DestroyAllBars();
  const QString active = iGetActiveInstrumentName();
  // The registry is read by index until no header comes back, and nothing is filtered out.
  for (int index = 0; const CInstHeader* instrument = iGetInstrumentHeader(index); ++index) {
    CInfoBar& row = AddBar(MakeRow(*instrument));
    if (instrument->GetUserAssignedName() == active) SelectBar(FindBarPosition(&row));
  }
  auto add = std::make_unique<CInfoBar>(*this, AddRowText(), GetBarSize(), 2, kAdd);
  add->AddIcon({}, kIconSize, kGap, LoadIcon(kAddIcon));
  add->AddText(AddRowText(), {0, kIconSize.height()}, kGap, false);
  AddBar(std::move(add));
  ScrollToBar(FindBarByText(active));
}

void COpticalInstrumentsControl::OnBarNotify(CInfoBar& bar, int command) {
  // A copy, because editing or adding can refill the list and destroy the bar while the handler is
  // still running.
  const QString name = bar.GetText();
  switch (command) {
    case kSelect:
      SelectInstrument(name);
      break;
    case kEdit:
      EditInstrument(name);
      break;
    case kAdd:
      AddInstrument();
      break;
    case kMenu:
      ShowRowMenu(bar);
      break;
    default:
      break;
  }
}

// Expects that activating the named instrument has just failed. It reports that name, then moves
// the library, the settings and the selection to the default instrument together.
void COpticalInstrumentsControl::FallBackOnDefault(const QString& name) {
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxTextType(FormatResourceStringValue(kCannotActivate, name), MessageStyle::Error);
  // Both names are reset whatever the mode, so the name remembered for the other mode is replaced
  // as well.
  GetSettings().m_instrumentName = GetSettings().m_level.name = iGetDefaultInstrumentName();
  iSetActiveInstrument(GetSettings().m_instrumentName, GetSettings().m_logInstrumentCommunication);
  SelectBarByText(GetSettings().m_instrumentName);
}

void COpticalInstrumentsControl::SyncActiveSelection() {
  const QString active = iGetActiveInstrumentName();
  if (const CInfoBar* chosen = GetSelectedBar(); chosen && chosen->GetText() == active) return;
  SelectBarByText(active);
}

// The name is remembered only after the activation succeeds; on failure the fallback stores the
// default one instead.
void COpticalInstrumentsControl::SelectInstrument(const QString& name) {
  const CInstHeader* instrument = iGetInstrumentHeader(name);
  // A level is refused in the conventional modes before anything is activated, so the instrument
  // in use stays in use. A name without a header passes this test and is left to the activation to
  // judge.
  if (IsConventionalMode() && instrument && instrument->GetType() == InstType::Level) {
    MessageBoxById(kLevelNotHere);
    return;
  }
  const CWaitCursor wait;
  if (!ActivateInstrument(name)) {
    FallBackOnDefault(name);
    return;
  }
  RememberedName() = name;
  SelectBarByText(name);
  PlayFeedbackSound(FeedbackSound::Success);
}

void COpticalInstrumentsControl::EditInstrument(const QString& name) {
  const bool levelling = GetSettings().m_general.operatingMode == OperatingMode::Levelling;
  // The default instrument has something to edit only while levelling, where it stands for the
  // manual method below.
  if (IsDefault(name) && !levelling) {
    MessageBoxById(kNoSettings);
    return;
  }
  // The instrument becomes the active one before its settings open, and it remains so even if the
  // dialog is then cancelled.
  if (!ActivateInstrument(name)) {
    FallBackOnDefault(name);
    return;
  }
  SyncActiveSelection();
  RememberedName() = name;
  if (IsDefault(name)) {
    CLevelManualSettings method;
    method.DoModal();
    // Leaves without refilling, as this dialog belongs to no registered row's name or connection.
    return;
  }
  CInstrumentSetup setup(false, iGetInstrumentHeader(name));
  // The setup may end with a level as the active instrument, which the conventional modes do not
  // take. It is then deactivated and the default one activated and remembered in its place.
  if (setup.DoModal() == DialogResult::Ok && IsConventionalMode()) {
    const CInstHeader* active = iGetInstrumentHeader();
    if (active && active->GetType() == InstType::Level) {
      iDeactivateInstrument(iGetInstrument());
      [[maybe_unused]] const bool activated = ActivateInstrument(iGetDefaultInstrumentName());
      GetSettings().m_instrumentName = iGetDefaultInstrumentName();
    }
  }
  // Runs after a cancel too, and rebuilds the rows from the library as it now stands.
  FillList();
}

void COpticalInstrumentsControl::AddInstrument() {
  // Opened for a new instrument, so there is no header to pass.
  CInstrumentSetup setup(true, nullptr);
  if (setup.DoModal() == DialogResult::Ok) FillList();
}

void COpticalInstrumentsControl::ShowRowMenu(CInfoBar& bar) {
  Menu menu(kRowMenu);
  // Holds no value when the menu is dismissed, and then neither comparison is true.
  const std::optional<ControlId> choice = menu.Choose(bar.GetContextMenuPoint());
  if (choice == kRename) RenameInstrument(bar.GetText());
  if (choice == kDelete) DeleteInstrument(bar.GetText());
}

// Checks the name first, then renames in the library, and only after that updates the remembered
// names and the row. Each refusal before or at the library call leaves all of these as they were.
void COpticalInstrumentsControl::RenameInstrument(const QString& name) {
  const auto refuse = [](const QString& shown) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxTextType(FormatResourceStringValue(kCannotRename, shown), MessageStyle::Warning);
  };
  if (IsDefault(name, Qt::CaseSensitive)) {
    refuse(name);
    return;
  }
  CPrompter prompter(PromptKind::Text);
  prompter.m_strTitle = LoadResourceString(kRenameTitle);
  prompter.m_strPrompt = LoadResourceString(kRenamePrompt);
  prompter.m_strValue = name;
  if (prompter.DoModal() != DialogResult::Ok) return;
  const QString renamed = prompter.m_strValue;
  if (renamed == name) {
    PlayFeedbackSound(FeedbackSound::Success);
    return;
  }
  // The name must also do as a section name of an INI file. Changing "Total 1" to "total 1" passes
  // although the library counts the name as taken, but an empty name or a bad section name is
  // never let through.
  if (renamed.isEmpty() || !IsValidSectionName(renamed) ||
      (!iIsValidInstrumentName(renamed) && renamed.compare(name, Qt::CaseInsensitive) != 0)) {
    refuse(renamed);
    return;
  }
  if (!iChangeRegisteredInstrumentName(name, renamed)) {
    refuse(name);
    return;
  }
  // The same instrument can be remembered for both levelling and the other modes, so each name is
  // compared and updated by itself.
  for (QString* remembered : {&GetSettings().m_instrumentName, &GetSettings().m_level.name}) {
    if (*remembered == name) *remembered = renamed;
  }
  // The row is found by the old caption, which it still carries, and built from the header under
  // the new name.
  ReplaceRow(renamed, FindBarByText(name));
  PlayFeedbackSound(FeedbackSound::Success);
}

// Does nothing when the name has no header or the position no bar. The highlight is read before
// the replacement, as the old bar must not be used after it.
void COpticalInstrumentsControl::ReplaceRow(const QString& name, Position position) {
  const CInstHeader* instrument = iGetInstrumentHeader(name);
  const CInfoBar* old = GetBarAt(position);
  if (!instrument || !old) return;
  const bool selected = old->IsHighlighted();
  if (ReplaceBar(MakeRow(*instrument), position) && selected) SelectBar(position);
}

void COpticalInstrumentsControl::DeleteInstrument(const QString& name) {
  if (IsDefault(name, Qt::CaseSensitive)) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxById(kDefaultNotDeleted);
    return;
  }
  if (MessageBoxByIdType(kDeleteInstrument, MessageStyle::YesNo) != DialogResult::Yes) return;
  InstrumentHandle instrument = iGetInstrument(name);
  // Handles are compared, not names, to tell whether this is the active instrument. If it is, it
  // has to be released, and the default one put in its place, before its registration is deleted.
  if (instrument && instrument == iGetInstrument()) {
    iDeactivateInstrument(instrument);
    // The station setup was made with the instrument that is going away, so it is not carried over
    // to the default one.
    GetJobDocument()->GetCurrentSetup().ClearStationSetup();
    [[maybe_unused]] const bool activated = ActivateInstrument(iGetDefaultInstrumentName());
    GetSettings().m_instrumentName = GetSettings().m_level.name = iGetDefaultInstrumentName();
  }
  iDeleteRegisteredInstrument(name);
  // Saved after the deletion, so that the file no longer lists the instrument.
  iSaveInstrumentSettingsToIniFile();
  RemoveBar(FindBarByText(name));
  PlayFeedbackSound(FeedbackSound::Success);
}

}  // namespace corvane
