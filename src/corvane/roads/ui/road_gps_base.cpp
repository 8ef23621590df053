/*
 * Runs a GNSS staking page around one mode selector: a vetoable change of mode stops the position
 * updates, starts or ends an occupation, switches the 5 Hz output and then resumes the updates.
 * Each position is formatted, handed to the deriving page's hooks and used to enable Store. A
 * manual store and the automatic one meet in AcceptPosition, which ends the collection, prompts
 * where needed and passes the point to StorePoint. m_point lives across stores, so what is left in
 * it carries over to the next point.
 */
#include "corvane/roads/ui/road_gps_base.h"

#include <utility>

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/gnss/survey/gnss_start_point_name.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/gnss/ui/survey/gps_measurement_base.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "corvane/stakeout/ui/wizard/stake_store.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

constexpr ControlId kModeSelector{1175};
constexpr ControlId kStore{478};
constexpr TextId kNavigate{1136};
constexpr TextId kOccupy{2427};
constexpr TextId kDefaultDescription{2670};
/// The site name of an occupation that no prompt named.
const QString kOccupationName = QStringLiteral("STAK");

// The values double as the selector's item ids and are cast back when the selection is read.
enum class Mode { Measure = 0, Occupy = 1 };

bool IsUsable(SolutionType type) {
  return type != SolutionType::Other && type != SolutionType::NoPosition;
}

}  // namespace

// m_job has to stay declared ahead of m_point, since members are initialised in declaration order
// and m_point is built from m_job's document.
CRoadGpsBaseClass::CRoadGpsBaseClass(const JobHandle& job, DialogId layout)
    : CGpsStakingWizardPage(layout),
      m_job(job),
      m_point(m_job.Document()),
      m_description(LoadResourceString(kDefaultDescription)) {
  m_monitor.SetCriteriaMode(GnssCriteriaMode::Stakeout);
  m_point.m_kind = GnssPointKind::Stakeout;
  m_modeSelector.AddItem(LoadResourceString(kNavigate), static_cast<int>(Mode::Measure));
  m_modeSelector.AddItem(LoadResourceString(kOccupy), static_cast<int>(Mode::Occupy));
  m_modeSelector.SetBold();
  OnClick(kStore, [this] { OnStore(); });
  OnMessage(kMsgOptionChanging, [this](Param item, Param control) {
    if (control.As<ControlId>() != kModeSelector) return Param(0);
    return OnModeChanging(item.As<int>());
  });
  // The larger view of a small map covers the page; the rover is followed again once it closes.
  OnMessage(CMiniPreviewMapCtrl::kMsgPreviewOpening, [this] {
    // Remembers whether updates were running, so that closing the view does not start updates that
    // were already off.
    m_pausedUnderPreview = IsUpdating();
    if (m_pausedUnderPreview) StopUpdates();
    return true;
  });
  OnMessage(CMiniPreviewMapCtrl::kMsgPreviewClosed, [this] {
    if (std::exchange(m_pausedUnderPreview, false)) StartUpdates();
    return true;
  });
}

CRoadGpsBaseClass::~CRoadGpsBaseClass() = default;

void CRoadGpsBaseClass::DoDataExchange(CDataExchange& dx) {
  CGpsStakingWizardPage::DoDataExchange(dx);
  // The selector is bound only between IsPageAvailable and a completed step back.
  if (m_pageActive) DDX_SimpleScrollButton(dx, kModeSelector, m_modeSelector);
}

void CRoadGpsBaseClass::AbortStaking() {
  if (CWizardCE* wizard = GetWizard()) wizard->CloseDialog(DialogResult::Cancel);
}

bool CRoadGpsBaseClass::IsCollecting() const {
  return m_modeSelector.GetCurrentItemId() == static_cast<int>(Mode::Occupy);
}

// Old results are dropped even when the base class refuses the page. The active flag is set before
// the selector is touched, and each entry begins in Measure with Store disabled.
bool CRoadGpsBaseClass::IsPageAvailable(bool forward) {
  ResetResults();
  if (!CGpsStakingWizardPage::IsPageAvailable(forward)) return false;
  m_pageActive = true;
  m_modeSelector.SelectItem(static_cast<int>(Mode::Measure), true);
  EnableDlgItem(kStore, false);
  ShowTexts();
  UpdatePreviews();
  return true;
}

PageChoice CRoadGpsBaseClass::OnWizardBack() {
  const PageChoice choice = CGpsStakingWizardPage::OnWizardBack();
  if (!choice.stay) m_pageActive = false;
  return choice;
}

// The compute hook runs before the text and preview hooks, so those can show results of this
// position and not of the one before.
void CRoadGpsBaseClass::OnPosition(const CLocation& /*location*/, const CRtkPositionOutputData& position) {
  FormatPositionValues();
  ShowPositionValues();
  ComputeAndShow();
  UpdateStoreButton(kStore, IsUsable(position.m_solutionType));
  ShowTexts();
  UpdatePreviews();
}

void CRoadGpsBaseClass::ClearPosition(bool reset) {
  CGpsStakingWizardPage::ClearPosition(reset);
  ResetResults();
  // Results are reset with or without a window; only the control updates below need one.
  if (!IsWindow()) return;
  UpdateStoreButton(kStore, false);
  FormatPositionValues();
  ShowPositionValues();
  ShowTexts();
}

// With a survey-capable receiver the point is named before collection starts, and m_point keeps
// that name for AcceptPosition. Declining the prompt returns false with nothing started. Other
// receivers collect under the fixed site name and are prompted at the store.
bool CRoadGpsBaseClass::StartOccupation() {
  CRtkInputData input;
  input.m_siteName = kOccupationName;
  // Fails only when no receiver is active, and then the collection started with it fails too and is reported.
  std::ignore = rtkGetReceiverAntenna(ActiveReceiver(), input.m_collectionAntenna);
  if (ReceiverSupportsSurvey()) {
    m_point.m_name = MakeGnssStakePointName(m_job.Document(), {});
    m_point.m_description = m_description;
    if (!JobPointStore(m_job.Document()).PromptStakePoint(m_point)) return false;
    input.m_siteName = m_point.m_name;
    input.m_description = m_point.m_description;
  }
  ShowVentrixReceiverNotice();
  return StartCollectionOrCancel(input);
}

// Returns the veto value to keep the old mode, or 0 to let the change through. Updates restart
// only if they were running on entry.
Param CRoadGpsBaseClass::OnModeChanging(int item) {
  constexpr Param kKeep{kVetoOption};
  constexpr Param kGoOn{0};
  const bool wasUpdating = IsUpdating();
  StopUpdates();
  ClearPosition(true);
  const auto restart = [&] {
    if (wasUpdating) StartUpdates();
  };
  if (!GetWizard()) return kKeep;
  if (item == static_cast<int>(Mode::Occupy)) {
    if (m_fiveHzOn && !SetFiveHz(false)) {
      AbortStaking();
      return kKeep;
    }
    // The receiver's output rate only paces the updates.
    std::ignore = SetFiveHz(false);
    if (!StartOccupation()) {
      // A failed start has two outcomes: if the wizard has ended nothing more is touched,
      // otherwise the 5 Hz output and the updates are restored and the page stays in its old mode.
      if (GetWizard()->HasEnded()) return kKeep;
      if (ReceiverSupportsFiveHz() && !SetFiveHz(true)) {
        AbortStaking();
        return kKeep;
      }
      restart();
      return kKeep;
    }
  } else if (item == static_cast<int>(Mode::Measure)) {
    if (!StopCollectionOrCancel()) return kKeep;
    // The fast output comes back only after the collection has stopped, the reverse of the order
    // used to start an occupation.
    if (ReceiverSupportsFiveHz() && !SetFiveHz(true)) {
      AbortStaking();
      return kKeep;
    }
  }
  restart();
  return kGoOn;
}

void CRoadGpsBaseClass::OnStore() {
  StopUpdates();
  // A refused confirmation skips AcceptPosition and falls through to restart the updates; only an
  // ended wizard leaves them stopped.
  if (m_monitor.ConfirmAcceptance(false, false, true) && !AcceptPosition()) return;
  StartUpdates();
}

bool CRoadGpsBaseClass::StorePosition() {
  StopUpdates();
  if (AcceptPosition()) StartUpdates();
  return true;
}

// True means that the wizard goes on, not that a point was stored: a failed collection result or a
// declined prompt also returns true.
bool CRoadGpsBaseClass::AcceptPosition() {
  const bool collecting = IsCollecting();
  const bool canSurvey = ReceiverSupportsSurvey();
  m_rawOutput.m_measureMode = GetDefaultGnssMeasureMode();
  if (canSurvey && collecting && ReceiverHasCapability23()) m_rawOutput.m_fileName = m_job.Document().GetJobFilePath();
  if (!CheckRtkResult(StopDataCollection(m_rawOutput, m_position))) return true;
  m_point.SetPromptDefaults();
  // For example, while occupying with a survey-capable receiver, an autonomous position is
  // confirmed if the job has a base and stored without a question if it has none. In Measure mode,
  // or without survey support, the point gets a new name and goes through the store prompt.
  if (collecting && canSurvey) {
    // An autonomous position beside a base is stored only once the surveyor confirms it.
    const bool hasBase = m_job.Setup().GetGnssSetup().GetGnssBasePoint() != nullptr;
    if (hasBase && m_position.m_solutionType == SolutionType::Autonomous &&
        !JobPointStore(m_job.Document()).ConfirmStakePoint(m_point))
      return true;
  } else {
    m_point.m_name = MakeGnssStakePointName(m_job.Document(), {});
    m_point.m_description = m_description;
    if (!m_point.m_prompts.AsksForEverything()) PlayFeedbackSound(FeedbackSound::Success);
    if (!JobPointStore(m_job.Document()).PromptForStore(m_point)) return true;
  }
  StorePoint();
  // A description edited in the prompt becomes the default for the next point.
  m_description = m_point.m_description;
  if (collecting) m_modeSelector.SelectItem(static_cast<int>(Mode::Measure));
  if (ReceiverSupportsFiveHz() && !SetFiveHz(true)) {
    AbortStaking();
    return false;
  }
  // Store stays disabled until OnPosition reports a usable solution again.
  EnableDlgItem(kStore, false);
  return true;
}

void CRoadGpsBaseClass::StorePoint() {
  CCorvaneDoc& job = m_job.Document();
  // Program notes of the routine; the store that follows says when the job cannot be written.
  while (!m_pendingNotes.isEmpty()) std::ignore = job.AddNote(NoteType::Program, m_pendingNotes.takeFirst());
  // Stores a copy, so later changes to m_position cannot alter the point.
  m_point.m_position = std::make_shared<const CRtkPositionOutputData>(m_position);
  m_point.m_geodeticPosition = GeodeticOf(m_position);
  m_point.m_location = m_currentLocation;
  m_point.m_kind = GnssPointKind::Stakeout;
  FillStakePoint(m_point);
  // On failure the page hook is skipped, and the attributes and pictures remain in m_point.
  if (!StoreStakeOrSaySo(job, m_point)) return;
  OnPointStored();
  RememberStakedPointName(job, m_point.m_name);
  // The codes' attributes and the pictures went with this point; the next one starts without them.
  m_point.m_attributes.clear();
  m_point.m_pictures.Clear();
}

}  // namespace corvane
