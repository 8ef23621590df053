/*
 * Feeds a staking page with measurements and guards the shot it holds. On a page without tracking,
 * a shot comes from the shot command. After `TrackPrism` it comes from the robotic measurement,
 * with tracked positions arriving in between. `TakeShotIn` puts a shot into the deriving page's
 * record, computes the rod from it and lets the routine solve it. The target height remembered
 * with the shot is compared again on entering the page and on Next. Measuring a tracked prism,
 * choosing a distance-meter mode, Next and Back all stop tracking first, and start it again if the
 * page stays.
 */
#include "corvane/stakeout/ui/wizard/staking_shot_page.h"

#include <cmath>

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/document/job_document.h"
#include "corvane/frame/application.h"
#include "corvane/routines/ui/measure_key_handler.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/stakeout/ui/wizard/robotic_shot.h"
#include "corvane/stakeout/ui/wizard/stake_wizard_base.h"
#include "corvane/stakeout/wizard/stake_measurement.h"
#include "framework/system/main_window.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "platform/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr ControlId kTarget{2953};
constexpr ControlId kMeasure{606};
constexpr ControlId kEdmMode{1224};

constexpr TextId kTargetHeightChanged{1240};
constexpr TextId kNoDistance{3090};
constexpr TextId kBackWithOtherHeight{2229};
constexpr MessageId kMsgSettingsChanged{0x8002};

/// Target heights within a millimetre are the same.
constexpr double kSameHeight = 0.001;
/// Typed heights differ by a binary fraction near their decimal one: 1.501 - 1.5 falls short of 0.001.
constexpr double kRoundOff = 1e-9;

bool Can(InstCaps query) {
  return iGetCaps(iGetInstrument(), query) != 0;
}

bool HasDistance(const CShotData& shot) {
  return IsSet(shot.m_reducedSlopeDistance) && shot.m_reducedSlopeDistance > 0;
}

/// How far the target height moved since the shot; none when either is unknown.
std::optional<double> HeightMoved(const CurrentSetup& setup, double atShot) {
  const double now = setup.GetTargetHeight();
  // The remembered height starts unset, so a page that has taken no shot yet reports no change.
  if (!IsSet(atShot) || !IsSet(now)) return std::nullopt;
  return std::abs(now - atShot);
}

/// A millimetre or more.
bool IsHeightChange(double moved) {
  // The round-off widens this test: 1.501 - 1.5 comes out just under 0.001 and still counts as a
  // change, so returning to the page clears the shot.
  return moved >= kSameHeight - kRoundOff;
}

/// More than a millimetre.
bool IsBeyondSameHeight(double moved) {
  // Here the round-off narrows the test: a move from 1.500 to 1.501 passes on Next, while 1.502
  // discards the shot.
  return moved > kSameHeight + kRoundOff;
}

}  // namespace

StakingShotPage::StakingShotPage(DialogId layout) : CWizardCEPage(layout) {
  OnClick(kMeasure, [this] { MeasureCommand(); });
  OnMessage(CEdmModeButton::kMsgEdmModeChanged, [this](Param, Param mode) {
    OnEdmModeChosen(*mode.As<const CEdmMode*>());
    return true;
  });
}

StakingShotPage::~StakingShotPage() = default;

const JobHandle& StakingShotPage::Job() const {
  // The cast is to a reference, so a page placed in any other kind of wizard throws
  // `std::bad_cast` here.
  return dynamic_cast<const CStakeWizardBaseClass&>(*GetWizard()).Job();
}

// Can be called from a deriving constructor, when the page has only its layout. The job is
// therefore passed as a function that looks it up when tracking needs it, not as a reference taken
// now.
void StakingShotPage::TrackPrism(std::chrono::milliseconds period) {
  m_useTargetControl = false;
  const auto job = [this]() -> CCorvaneDoc& { return Job().Document(); };
  m_tracking = std::make_unique<PrismTracking>(*this, job, period, [this](const CLocation& rod, const CShotData& shot) {
    TrackedPosition(rod, shot);
    // Each tracked position renews the remembered height, so a height changed during tracking is
    // compared with the latest position, not with an older shot.
    RememberTargetHeight();
  });
  // The resume that follows the settings starts tracking again under them.
  OnMessage(kMsgSettingsChanged, [this] {
    m_tracking->ShowLight(false);
    m_tracking->ShowStatus({});
    return true;
  });
}

void StakingShotPage::SetTrackingPeriod(std::chrono::milliseconds period) {
  // Needs an earlier `TrackPrism`, which creates the tracking object.
  m_tracking->SetPeriod(period);
}

void StakingShotPage::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  if (m_useTargetControl && (dx.IsSaving() || !m_holdTargetExchange)) DDX_CompoundControl(dx, kTarget, m_targetRow);
  DDX_EdmModeButton(dx, kEdmMode, m_edmButton, m_edmMode);
}

void StakingShotPage::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  if (!m_useTargetControl) ShowDlgItem(kTarget, false);
}

void StakingShotPage::ComputeMeasuredLocation(CLocation& location, const CShotData& shot) const {
  const std::optional<StakeStation> station = GetStakeStation(Job().Setup());
  location = station ? LocateShotRod(*station, shot) : CLocation::InitNull();
}

void StakingShotPage::RememberTargetHeight() {
  m_targetHeightAtShot = Job().Setup().GetTargetHeight();
}

bool StakingShotPage::TargetHeightMovedSinceShot() const {
  const std::optional<double> moved = HeightMoved(Job().Setup(), m_targetHeightAtShot);
  return moved && IsHeightChange(*moved);
}

// Invalidating comes before computing the rod, so the old location goes with the shot, and
// `ShotTaken` then shows both as gone. The remembered height is left alone: Next reports the
// change again until another height is remembered or the old one is restored.
bool StakingShotPage::CheckTargetHeight() {
  if (!m_useTargetControl) return true;
  const std::optional<double> moved = HeightMoved(Job().Setup(), m_targetHeightAtShot);
  if (!moved || !IsBeyondSameHeight(*moved)) return true;
  MessageBoxById(kTargetHeightChanged);
  ShotRecord().Invalidate();
  ComputeMeasuredLocation(GetMeasuredLocation(), ShotRecord());
  ShotTaken();
  return false;
}

bool StakingShotPage::AskToKeepShotAfterHeightChange(bool forward) const {
  const std::optional<double> moved = HeightMoved(Job().Setup(), m_targetHeightAtShot);
  // Returns true without asking when going forward or when the height has not changed. No is the
  // default button, so keeping the old shot takes a deliberate choice.
  if (forward || !moved || !IsHeightChange(*moved)) return true;
  const MessageStyle style = MessageStyle::YesNo | MessageStyle::Question | MessageStyle::SecondIsDefault;
  return MessageBoxByIdType(kBackWithOtherHeight, style) == DialogResult::Yes;
}

// The rod is computed from the record, so the record is filled first. The height is remembered
// last: inside `ShotTaken` the remembered value still belongs to the previous shot.
void StakingShotPage::TakeShotIn(const CShotData& shot) {
  ShotRecord() = shot;
  ComputeMeasuredLocation(GetMeasuredLocation(), ShotRecord());
  ShotTaken();
  RememberTargetHeight();
}

void StakingShotPage::TakeMeasurement() {
  m_tracking ? MeasureTrackedPrism() : MeasureWithShotCommand();
}

void StakingShotPage::MeasureWithShotCommand() {
  const CWaitCursor wait;
  if (!UpdateData()) return;
  // The shot is taken into a local, so a failed command or a shot without a distance leaves the
  // page's earlier shot and rod as they were.
  CShotData shot(kShotEverything);
  if (!CCorvaneApp::TakeShot(shot, false, true, false, true,
                             Job().Document().GetNextPointName(Job().Document().NextNames().currentPoint)))
    return;
  if (!HasDistance(shot)) {
    MessageBoxById(kNoDistance);
    return;
  }
  TakeShotIn(shot);
}

void StakingShotPage::MeasureTrackedPrism() {
  // Tracking must not run during the measurement. It starts again on each path, also when a field
  // does not read or the measurement fails, and only after the inner block has ended the wait
  // cursor.
  StopUpdates();
  {
    const CWaitCursor wait;
    if (UpdateData()) {
      m_tracking->ShowStatus({});
      m_tracking->ShowLight(false);
      CShotData shot;
      if (MeasureRoboticShot(shot)) TakeShotIn(shot);
    }
  }
  StartUpdates();
}

void StakingShotPage::ReadEdmMode() {
  // If the instrument gives no mode, the last known one stays. Before the button has a window only
  // the member is set, and the data exchange links it to the button.
  if (const std::optional<CEdmMode> mode = iGetEdmMode(iGetInstrument())) m_edmMode = *mode;
  if (m_edmButton.IsWindow()) m_edmButton.SetMode(m_edmMode);
}

bool StakingShotPage::IsPageAvailable(bool forward) {
  // The routine's refusal comes before any side effect, so a refused entry registers no key and
  // clears no shot.
  if (!MayEnter(forward)) return false;
  SetAppWindow();
  if (!m_measureKeyRegistered) GetMeasureKeyHandler().RegisterDialog(*this, kMeasure, MeasureKey::First);
  m_measureKeyRegistered = true;
  // Going back to the page with an unchanged height keeps the shot and the distance-meter mode
  // shown.
  if (forward || TargetHeightMovedSinceShot()) {
    if (GetSettings().m_stake.startCoarse && !Can(InstCaps::KeepsEdmModeForStaking)) {
      // Staking starts coarse only where the instrument takes it; the mode read next shows what it took.
      std::ignore = iSetToFastEdmMode(iGetInstrument());
    }
    ReadEdmMode();
    ClearForEntry();
  }
  if (m_tracking) {
    StartUpdates();
    m_tracking->ShowLight(false);
  }
  return true;
}

PageChoice StakingShotPage::OnWizardNext() {
  StopUpdates();
  // The order matters: the fields are read first so that the height check and the routine judge
  // current input, and the first failure skips the rest. A failed check, or a base class that
  // stays, resumes tracking below.
  const bool ready = UpdateData() && CheckTargetHeight() && MayFinish();
  const PageChoice choice = ready ? CWizardCEPage::OnWizardNext() : kStayOnPage;
  if (choice.stay) StartUpdates();
  return choice;
}

PageChoice StakingShotPage::OnWizardBack() {
  StopUpdates();
  // Going back keeps the target chosen even when another field does not read; nothing is measured with it here.
  if (m_useTargetControl && !m_holdTargetExchange) std::ignore = UpdateDataWithMode(false);
  const PageChoice choice = CWizardCEPage::OnWizardBack();
  if (choice.stay) StartUpdates();
  return choice;
}

void StakingShotPage::UnregisterMeasureKey() {
  // Leaving and destroying both come here. Clearing the flag in the same step makes the second
  // call do nothing and lets a later entry register again.
  if (std::exchange(m_measureKeyRegistered, false)) GetMeasureKeyHandler().UnregisterDialog(*this);
}

void StakingShotPage::OnLeave() {
  UnregisterMeasureKey();
  CWizardCEPage::OnLeave();
}

void StakingShotPage::OnDestroy() {
  StopUpdates();
  UnregisterMeasureKey();
  CWizardCEPage::OnDestroy();
  // A robotic instrument left tracking would go on turning after the routine.
  if (m_tracking && !Can(InstCaps::NeedsNoStop)) std::ignore = iStop(iGetInstrument());
}

void StakingShotPage::PauseUpdates(bool pausing) {
  if (pausing) return StopUpdates();
  ReadEdmMode();
  StartUpdates();
}

bool StakingShotPage::CanCloseAll(bool opening) {
  // The call is virtual, so a deriving page's own suspend and resume handling runs here too.
  PauseUpdates(opening);
  return CWizardCEPage::CanCloseAll(opening);
}

void StakingShotPage::StartUpdates() {
  if (!m_tracking) return;
  // The flags are copied at each start, so a change to them takes effect when tracking next
  // starts, not while it runs.
  m_tracking->m_ownsMeasureButton = m_ownsMeasureButton;
  m_tracking->m_measuresWhileTracking = m_measuresWhileTracking;
  m_tracking->Start();
}

void StakingShotPage::StopUpdates() {
  if (!m_tracking) return;
  const CWaitCursor wait;
  m_tracking->Stop();
}

void StakingShotPage::OnEdmModeChosen(const CEdmMode& mode) {
  StopUpdates();
  if (iSetEdmMode(iGetInstrument(), mode)) {
    m_edmMode = mode;
  } else {
    PlayFeedbackSound(FeedbackSound::Error);
  }
  // After a refusal `m_edmMode` still holds the earlier mode, so this puts the button back to it.
  m_edmButton.SetMode(m_edmMode);
  StartUpdates();
}

bool StakingShotPage::OnInstrumentMessage(Param code, Param /*value*/) {
  if (code.As<InstrumentEvent>() == InstrumentEvent::TargetChanged && m_useTargetControl && !m_holdTargetExchange) {
    m_targetRow.UpdateData(false);
  }
  return false;
}

}  // namespace corvane
