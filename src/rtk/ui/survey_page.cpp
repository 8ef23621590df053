/*
 * Edits a receiver's survey set-up in member copies that the constructor reads and Apply writes
 * back. OnInitDialog settles the capabilities, which decide what FillLists offers; after each
 * choice UpdateControls reads the controls, shows what suits the setup type and format, and loads
 * the corrected members again. The receiver is looked up by name at each use, so the methods here
 * handle finding none.
 */
#include "rtk/ui/survey_page.h"

#include <array>
#include <limits>

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "platform/text/numbers.h"
#include "platform/ui/controls.h"
#include "rtk/library/receiver_library.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/rtk.h"
#include "rtk/ui/field_exchange.h"
#include "rtk/ui/settings_dialog.h"

namespace rtk {
namespace {

constexpr DialogId kLayout{20897};
constexpr ControlId kSetupTypeIcon{1191};
constexpr ControlId kSetupType{1186};
constexpr ControlId kCutoff{1126};
constexpr ControlId kFormat{1188};
constexpr ControlId kUseStationIndex{1190};
constexpr ControlId kStationIndex{1127};
constexpr ControlId kDatum{3893};
constexpr ControlId kTurnOff{1185};

constexpr unsigned kHelpId = 2141;
constexpr int kLowestCutoff = 0;
constexpr int kHighestCutoff = 90;

constexpr TextId kStationIndexRange{1599};
/// Below the range of every format.
constexpr int kNoStationIndex = -1;
constexpr TextId kTurnOffQuestion{1200};
constexpr TextId kTurnOffLabel{1089};
constexpr TextId kKeepOnLabel{1427};
constexpr TextId kTurnOffFailed{1024};

/// The setup types that a receiver may offer, by the bit of its capabilities that offers each.
struct SetupTypeChoice {
  unsigned bit;
  TextId name;
  rtkSetupType type;
};
// The rows are added to the list in this order. A capability bit without a row here adds no setup
// type.
constexpr std::array kSetupTypeChoices{
    SetupTypeChoice{0x1, TextId{1231}, rtkSetupType::Rover},
    SetupTypeChoice{0x2, TextId{1230}, rtkSetupType::Base},
    SetupTypeChoice{0x8, TextId{1600}, rtkSetupType::NetworkRover},
    SetupTypeChoice{0x40, TextId{1601}, rtkSetupType::NetworkBase},
    SetupTypeChoice{0x20, TextId{1694}, rtkSetupType::CorrectionServiceRover},
};
/// What a receiver that tells nothing of itself is taken to offer.
constexpr unsigned kDefaultCapabilities = 0x16B;
constexpr unsigned kCorrectionServiceBit = 0x20;
constexpr int kCorrectionServiceDatumCount = 28;

constexpr IconId kRoverIcon{15068};
constexpr IconId kBaseIcon{15065};
constexpr IconId kNetworkRoverIcon{15067};
constexpr IconId kNetworkBaseIcon{15066};

// Takes the page's plain number, which is -1 until a receiver's settings are read; that and a
// plain rover end in the default icon.
IconId SetupTypeIcon(int setupType) {
  switch (static_cast<rtkSetupType>(setupType)) {
    case rtkSetupType::Base:
      return kBaseIcon;
    case rtkSetupType::NetworkRover:
    case rtkSetupType::CorrectionServiceRover:
      return kNetworkRoverIcon;
    case rtkSetupType::NetworkBase:
      return kNetworkBaseIcon;
    default:
      return kRoverIcon;
  }
}

// Lets DoDataExchange pass over hidden controls, whose contents may not belong to the present
// setup type. An id that the page lacks counts as hidden.
bool Shown(const Window& page, ControlId id) {
  const Window* control = page.GetDlgItem(id);
  return control && control->IsShown();
}

bool Has(const CRtkReceiver& receiver, rtkReceiverCaps capability) {
  return receiver.GetCaps(capability) != 0;
}

}  // namespace

CSettingsSurvey::CSettingsSurvey(const QString& receiverName, bool wizard, CSettingsDlg& dialog)
    : CEasyTabPage(kLayout), m_name(receiverName), m_wizard(wizard), m_dialog(dialog) {
  SetHelpId(kHelpId);
  if (CRtkReceiver* receiver = Receiver()) {
    // The whole block is kept, so that fields without a control on this page go back with it in
    // Apply.
    receiver->GetSurveySettings(m_block);
    m_setupType = static_cast<int>(m_block.m_setupType);
    m_format = static_cast<int>(m_block.m_correctionFormat);
    m_useStationIndex = m_block.m_useStationIndex;
    m_stationIndex = m_block.m_stationIndex;
    m_cutoff = receiver->GetElevationCutoff();
  }
  OnSelect(kSetupType, [this] { UpdateControls(); });
  OnSelect(kFormat, [this] { UpdateControls(); });
  OnClick(kUseStationIndex, [this] { UpdateControls(); });
  OnClick(kTurnOff, [this] { TurnReceiverOff(); });
}

CRtkReceiver* CSettingsSurvey::Receiver() const {
  return ReceiverLibrary().FindReceiver(m_name);
}

void CSettingsSurvey::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  DDX_ComboItemData(dx, kSetupType, m_setupType);
  ExchangeWholeNumber(dx, kCutoff, m_cutoff, kLowestCutoff, kHighestCutoff);
  // While the list is hidden, m_format keeps the Automatic that UpdateControls gave it; an
  // exchange would put the list's old selection over it.
  if (Shown(*this, kFormat)) DDX_ComboItemData(dx, kFormat, m_format);
  DDX_Check(dx, kUseStationIndex, m_useStationIndex);
  // The check box is exchanged just before this, so on saving it is its new state that decides
  // whether the index is read.
  if (Shown(*this, kStationIndex) && m_useStationIndex) {
    QString text = QString::number(m_stationIndex);
    DDX_Text(dx, kStationIndex, text);
    // What is not wholly a number is no index, where "12a" read as 0; the check on OK tells the range.
    if (dx.IsSaving()) {
      m_stationIndex = static_cast<int>(
          platform::ReadIntegerNumber(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())
              .value.value_or(kNoStationIndex));
    }
  }
  if (Shown(*this, kDatum)) DDX_ComboItemData(dx, kDatum, m_datum);
}

void CSettingsSurvey::OnInitDialog() {
  CRtkReceiver* receiver = Receiver();
  if (m_dialog.IsConnected() && receiver) {
    m_capabilities = static_cast<unsigned>(receiver->GetStoredCapabilities());
    // 0x16B is 0x100 + 0x40 + 0x20 + 0x8 + 0x2 + 0x1 and so holds the bit of each row in
    // kSetupTypeChoices. Stored capabilities of 0x3 stay and offer rover and base; 0 or 0x4 share
    // no bit with it and are replaced.
    if ((m_capabilities & kDefaultCapabilities) == 0) {
      m_capabilities = kDefaultCapabilities;
      m_defaultCapabilities = true;
    }
  } else {
    // Offline, the same default is used but m_defaultCapabilities stays false, so the setup
    // controls are still shown and can be edited.
    m_capabilities = kDefaultCapabilities;
  }
  CEasyTabPage::OnInitDialog();
  // The lists need the capabilities from above, and loading the controls needs the lists, since a
  // combo box can select only an item it holds.
  FillLists();
  LoadControls();
  UpdateControls();
}

void CSettingsSurvey::FillLists() {
  auto& setupTypes = Item<CCustomComboBox>(kSetupType);
  setupTypes.ResetContent();
  for (const SetupTypeChoice& choice : kSetupTypeChoices) {
    if (m_capabilities & choice.bit) setupTypes.AddStringWithData(choice.name, static_cast<int>(choice.type));
  }
  CRtkReceiver* receiver = Receiver();
  // The setup types come from the capabilities alone and are listed even without a receiver; the
  // formats and datums have to be asked of it.
  if (!receiver) return;
  auto& formats = Item<CCustomComboBox>(kFormat);
  formats.ResetContent();
  std::vector<CorrectionFormat> list;
  std::ignore = receiver->GetCorrectionFormatList(list);
  for (const CorrectionFormat format : list) {
    formats.AddStringWithData(rtkGetCorrectionFormatString(format), static_cast<int>(format));
  }
  if ((m_capabilities & kCorrectionServiceBit) && Has(*receiver, rtkReceiverCaps::CorrectionServiceDatum)) {
    auto& datums = Item<CCustomComboBox>(kDatum);
    datums.ResetContent();
    for (int datum = 0; datum < kCorrectionServiceDatumCount; ++datum) {
      // The item's data is the datum's own number, 0 to 27, which is what m_datum holds and
      // SaveNvqDatum gets.
      datums.AddStringWithData(rtkGetNvqDatumString(static_cast<NVQ_DATUM>(datum)), datum);
    }
    m_datum = receiver->GetNvqDatum();
  }
}

// Network and correction-service rovers have no format to choose, nor has a plain rover whose
// receiver detects it. Both kinds of base do, and so does a plain rover when no receiver is found.
bool CSettingsSurvey::UsesCorrectionFormat() const {
  const auto type = static_cast<rtkSetupType>(m_setupType);
  if (type == rtkSetupType::NetworkRover || type == rtkSetupType::CorrectionServiceRover) return false;
  const CRtkReceiver* receiver = Receiver();
  return !(type == rtkSetupType::Rover && receiver && Has(*receiver, rtkReceiverCaps::DetectsCorrectionFormat));
}

// Answers for the present m_setupType and m_format, so both must be settled before it is asked.
bool CSettingsSurvey::SupportsStationIndex() const {
  const CRtkReceiver* receiver = Receiver();
  return receiver && receiver->SupportsStationIndex(static_cast<rtkSetupType>(m_setupType),
                                                    static_cast<CorrectionFormat>(m_format));
}

void CSettingsSurvey::UpdateControls() {
  // The decisions below rest on the members, so these are read from the controls first. When a
  // field cannot be read, the page stays as it is.
  if (!UpdateDataWithMode(false)) return;
  if (m_defaultCapabilities) {
    // Without known capabilities the survey choices are hidden and the dialog is told no setup
    // type; the cut-off field is left as it is.
    ShowDlgItems({kSetupTypeIcon, kSetupType, kFormat, kUseStationIndex, kStationIndex}, false);
    LoadControls();
    return;
  }
  Item<StaticIcon>(kSetupTypeIcon).SetIcon(SetupTypeIcon(m_setupType));
  if (UsesCorrectionFormat()) {
    ShowDlgItem(kFormat);
    auto& formats = Item<CCustomComboBox>(kFormat);
    // The stored format may be missing from this receiver's list, which leaves nothing selected.
    // The first entry is then taken into m_format too, because the station index check uses the
    // member and LoadControls would otherwise bring the old value back.
    if (formats.GetCurSel() < 0 && formats.GetCount() > 0) {
      formats.SetCurSel(0);
      m_format = formats.GetItemData(0).As<int>();
    }
    const bool index = SupportsStationIndex();
    ShowDlgItems({kUseStationIndex, kStationIndex}, index);
    if (index) {
      EnableDlgItem(kStationIndex, m_useStationIndex);
      // The range starts out empty: with 0 to -1, an index of 5 lies above the high end and
      // becomes 0.
      int low = 0;
      int high = -1;
      // A format without station indices gives an empty range, and the index is left at its low end.
      std::ignore = CRtkReceiver::GetStationIndexRange(static_cast<CorrectionFormat>(m_format), low, high);
      if (m_stationIndex < low || m_stationIndex > high) m_stationIndex = low;
    }
  } else {
    ShowDlgItems({kFormat, kUseStationIndex, kStationIndex}, false);
    m_format = static_cast<int>(CorrectionFormat::Automatic);
  }
  const CRtkReceiver* receiver = Receiver();
  ShowDlgItem(kDatum, static_cast<rtkSetupType>(m_setupType) == rtkSetupType::CorrectionServiceRover && receiver &&
                          Has(*receiver, rtkReceiverCaps::CorrectionServiceDatum));
  // Passed on at each change, so that the modem page offers links for the type now chosen.
  m_dialog.SetSurveyType(m_setupType);
  // Comes last, to show the format and index corrected above; without it the next exchange would
  // read the old contents back into the members.
  LoadControls();
}

// Returns false for a field that cannot be read or a station index out of range, and has stored
// nothing by then. When no receiver is found there is nothing to store, and true lets the dialog
// go on.
bool CSettingsSurvey::Apply() {
  if (!UpdateData()) return false;
  CRtkReceiver* receiver = Receiver();
  if (!receiver) return true;
  // Must come before the range check: a tick left in the hidden check box would otherwise have an
  // index refused that the surveyor cannot see.
  if (!SupportsStationIndex()) m_useStationIndex = false;
  if (m_useStationIndex) {
    int low = 0;
    int high = -1;
    // A format without station indices gives an empty range, which the check below refuses with its message.
    std::ignore = CRtkReceiver::GetStationIndexRange(static_cast<CorrectionFormat>(m_format), low, high);
    if (m_stationIndex < low || m_stationIndex > high) {
      PlayFeedbackSound(FeedbackSound::Error);
      MessageBoxTextType(Format(LoadResourceString(kStationIndexRange), low, high), MessageStyle::Error);
      return false;
    }
  }
  m_block.m_setupType = static_cast<rtkSetupType>(m_setupType);
  m_block.m_correctionFormat = static_cast<CorrectionFormat>(m_format);
  m_block.m_useStationIndex = m_useStationIndex;
  // An unused index is stored as -1, whatever the field last held.
  m_block.m_stationIndex = m_useStationIndex ? m_stationIndex : -1;
  // The options read with the block belong to a network rover; they are cleared so that they do
  // not linger under another setup type.
  if (m_block.m_setupType != rtkSetupType::NetworkRover) m_block.m_roverOptions = 0;
  std::ignore = receiver->SetSurveySettings(m_block);
  std::ignore = receiver->SetElevationCutoff(m_cutoff);
  // A receiver with this capability gets the angle a second time, through the live call, besides
  // the setting stored above.
  if (Has(*receiver, rtkReceiverCaps::LiveElevationCutoff))
    std::ignore = receiver->SetElevationCutoffAngleLive(m_cutoff);
  if (m_block.m_setupType == rtkSetupType::CorrectionServiceRover &&
      Has(*receiver, rtkReceiverCaps::CorrectionServiceDatum)) {
    receiver->SaveNvqDatum(m_datum);
  }
  return true;
}

// Compares with what the receiver holds at the time of the call, so it has to be asked before
// Apply writes the page. The index counts only while it is in use, because an unused one is stored
// as -1 and may differ from the member without meaning anything. With no receiver there is no
// difference.
bool CSettingsSurvey::DiffersFromReceiver() const {
  CRtkReceiver* receiver = Receiver();
  if (!receiver) return false;
  CSurveySettingsBlock stored;
  receiver->GetSurveySettings(stored);
  return static_cast<int>(stored.m_setupType) != m_setupType ||
         static_cast<int>(stored.m_correctionFormat) != m_format || stored.m_useStationIndex != m_useStationIndex ||
         (m_useStationIndex && stored.m_stationIndex != m_stationIndex);
}

void CSettingsSurvey::TurnReceiverOff() {
  CRtkReceiver* receiver = Receiver();
  if (!m_dialog.IsConnected() || !receiver) return;
  // Only OK goes on; Cancel leaves the receiver running.
  if (MessageBoxByIds(kTurnOffQuestion, MessageStyle::OkCancel | MessageStyle::Question, kTurnOffLabel, kKeepOnLabel) !=
      DialogResult::Ok) {
    return;
  }
  const CWaitCursor wait;
  if (receiver->TurnReceiverToOffMode() != rtkReceiverError::Ok) {
    MessageBoxById(kTurnOffFailed);
    return;
  }
  PlayFeedbackSound(FeedbackSound::Success);
  // Switching off takes effect at once, so the dialog has to report a change even if it is later
  // cancelled.
  m_dialog.MarkChanged();
}

}  // namespace rtk
