/*
 * Lets the surveyor pick a GNSS receiver and prepares it for the kind of work the caller names.
 * The kind decides which receivers are listed and whether Connect runs the survey checks or just
 * reads the receiver's identity. For a checked kind, OnConnect settles the job's recorded setup,
 * tests the receiver and its settings, then sets up the primary link and after it the backup link;
 * the first step that fails ends the chain. The steps share the active receiver, the networks
 * manager's current network, the selected tab page and m_baseReceiverName, so their order matters.
 */
#include "corvane/gnss/ui/receivers/gnss_connection_prompt.h"

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/format/ui/gnss_position_wait.h"
#include "corvane/gnss/ui/receivers/backup_network_prompt.h"
#include "corvane/gnss/ui/receivers/gnss_link_connection.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/ui/wait_cursor.h"
#include "rtk/records/output_data.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20975};
constexpr ControlId kTitle{3582};
constexpr ControlId kReceivers{3534};
constexpr ControlId kTabs{3006};
constexpr ControlId kConnect{3583};
constexpr int kRowHeight = 48;

constexpr TextId kDiscardJobSetup{5119};
constexpr TextId kNoReceiverChosen{6199};
constexpr TextId kNoIdentity{6201};
constexpr TextId kSetupTypeNotSupported{6195};
constexpr TextId kFormatDiffersFromBase{7187};
constexpr TextId kNoCompatibleFormat{7188};
constexpr TextId kNoNetworkChosen{7189};
constexpr TextId kRoverIsJobBase{7190};
constexpr TextId kModeNotServed{2577};
constexpr TextId kServiceNetworkHere{7812};
constexpr TextId kNoPosition{6570};
constexpr TextId kSubscriptionExpired{7653};
constexpr TextId kRoverForBaseTitle{3759};
constexpr TextId kGenericRover{7183};
constexpr TextId kGenericBase{7182};
constexpr TextId kGenericNetworkRover{7184};
constexpr TextId kKeepRoverQuestion{7322};
constexpr TextId kKeepRoverDetail{7320};
constexpr TextId kNewRoverLabel{1268};
constexpr TextId kKeepRoverLabel{5452};
constexpr TextId kRoverDetectMode{4783};
constexpr TextId kRoverStreamMode{7107};
constexpr TextId kRoverCasterMode{6712};
constexpr TextId kBasePortOnlyMode{5393};
constexpr TextId kBaseMountPointMode{7627};
constexpr TextId kBaseAddressMode{7628};

constexpr auto kTemporaryReceiver = "__TEMP_RECEIVER";
constexpr auto kServiceName = "Stravik";

// The receivers list's masks of setup types.
constexpr int kAllSurveyTypes = 107;
// These masks use the same bits as SetupTypeBit: 1 is Rover and 8 is NetworkRover.
constexpr int kRadioRovers = 1;
constexpr int kNetworkRovers = 8;
constexpr int kPostProcessingReceivers = 4;

constexpr int kRoverGpsMode = 2;
constexpr int kBaseGpsMode = 1;

constexpr auto kPassesCorrections = static_cast<rtkReceiverCaps>(70);

/// The identity's bit that says the receiver can work in a setup type.
int SetupTypeBit(rtkSetupType setupType) {
  // The five bits add up to 1 + 2 + 8 + 32 + 64 = 107, the value of kAllSurveyTypes. A type
  // without a bit gives 0, which SupportsSetupType refuses.
  switch (setupType) {
    case rtkSetupType::Rover:
      return 0x01;
    case rtkSetupType::Base:
      return 0x02;
    case rtkSetupType::NetworkRover:
      return 0x08;
    case rtkSetupType::NetworkBase:
      return 0x40;
    case rtkSetupType::CorrectionServiceRover:
      return 0x20;
    default:
      return 0;
  }
}

// The library takes an empty name for the active receiver. The handle is not kept in the class, so
// a method works with whichever receiver is active when it runs.
ReceiverHandle ActiveReceiver() {
  return rtkGetInstrument({});
}

// Null when no job is open; callers have to test for that.
GnssSetup* JobGnssSetup() {
  CCorvaneDoc* document = GetJobDocument();
  return document ? &document->GetCurrentSetup().GetGnssSetup() : nullptr;
}

// If the network cannot be read, the result is a default record. ValidateConnection therefore
// checks that a network is chosen before it relies on the mode or format.
CGnssNetworkData CurrentNetwork() {
  CGnssNetworksManager& networks = GetGnssNetworksManager();
  CGnssNetworkData network;
  std::ignore = networks.ReadNetwork(networks.GetCurrentNetwork(), network);
  return network;
}

QString ModeName(GnssNetworkMode mode) {
  switch (mode) {
    case GnssNetworkMode::RoverDetect:
      return LoadResourceString(kRoverDetectMode);
    case GnssNetworkMode::RoverStream:
      return LoadResourceString(kRoverStreamMode);
    case GnssNetworkMode::RoverCaster:
      return LoadResourceString(kRoverCasterMode);
    case GnssNetworkMode::BasePortOnly:
      return LoadResourceString(kBasePortOnlyMode);
    case GnssNetworkMode::BaseMountPoint:
      return LoadResourceString(kBaseMountPointMode);
    case GnssNetworkMode::BaseAddress:
      return LoadResourceString(kBaseAddressMode);
    case GnssNetworkMode::ServiceBase:
    case GnssNetworkMode::ServiceRover:
      return kServiceName;
  }
  return {};
}

bool IsBaseSetup(rtkSetupType setupType) {
  return setupType == rtkSetupType::Base || setupType == rtkSetupType::NetworkBase;
}

bool UsesRealTimeDatum() {
  const CCorvaneDoc* document = GetJobDocument();
  return document && document->GetCurrentSetup().GetProjectionEngine().UsesRtdDatum();
}

bool CanTransform() {
  CCorvaneDoc* document = GetJobDocument();
  return document && document->GetCurrentSetup().GetProjectionEngine().IsTransformerReady();
}

}  // namespace

// True also when the surveyor keeps the job's recorded rover: that closes the prompt with Ok
// before any link is set up.
bool PromptGnssConnection(GnssConnectionKind kind) {
  CGnssConnectionPrompt prompt(kind);
  return prompt.DoModal() == DialogResult::Ok;
}

CGnssConnectionPrompt::CGnssConnectionPrompt(GnssConnectionKind kind, Window* owner)
    : CDialogCE(kLayout, owner), m_kind(kind), m_receivers(*this, "Receivers") {
  ShowCancelButton();
  SetCloseWithOthers(false);
  // Has to come before OnInitDialog, which fills the list by the names and masks set here.
  ConfigureReceiverList();
  OnSelect(kReceivers, [this] { OnReceiverChosen(); });
  OnClick(kConnect, [this] { OnConnect(); });
}

CGnssConnectionPrompt::~CGnssConnectionPrompt() = default;

// Narrows the list to the receivers that suit the kind of connection. With the default instrument
// active, generic entries take the place of registered names; otherwise registered receivers are
// filtered by setup type or by name.
void CGnssConnectionPrompt::ConfigureReceiverList() {
  m_defaultReceiver = rtkGetActiveInstrumentName() == rtkGetDefaultInstrumentName();
  m_receivers.SetGenericMode(m_defaultReceiver);
  // Read before the switches below, which look up the job's base by this name.
  if (const GnssSetup* setup = JobGnssSetup()) m_baseReceiverName = setup->GetBaseReceiverName();

  if (m_defaultReceiver) {
    switch (m_kind) {
      case GnssConnectionKind::RtkSurvey:
        break;
      case GnssConnectionKind::RoverForJobBase: {
        // One default instrument serves as base and rover in turn, so its present type tells what
        // the base was: after Base the list offers the generic rover, after NetworkBase the
        // generic network rover.
        const rtkSetupType active = rtkGetSetupType(ActiveReceiver());
        if (active == rtkSetupType::Base) m_receivers.SetSingleName(LoadResourceString(kGenericRover));
        if (active == rtkSetupType::NetworkBase) m_receivers.SetSingleName(LoadResourceString(kGenericNetworkRover));
        break;
      }
      case GnssConnectionKind::Base:
        m_receivers.SetSingleName(LoadResourceString(kGenericBase));
        break;
      default:
        // The remaining kinds treat the default instrument as a named receiver. Clearing the flag
        // also makes ValidateConnection compare it with the job's base by name.
        m_defaultReceiver = false;
        m_receivers.SetGenericMode(false);
        m_receivers.SetSingleName(rtkGetDefaultInstrumentName());
        break;
    }
    // Leaves before the exclusions below, which would take the default instrument out of the list.
    return;
  }
  m_receivers.AddExcludedName(rtkGetDefaultInstrumentName());
  m_receivers.AddExcludedName(kTemporaryReceiver);
  switch (m_kind) {
    case GnssConnectionKind::RtkSurvey:
      m_receivers.SetSetupTypeMask(kAllSurveyTypes);
      break;
    case GnssConnectionKind::RoverForJobBase: {
      // The rover must get its corrections the way the base sends them: a Base gives mask 1, a
      // NetworkBase mask 8. A base of another type sets no mask.
      const rtkSetupType base = rtkGetSetupType(rtkGetInstrument(m_baseReceiverName));
      if (base == rtkSetupType::Base) m_receivers.SetSetupTypeMask(kRadioRovers);
      if (base == rtkSetupType::NetworkBase) m_receivers.SetSetupTypeMask(kNetworkRovers);
      break;
    }
    case GnssConnectionKind::Base:
      m_receivers.SetSingleName(m_baseReceiverName);
      break;
    case GnssConnectionKind::PostProcessed:
      m_receivers.SetSetupTypeMask(kPostProcessingReceivers);
      break;
    default:
      m_receivers.SetSetupTypeMask(0);
      break;
  }
}

void CGnssConnectionPrompt::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_EasyTab(dx, kTabs, m_tabs);
}

void CGnssConnectionPrompt::OnInitDialog() {
  CDialogCE::OnInitDialog();
  m_receivers.CreateInPlaceOf(kReceivers, kRowHeight);
  m_receivers.FillList();
  if (m_kind == GnssConnectionKind::RoverForJobBase) SetDlgItemText(kTitle, kRoverForBaseTitle);
  m_tabs.AddPage("Radio RTK", m_radioPage);
  m_tabs.AddPage("Network RTK", m_networkPage);
  m_tabs.AddPage("Blank", m_blankPage);
  // Called once by hand so that the page fits the receiver already selected, or is blank if there
  // is none.
  OnReceiverChosen();
}

// The two kinds left out need no correction link, so for them the tabs are hidden and OnConnect
// goes from the identity straight to storing the receiver.
bool CGnssConnectionPrompt::IsCheckedKind() const {
  return m_kind != GnssConnectionKind::Any && m_kind != GnssConnectionKind::PostProcessed;
}

void CGnssConnectionPrompt::OnReceiverChosen() {
  if (m_receivers.GetSelectedText().isEmpty()) {
    m_tabs.SelectPage(m_blankPage);
    return;
  }
  CGnssConnectionPromptTabPage* page = &m_blankPage;
  if (!IsCheckedKind()) {
    m_tabsHidden = true;
  } else {
    switch (rtkGetSetupType(ActiveReceiver())) {
      case rtkSetupType::Rover:
      case rtkSetupType::Base:
        page = &m_radioPage;
        break;
      case rtkSetupType::NetworkRover:
      case rtkSetupType::NetworkBase:
        page = &m_networkPage;
        break;
      // This type has no settings to enter, so it keeps the blank page but leaves the tabs visible
      // for the next choice.
      case rtkSetupType::CorrectionServiceRover:
        break;
      default:
        // Nothing shows the tabs again while the prompt is open.
        m_tabsHidden = true;
        break;
    }
  }
  if (m_tabsHidden) ShowDlgItem(kTabs, false);
  // The page is selected even while the tabs are hidden, because BuildSurveySettings takes its
  // values from the active page.
  m_tabs.SelectPage(*page);
  page->Refresh();
}

void CGnssConnectionPrompt::Refuse(const QString& text) {
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxTextType(text, MessageStyle::Error);
}

void CGnssConnectionPrompt::OnConnect() {
  if (m_receivers.GetSelectedText().isEmpty()) return Refuse(LoadResourceString(kNoReceiverChosen));
  const ReceiverHandle receiver = ActiveReceiver();
  // Needed for every kind as proof that the receiver answers; SupportsSetupType later reads the
  // capability bits from it.
  CRtkReceiverInfo identity;
  if (rtkGetReceiverInfo(receiver, identity) != rtkReceiverError::Ok)
    return Refuse(FormatResourceStringValue(kNoIdentity, rtkGetActiveInstrumentName()));

  if (IsCheckedKind()) {
    const rtkSetupType setupType = rtkGetSetupType(receiver);
    // On false the prompt has already been closed, either cancelled or with the recorded rover
    // kept, so no message follows.
    if (!ConfirmSetupChange(setupType)) return;
    if (!SupportsSetupType(setupType, identity))
      return Refuse(FormatResourceStringValue(kSetupTypeNotSupported, rtkGetSetupTypeString(setupType)));
    // Must follow ConfirmSetupChange, which clears m_baseReceiverName when the old setup is
    // discarded. Checked earlier, a rover could be refused for not matching a base that the job is
    // about to drop.
    if (const ConnectionError error = ValidateConnection(); error != ConnectionError::None)
      return Refuse(GetConnectionErrorText(error));
    // The backup link is tried only once the primary one is set up. A failure in either leaves the
    // prompt open.
    if (!SetUpPrimaryLink(setupType) || !SetUpBackupLink()) return;
  }
  // Stored only after the whole chain has succeeded, so a refused receiver does not replace the
  // remembered one.
  GetSettings().SetActiveReceiverName(rtkGetActiveInstrumentName());
  PlayFeedbackSound(FeedbackSound::Success);
  CloseDialog(DialogResult::Ok);
}

// The network types write their settings through ApplyNetworkSettings, which turns service
// networks away; the others write the survey settings directly. A false result keeps the prompt
// open.
bool CGnssConnectionPrompt::SetUpPrimaryLink(rtkSetupType setupType) {
  const ReceiverHandle receiver = ActiveReceiver();
  GnssConnectionChoices& choices = GetGnssConnectionChoices();
  switch (setupType) {
    case rtkSetupType::NetworkRover:
      if (!ApplyNetworkSettings()) return false;
      // Remembered before connecting, so the choice is kept even if the connection then fails.
      choices.lastRoverNetwork = GetGnssNetworksManager().GetCurrentNetwork();
      return ConnectNetworkCorrections(m_networkPage.UseLastNtripService(), RTKMODEM_SELECTION::Primary);
    case rtkSetupType::NetworkBase: {
      if (!ApplyNetworkSettings()) return false;
      choices.lastBaseNetwork = GetGnssNetworksManager().GetCurrentNetwork();
      // A rover connects to corrections at this point, while a base stops any that are running.
      // Anything but Ok, a cancelled question included, counts as failure.
      bool stopped = false;
      return rtkStopCorrectionsPromptOnInstrumentSwitch(receiver, stopped) == rtkReceiverError::Ok;
    }
    case rtkSetupType::CorrectionServiceRover: {
      CSurveySettingsBlock block;
      BuildSurveySettings(block);
      // The settings go to the receiver before the wait for a position in CheckCorrectionService.
      if (!CheckRtkResult(rtkSetSurveySettings(receiver, block, RTKMODEM_SELECTION::Primary))) return false;
      return CheckCorrectionService(RTKMODEM_SELECTION::Primary);
    }
    case rtkSetupType::Rover:
    case rtkSetupType::Base: {
      CSurveySettingsBlock block;
      BuildSurveySettings(block);
      return CheckRtkResult(rtkSetSurveySettings(receiver, block, RTKMODEM_SELECTION::Primary));
    }
    // OnConnect does not get here with other types, since SupportsSetupType has refused them.
    default:
      return true;
  }
}

bool CGnssConnectionPrompt::SetUpBackupLink() {
  const ReceiverHandle receiver = ActiveReceiver();
  // A receiver without a backup link, or with it switched off, counts as success.
  if (rtkGetCaps(receiver, rtkReceiverCaps::HasBackupLink) == 0 || !rtkBackupRtkEnabled(receiver)) return true;
  CSurveySettingsBlock backup;
  std::ignore = rtkGetBackupRtkSettings(receiver, backup);
  // A network backup needs a network of its own, asked for in a second prompt. Cancelling that one
  // returns to this prompt with the primary link already set up.
  if (backup.m_setupType == rtkSetupType::NetworkRover) {
    CBackupRTKNetworkPrompt prompt(this);
    return prompt.DoModal() == DialogResult::Ok;
  }
  if (backup.m_setupType == rtkSetupType::CorrectionServiceRover)
    return CheckCorrectionService(RTKMODEM_SELECTION::Backup);
  // Other backup types, such as a radio rover, need nothing beyond their stored settings.
  return true;
}

// Goes from a position to the subscription and only then to the service, for the primary or the
// backup link alike. A step that fails returns false and the service is not started.
bool CGnssConnectionPrompt::CheckCorrectionService(RTKMODEM_SELECTION link) {
  CRtkPositionOutputData position;
  if (!WaitForGnssPosition(position)) {
    MessageBoxByIdType(kNoPosition, MessageStyle::Ok);
    return false;
  }
  int days = 0;
  if (!CheckRtkResult(rtkNvqSubscriptionDaysLeft(ActiveReceiver(), days))) return false;
  // Zero days left counts as expired; one day is enough to go on.
  if (days <= 0) {
    Refuse(LoadResourceString(kSubscriptionExpired));
    return false;
  }
  return UseGlobalCorrectionService(link);
}

// Settles what becomes of the setup recorded in the job before the receiver takes on a new role.
// True means go on, with the old setup cleared where the surveyor agreed; false means the prompt
// has been closed.
bool CGnssConnectionPrompt::ConfirmSetupChange(rtkSetupType setupType) {
  GnssSetup* setup = JobGnssSetup();
  if (!setup) return true;
  const auto askToDiscard = [] {
    return MessageBoxByIdType(kDiscardJobSetup, MessageStyle::YesNo) == DialogResult::Yes;
  };
  // A new base conflicts only with a base already recorded, so a job without one is not asked
  // about.
  if (IsBaseSetup(setupType)) {
    if (setup->HasGnssBase()) {
      if (!askToDiscard()) {
        CancelPrompt();
        return false;
      }
      m_baseReceiverName.clear();
      setup->ClearGnssSetup();
    }
    const CWaitCursor wait;
    const ReceiverHandle receiver = ActiveReceiver();
    // Only a cell modem that is online is hung up; the query for its state is made only if there
    // is such a modem.
    if (rtkIsACellModem(receiver, RTKMODEM_SELECTION::Primary) &&
        rtkIsCellModemOnline(receiver, RTKMODEM_SELECTION::Primary)) {
      std::ignore = rtkHangUpCurrentModem(receiver, RTKMODEM_SELECTION::Primary);  // no survey uses it now
    }
    return true;
  }
  if (setupType == rtkSetupType::CorrectionServiceRover) {
    // Corrections from the service do not come from the job's base, so either a complete setup or
    // a base alone has to be given up first.
    if (setup->IsGnssSetupComplete() || setup->HasGnssBase()) {
      if (!askToDiscard()) {
        CancelPrompt();
        return false;
      }
      m_baseReceiverName.clear();
      setup->ClearGnssSetup();
    }
    return true;
  }
  if (setupType != rtkSetupType::Rover && setupType != rtkSetupType::NetworkRover) return true;
  // Here the rover is meant to work with the job's base, so the recorded setup stays and nothing
  // is asked.
  if (m_kind == GnssConnectionKind::RoverForJobBase) return true;

  const bool isRecordedRover =
      setup->CompareWithGnssBaseReceiver(rtkGetActiveInstrumentName()) == GnssReceiverRole::Rover;
  // The recorded rover has come back to a complete setup, and the job has neither a ready
  // transformer nor a real-time datum. Instead of the plain discard question, the surveyor may
  // keep this rover or start it anew.
  if (setup->IsGnssSetupComplete() && isRecordedRover && !CanTransform() && !UsesRealTimeDatum()) {
    const QString question = LoadResourceString(kKeepRoverQuestion) + ' ' + LoadResourceString(kKeepRoverDetail);
    // Yes carries the new rover label and No the keep label. No is the default, so a hasty
    // confirmation clears nothing.
    const DialogResult answer =
        MessageBoxTextWithLabels(question, MessageStyle::YesNoCancel | MessageStyle::SecondIsDefault,
                                 LoadResourceString(kNewRoverLabel), LoadResourceString(kKeepRoverLabel));
    if (answer == DialogResult::Yes) {
      setup->ClearGnssRoverSetup();
      return true;
    }
    // Keeping the recorded rover goes on with the job's setup as it is.
    CloseDialog(answer == DialogResult::No ? DialogResult::Ok : DialogResult::Cancel);
    return false;
  }
  // With neither a complete setup nor a base there is nothing to lose, so no question is asked.
  if (!setup->IsGnssSetupComplete() && !setup->HasGnssBase()) return true;
  if (!askToDiscard()) {
    CancelPrompt();
    return false;
  }
  // An empty name makes ValidateConnection skip its comparisons with the former base.
  m_baseReceiverName.clear();
  setup->ClearGnssRoverSetup();
  return true;
}

bool CGnssConnectionPrompt::SupportsSetupType(rtkSetupType setupType, const CRtkReceiverInfo& identity) {
  // For example, capabilities of 0x0B (1 + 2 + 8) accept a NetworkRover, whose bit is 0x08, but
  // refuse a NetworkBase, whose bit is 0x40.
  const int bit = SetupTypeBit(setupType);
  return bit != 0 && (identity.m_capabilities & bit) != 0;
}

// Looks for conflicts between the receiver's settings, the chosen network and the job's base, and
// returns the first one found. It asks the receiver library but changes no settings.
CGnssConnectionPrompt::ConnectionError CGnssConnectionPrompt::ValidateConnection() {
  const ReceiverHandle receiver = ActiveReceiver();
  switch (rtkGetSetupType(receiver)) {
    case rtkSetupType::Rover: {
      if (m_baseReceiverName.isEmpty()) return ConnectionError::None;
      // Differing formats matter only if the rover cannot detect the format by itself.
      if (rtkGetCorrectionFormat(rtkGetInstrument(m_baseReceiverName)) != rtkGetCorrectionFormat(receiver) &&
          rtkGetCaps(receiver, rtkReceiverCaps::DetectsCorrectionFormat) == 0) {
        return ConnectionError::FormatDiffersFromBase;
      }
      const GnssSetup* setup = JobGnssSetup();
      // The default receiver is exempt, as the same instrument name then stands for both base and
      // rover.
      if (!m_defaultReceiver && setup &&
          setup->CompareWithGnssBaseReceiver(rtkGetActiveInstrumentName()) == GnssReceiverRole::Base) {
        return ConnectionError::RoverIsJobBase;
      }
      return ConnectionError::None;
    }
    case rtkSetupType::NetworkBase: {
      if (m_networkPage.GetChosenNetwork().isEmpty()) return ConnectionError::NoNetworkChosen;
      const int mode = BaseNetworkModeOf(CurrentNetwork().m_mode);
      if (rtkVerifyBaseNetworkMode(receiver, static_cast<BaseNetworkMode>(mode)) != rtkReceiverError::Ok)
        return ConnectionError::ModeNotServed;
      return ConnectionError::None;
    }
    case rtkSetupType::NetworkRover: {
      if (m_networkPage.GetChosenNetwork().isEmpty()) return ConnectionError::NoNetworkChosen;
      const CGnssNetworkData network = CurrentNetwork();
      // A network counts as a stream if it was set up as one or was detected as one. The format is
      // then fixed by the network, so the receiver must have one compatible with it; Unset means
      // it has none.
      const bool stream = network.m_mode == GnssNetworkMode::RoverStream ||
                          network.m_detectedNetworkType == DetectedNetworkType::Stream;
      if (stream && rtkGetCompatibleCorrectionFormat(receiver, network.m_correctionFormat) == CorrectionFormat::Unset)
        return ConnectionError::NoCompatibleFormat;
      // Refused only if both ways are missing: the modem cannot pipe corrections and the receiver
      // cannot pass them on.
      if (network.m_mode == GnssNetworkMode::ServiceRover &&
          !rtkModemSupportsCorrectionPiping(receiver, RTKMODEM_SELECTION::Primary) &&
          rtkGetCaps(receiver, kPassesCorrections) == 0) {
        return ConnectionError::ModeNotServed;
      }
      return ConnectionError::None;
    }
    default:
      return ConnectionError::None;
  }
}

QString CGnssConnectionPrompt::GetConnectionErrorText(ConnectionError error) {
  switch (error) {
    case ConnectionError::FormatDiffersFromBase:
      return LoadResourceString(kFormatDiffersFromBase);
    case ConnectionError::NoCompatibleFormat:
      return LoadResourceString(kNoCompatibleFormat);
    case ConnectionError::NoNetworkChosen:
      return LoadResourceString(kNoNetworkChosen);
    case ConnectionError::RoverIsJobBase:
      return LoadResourceString(kRoverIsJobBase);
    case ConnectionError::ModeNotServed:
      // Names the mode of the current network, the same record that ValidateConnection tested.
      return FormatResourceStringValue(kModeNotServed, ModeName(CurrentNetwork().m_mode));
    case ConnectionError::None:
      break;
  }
  return {};
}

// Layers three sources: the receiver's present settings, then the active page's entries, then the
// values that the setup type dictates. What the later layers leave alone stays as the receiver had
// it.
void CGnssConnectionPrompt::BuildSurveySettings(CSurveySettingsBlock& block) {
  const ReceiverHandle receiver = ActiveReceiver();
  rtkGetSurveySettings(receiver, block, RTKMODEM_SELECTION::Primary);
  auto* page = dynamic_cast<CGnssConnectionPromptTabPage*>(m_tabs.GetActivePage());
  // Without a page of this prompt's type the block stays as read from the receiver.
  if (!page) return;
  page->FillSurveySettings(block);
  switch (rtkGetSetupType(receiver)) {
    case rtkSetupType::Rover:
      block.m_gpsMode = kRoverGpsMode;
      // Comes after the page has filled the block, so for a receiver that detects the format,
      // Automatic replaces the format filled in before.
      if (rtkGetCaps(receiver, rtkReceiverCaps::DetectsCorrectionFormat) != 0)
        block.m_correctionFormat = CorrectionFormat::Automatic;
      break;
    case rtkSetupType::Base:
    case rtkSetupType::NetworkBase:
      block.m_gpsMode = kBaseGpsMode;
      break;
    default:
      break;
  }
}

bool CGnssConnectionPrompt::ApplyNetworkSettings() {
  CSurveySettingsBlock block;
  BuildSurveySettings(block);
  // ValidateConnection can let a service network pass when the receiver is able to carry its
  // corrections; this step still stops with a message, before anything is written to the receiver.
  if (IsServiceMode(CurrentNetwork().m_mode)) {
    MessageBoxByIdType(kServiceNetworkHere, MessageStyle::Ok);
    return false;
  }
  return CheckRtkResult(rtkSetSurveySettings(ActiveReceiver(), block, RTKMODEM_SELECTION::Primary));
}

}  // namespace corvane
