// The remote control's commands, and its measuring with the hand-over to the routine that opened it.

#include "corvane/controls/action_dialog.h"
#include "corvane/document/job_document.h"
#include "corvane/frame/application.h"
#include "corvane/robotic/ui/remote_control.h"
#include "corvane/robotic/ui/remote_control_pages.h"
#include "corvane/robotic/ui/remote_control_turn.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/instruments.h"
#include "platform/system/clock.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr TextId kSearchRefused{1254};
constexpr TextId kSelectingPrism{5330};
constexpr TextId kStopping{5276};
constexpr TextId kCircleOnFaceTwo{5242};
constexpr TextId kCircleNotSet{3539};
constexpr TextId kShotFailed{3253};
constexpr TextId kNoDistance{3090};

// Capabilities that only these screens ask about, named by what they select here.
constexpr InstCaps kNudgesOnFaceTwo{24};
constexpr InstCaps kMeasuresFaceTwoAgain{34};
constexpr InstCaps kPowerSearchIcons{36};
constexpr InstCaps kTracksThroughApplication{48};

constexpr auto kPoll = 10ms;
constexpr auto kFaceTwoSettle = 1500ms;
constexpr double kFaceTwoNearDistance = 0.1;
/// The height, in metres, by which the telescope is raised over the prism before it measures on face two again.
constexpr double kFaceTwoNudge = 0.117;
constexpr std::uint32_t kContinuousFlag = kShotDistanceOptional;

bool Can(InstCaps capability) {
  return iGetCaps(iGetInstrument(), capability) != 0;
}

void WaitWhileBusy() {
  const InstrumentHandle instrument = iGetInstrument();
  while (iWaitingForAsyncOp(instrument)) {
    PumpPendingMessages();
    Clock::Sleep(kPoll);
  }
}

}  // namespace

void CRemoteControl::SelectPrismTarget() {
  if (m_job.Setup().GetCurrentTargetType() == TargetTypes::Prism) return;
  const CWaitDialog wait(kSelectingPrism);
  // A prism that the instrument refuses is current all the same: nothing sends it again before the next shot,
  // only a later choice of target.
  std::ignore = m_job.Setup().SelectStoredTarget(TargetTypes::Prism);
}

void CRemoteControl::OnSearch() {
  SelectPrismTarget();
  const CommandScope command(*this);
  CCorvaneApp::SearchTarget();
  m_cycle.NoteSearch();
}

void CRemoteControl::OnInstrumentSearch(int mode) {
  SelectPrismTarget();
  CommandScope command(*this);
  const InstrumentHandle instrument = iGetInstrument();
  // Its failure is read from the instrument's last error below.
  std::ignore = iSearch(instrument, mode);
  switch (iGetLastError(instrument)) {
    case InstError::SearchFailed:
      MessageBoxByIdType(kSearchRefused, MessageStyle::Error);
      break;
    case InstError::None:
      PlayFeedbackSound(FeedbackSound::Success);
      m_cycle.NoteSearch();
      break;
    default:
      break;
  }
  if (!Can(InstCaps::UpdatesAfterSearch)) command.KeepSuspended();
}

void CRemoteControl::OnTrack() {
  const CommandScope command(*this);
  SelectPrismTarget();
  if (Can(kTracksThroughApplication)) {
    CCorvaneApp::StartTracking();
  } else {
    const CWaitCursor wait;
    // A command that the instrument refuses leaves it as it was, which the live values on the screen show.
    std::ignore = iTrack(iGetInstrument());
  }
}

void CRemoteControl::OnStop() {
  const CommandScope command(*this);
  const CWaitDialog wait(kStopping);
  const InstrumentHandle instrument = iGetInstrument();
  // A command that the instrument refuses leaves it as it was, which the live values on the screen show.
  std::ignore = iStop(instrument);
  // As the stop: the light shows whether it went off.
  if (Can(InstCaps::TrackLight) && !Can(kPowerSearchIcons)) std::ignore = iTrackLight(instrument, false);
}

void CRemoteControl::OnFaceOrTurn() {
  const CommandScope command(*this);
  if (Can(InstCaps::RemoteLink)) {
    CActionDialog progress;
    // Only the progress window: without one, for want of a window or of a current target, the action goes on to its end
    // unwatched, and its outcome is checked as ever.
    std::ignore = progress.RunAction(InstrumentAction::TurningAgain, false);
    std::ignore = iFlipScope(iGetInstrument());
    return;
  }
  CRemoteControlTurn turn(m_job, m_cycle.GetContinuousShot(), m_backsightMode, this);
  std::ignore = turn.DoModal();  // the screen keeps or drops its own work either way
}

void CRemoteControl::OnInstrumentSettings() {
  const CommandScope command(*this);
  const InstrumentHandle instrument = iGetInstrument();
  {
    const CWaitCursor wait;
    // A command that the instrument refuses leaves it as it was, which the live values on the screen show.
    if (!Can(InstCaps::NeedsNoStop)) std::ignore = iStop(instrument);
  }
  if (!iShowUserSettings(instrument, true, true)) return;
  if (const std::optional<CEdmMode> mode = iGetEdmMode(instrument)) m_edmMode = *mode;
  m_cycle.SetDistanceMode(m_edmMode.m_fast);
  LoadControls();
}

void CRemoteControl::TakeEdmModeOfButton() {
  // A button without modes, for an instrument that lists none, shows no mode to take.
  const CEdmMode shown = m_edmModeButton.GetMode();
  if (shown.m_name.isEmpty() || (shown == m_edmMode && shown.m_fast == m_edmMode.m_fast)) return;
  ChangeModeOfLiveValues([&] { TakeEdmMode(shown); });
}

void CRemoteControl::OnEdmModeChosen(const CEdmMode& mode) {
  const CWaitCursor wait;
  const CommandScope command(*this);
  if (!iSetEdmMode(iGetInstrument(), mode)) {
    PlayFeedbackSound(FeedbackSound::Error);
    m_edmModeButton.SetMode(m_edmMode);
    return;
  }
  TakeEdmMode(mode);
}

void CRemoteControl::TakeEdmMode(const CEdmMode& mode) {
  m_edmMode = mode;
  m_edmModeButton.SetMode(mode);
  m_cycle.SetDistanceMode(mode.m_fast);
  if (m_coordinates) m_coordinates->ClearRefreshTime();
  m_cycle.ClearContinuousDistances();
  UpdatePages(m_pointName, m_cycle.GetContinuousShot());
}

// Measuring.

void CRemoteControl::Measure() {
  if (!m_measuringAllowed || !m_results->ValidateTarget()) return;
  CommandScope command(*this);
  m_cycle.ResetMissingDistanceCount();
  const CShotData& live = m_cycle.GetContinuousShot();

  if (IsSet(m_presetCircle)) {
    if (IsSet(live.m_zenithAngle) && live.m_zenithAngle >= kPi) {
      PlayFeedbackSound(FeedbackSound::Error);
      MessageBoxByIdType(kCircleOnFaceTwo, MessageStyle::Error);
      return;
    }
    if (!iSetCircle(iGetInstrument(), m_presetCircle)) {
      PlayFeedbackSound(FeedbackSound::Error);
      MessageBoxById(kCircleNotSet);
      return;
    }
    m_cycle.ClearShotComplete();
  }
  if (MeasureAnew()) {
    // The measurement's own outcome ends the command; only a stored one is handed over.
    CActionDialog progress;
    const InstrumentHandle instrument = iGetInstrument();
    const std::uint32_t wanted = m_resultShot.m_flags & ~kContinuousFlag;
    if (m_resultShot.Wants(kShotDistances)) CCorvaneApp::StartDistanceMeter();
    if (!iShotAsync(instrument, wanted)) {
      MessageBoxById(kShotFailed);
      CCorvaneApp::ScheduleDistanceMeterStop();
      return;
    }
    // Only the progress window: without one, for want of a window or of a current target, the action goes on to its end
    // unwatched, and its outcome is checked as ever.
    std::ignore = progress.RunAction(
        m_backsightMode ? InstrumentAction::MeasuringWithBacksightHeight : InstrumentAction::Measuring, true);
    while (iWaitingForAsyncOp(instrument)) {
      if (progress.PumpAndCheckClosed()) {
        iCancelWait(instrument);
        WaitWhileBusy();
        CCorvaneApp::ScheduleDistanceMeterStop();
        return;
      }
      Clock::Sleep(kPoll);
    }
    progress.Close();
    CShotData shot(wanted);
    if (!CCorvaneApp::GetShotData(shot)) {
      MessageBoxById(kShotFailed);
      CCorvaneApp::ScheduleDistanceMeterStop();
      return;
    }
    if (shot.Wants(kShotSlopeDistance) &&
        (!(shot.m_reducedSlopeDistance > 0) || !(IsSet(shot.m_slopeDistance) && shot.m_slopeDistance > 0))) {
      MessageBoxById(kNoDistance);
      CCorvaneApp::ScheduleDistanceMeterStop();
      return;
    }
    CCorvaneApp::ScheduleDistanceMeterStop();
    m_resultShot = shot;
  } else {
    const std::uint32_t flags = m_resultShot.m_flags;
    m_resultShot = live;
    m_resultShot.m_flags = flags;
  }
  HandOver();
}

bool CRemoteControl::MeasureAnew() {
  const CShotData& live = m_cycle.GetContinuousShot();
  bool anew = true;
  if (!IsSet(m_presetCircle) && m_cycle.IsShotComplete() && iGetAutoLockStatus(iGetInstrument())) anew = false;
  if (m_cycle.IsShotComplete()) {
    const bool liveLacksDistances =
        !live.Wants(kShotDistances) || !IsSet(live.m_reducedSlopeDistance) || !IsSet(live.m_slopeDistance);
    if ((m_resultShot.Wants(kShotDistances) && liveLacksDistances) || m_resultShot.Wants(kShotNewMeasurement))
      anew = true;
  }
  if (Can(kNudgesOnFaceTwo) && Can(kMeasuresFaceTwoAgain) && IsSet(live.m_zenithAngle) && live.m_zenithAngle > kPi) {
    NudgeOnFaceTwo();
    anew = true;
  }
  return anew;
}

void CRemoteControl::NudgeOnFaceTwo() {
  const InstrumentHandle instrument = iGetInstrument();
  const CShotData& live = m_cycle.GetContinuousShot();
  iSetRepStatus(InstRepetition::ChangingFace);
  const bool locked = iGetAutoLockStatus(instrument);
  if (IsSet(live.m_slopeDistance) && live.m_slopeDistance > kFaceTwoNearDistance) {
    if (locked) Clock::Sleep(kFaceTwoSettle);
    return;
  }
  // Close up the prism fills the view; the telescope is raised a little over it so that it locks on again. Without
  // a distance on face two there is nothing to raise it by, and it stays where it points.
  const double distance = m_cycle.GetFaceTwoShot().m_slopeDistance;
  if (!locked || !IsSet(distance) || distance <= 0) return;
  const bool turned = iTurnTo(instrument, live.m_horizontalAngle, live.m_zenithAngle + kFaceTwoNudge / distance, 0);
  iSetRepStatus(InstRepetition::Running);
  if (turned) WaitWhileBusy();
}

void CRemoteControl::HandOver() {
  if (!CCorvaneApp::AcceptShot(m_resultShot)) return;
  CollectGpsAssistPair(m_resultShot, true);
  UpdateGpsAssistState();
  FinishMeasurement();
  m_results->SetMeasuredDistances(m_resultShot);
  if (m_coordinates) m_coordinates->SetStoredShot(false, m_pointName, m_resultShot);
}

void CRemoteControl::FinishMeasurement() {
  if (m_resultWindow != WindowHandle::None) {
    // A window message to the caller's screen, which stores the shot and reports its own failures.
    std::ignore = platform::SendMessage(m_resultWindow, kMsgMeasurementStored, Param(this));
    if (!m_closeAfterMeasuring) return;
  }
  EndDialog(DialogResult::Ok);
}

}  // namespace corvane
