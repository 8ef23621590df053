/*
 * Connects the Accept, Occupy and quick store buttons of a GNSS slope staking page to the position
 * that gets staked. Accept and Occupy end alike: TakeStakedPosition hands the position to the
 * deriving page, then ComputeStaking solves it. Accept uses the live position that the base page
 * holds, while Occupy stops the live updates, runs a modal measurement and starts them again
 * unless the wizard has ended. The fast receiver rate must be off during an occupation and is
 * asked for again afterwards.
 */
#include "corvane/stakeout/ui/slope/gps_slope_staking_page.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/gnss/survey/gnss_start_point_name.h"
#include "corvane/gnss/survey/gps_criteria_monitor.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/gnss/ui/survey/gps_data_occupy.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/settings/settings.h"
#include "corvane/stakeout/ui/wizard/stake_wizard_base.h"
#include "framework/system/main_window.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr ControlId kAccept{606};
constexpr ControlId kOccupy{1175};
constexpr ControlId kQuickStore{607};
constexpr TextId kNoPositionToAccept{2504};
constexpr TextId kOccupationRunning{7614};
constexpr TextId kFiveHzStaysOn{1717};
/// The site name of an occupation that no prompt named.
const QString kOccupationName = QStringLiteral("STAK");

bool IsUsable(SolutionType type) {
  return type != SolutionType::Other && type != SolutionType::NoPosition;
}

}  // namespace

const JobHandle& CGpsSlopeStakingPage::Job() const {
  // The page must sit in a stake wizard: GetWizard must not be null here, and the reference cast
  // throws std::bad_cast for another kind of wizard.
  return dynamic_cast<const CStakeWizardBaseClass&>(*GetWizard()).Job();
}

CGpsSlopeStakingPage::CGpsSlopeStakingPage(DialogId layout) : CGpsStakingWizardPage(layout) {
  m_monitor.SetCriteriaMode(GnssCriteriaMode::Stakeout);
  OnClick(kAccept, [this] { OnAccept(); });
  OnClick(kOccupy, [this] { OnOccupy(); });
  OnClick(kQuickStore, [this] { OnQuickStore(); });
}

void CGpsSlopeStakingPage::AbortStaking() {
  if (CWizardCE* wizard = GetWizard()) wizard->CloseDialog(DialogResult::Cancel);
}

void CGpsSlopeStakingPage::EnableAcceptButton(bool enable) {
  EnableDlgItem(kAccept, enable);
}

bool CGpsSlopeStakingPage::ShowPosition() {
  if (!CGpsStakingWizardPage::ShowPosition()) return false;
  EnableAcceptButton(IsUsable(m_position.m_solutionType));
  return true;
}

void CGpsSlopeStakingPage::ClearPosition(bool reset) {
  CGpsStakingWizardPage::ClearPosition(reset);
  if (IsWindow()) EnableAcceptButton(false);
}

void CGpsSlopeStakingPage::OnAccept() {
  if (!m_currentLocation.HasPosition3D()) {
    MessageBoxById(kNoPositionToAccept);
    ForgetOccupiedPointName();
    return;
  }
  if (!m_monitor.ConfirmAcceptance(false, false, true)) return;
  TakeStakedPosition(m_position, m_currentLocation);
  ComputeStaking();
  // Accept stays off until ShowPosition brings the next usable position, so one shown position is
  // not staked twice.
  EnableAcceptButton(false);
}

void CGpsSlopeStakingPage::OnOccupy() {
  StopUpdates();
  ClearPosition(true);
  const OccupationEnd end = RunOccupation();
  // The wizard may end while the modal occupation runs, so this test comes before the receiver or
  // the updates are touched again.
  if (end == OccupationEnd::WizardEnded || !GetWizard() || GetWizard()->HasEnded()) return;
  // The occupation ran at the receiver's slower rate; the live guidance gets the fast one back.
  if (end == OccupationEnd::Over && ReceiverSupportsFiveHz() && !SetFiveHz(true)) {
    AbortStaking();
    return;
  }
  StartUpdates();
}

CGpsSlopeStakingPage::OccupationEnd CGpsSlopeStakingPage::RunOccupation() {
  if (GetGnssOccupationState().occupying) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kOccupationRunning, MessageStyle::Error);
    return OccupationEnd::NotStarted;
  }
  // A refusal here leaves the rate as it was, hence NotStarted, and OnOccupy then does not ask for
  // the fast rate.
  if (m_fiveHzOn && !SetFiveHz(false)) {
    MessageBoxById(kFiveHzStaysOn);
    return OccupationEnd::NotStarted;
  }
  const JobHandle& job = Job();
  CGpsDataOccupy occupation(job, false, GetGnssCollectionStartName(job.Document()), {}, false, nullptr, this);
  occupation.SetOccupationKind(OccupationKind::MeasureForStaking);
  CRtkInputData input;
  input.m_siteName = kOccupationName;
  // Fails only when no receiver is active, and then the collection started with it fails too and is reported.
  std::ignore = rtkGetReceiverAntenna(ActiveReceiver(), input.m_collectionAntenna);
  if (ReceiverSupportsSurvey()) {
    // The reference leads to a point that the deriving page holds, so what the surveyor enters in
    // the prompt stays there after the occupation.
    CNewGpsStakeoutPoint& point = ProposeOccupiedPoint();
    if (!JobPointStore(job.Document()).PromptStakePoint(point)) return OccupationEnd::Over;
    input.m_siteName = point.m_name;
    input.m_description = point.m_description;
    // The name is kept before the collection starts; a failed start or a cancelled occupation
    // drops it again, and a completed one leaves it to be proposed next time.
    KeepOccupiedPointName(point.m_name);
  }
  ShowVentrixReceiverNotice();
  if (!CheckRtkResult(occupation.StartDataCollection(input))) {
    ForgetOccupiedPointName();
    return OccupationEnd::Over;
  }
  if (occupation.DoModal() == DialogResult::Ok) {
    const CRtkPositionOutputData& position = occupation.GetPosition();
    m_position = position;
    TakeStakedPosition(position, ComputeGridOfPosition(job.Setup(), position));
    ComputeStaking();
    return OccupationEnd::Over;
  }
  // Checked only once the dialog has ended without Ok. WizardEnded keeps OnOccupy from restarting
  // the updates on a closed wizard.
  if (IsConnectionLost()) {
    StopUpdates();
    AbortStaking();
    return OccupationEnd::WizardEnded;
  }
  ForgetOccupiedPointName();
  return OccupationEnd::Over;
}

void CGpsSlopeStakingPage::OnQuickStore() {
  const SurveyingSettings& surveying = GetSettings().m_surveying;
  PointPrompts prompts;
  // Name and description are asked for whatever the settings say; the other prompts follow the
  // settings.
  prompts.name = true;
  prompts.description = true;
  prompts.layer = surveying.promptLayer;
  prompts.attributes = surveying.promptAttr;
  prompts.picture = surveying.promptStillPicture;
  // The store says itself when the job cannot take the point; a cancel needs no word.
  std::ignore = StoreAtCurrentPosition(prompts);
}

}  // namespace corvane
