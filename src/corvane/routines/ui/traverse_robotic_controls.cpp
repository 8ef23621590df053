// The controls of a motorised or robotic instrument on the traverse screen: search, stop, change face, the instrument
// menu, and the indicator of the instrument's link and lock.

#include "corvane/controls/action_dialog.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/frame/application.h"
#include "corvane/frame/preconditions.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/robotic/ui/remote_control.h"
#include "corvane/robotic/ui/remote_control_launch.h"
#include "corvane/routines/ui/traverse_sideshot.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/ui/result_list.h"
#include "corvane/setup/smart_target.h"
#include "framework/system/main_window.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/instruments.h"
#include "platform/ui/controls.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr ControlId kSetupText{465};
constexpr ControlId kStationSetup{351};
constexpr ControlId kSearch{4140};
constexpr ControlId kStop{4133};
constexpr ControlId kFlipFace{4139};
constexpr ControlId kStatus{648};
constexpr ControlId kInstrumentMenu{473};
constexpr MenuId kInstrumentMenuId{21468};

constexpr IconId kBacksightKnownIcon{20942};
constexpr IconId kNoBacksightIcon{21467};
constexpr TextId kStopping{5276};
constexpr TextId kCannotFlip{4711};
constexpr TextId kFlipNeedsLevel{4922};

constexpr auto kLiveInterval = 250ms;
constexpr auto kBlinkPeriod = 1000ms;
constexpr auto kEventBlinking = 5000ms;
constexpr int kWeakSignal = 10;
constexpr InstError kTooCloseToZenith = InstError::TooCloseToZenith;

/// The seconds between angle updates, by the position of the "Angles Update" choice.
constexpr std::array kAngleUpdateIntervals{5000ms, 10000ms, 30000ms, 60000ms};

/// The indicator's states, from 1.
enum class Status {
  Prism = 1,
  Locked = 2,
  Predicting = 3,
  Reflectorless = 4,
  NoLink = 5,
  StrongSignal = 6,
  GoodSignal = 7,
  FairSignal = 8,
  WeakSignal = 9,
  NoSignal = 10,
};

IconId StatusIcon(int state) {
  // 2043 is the settings icon, so the strongest signal has an icon of its own beside it.
  constexpr std::array kIcons{IconId{20924}, IconId{20927}, IconId{21066}, IconId{20955}, IconId{21466},
                              IconId{2044},  IconId{2045},  IconId{2047},  IconId{2049},  IconId{2051}};
  return state >= 1 && state <= static_cast<int>(kIcons.size()) ? kIcons[state - 1] : kIcons.front();
}

Status SignalStatus(int level) {
  if (level == CStatusData::kNoLevel || level > 75) return Status::StrongSignal;
  if (level > 50) return Status::GoodSignal;
  if (level > 25) return Status::FairSignal;
  if (level > 5) return Status::WeakSignal;
  return Status::NoSignal;
}

bool IsMotorised(InstrumentHandle instrument) {
  return iGetCaps(instrument, InstCaps::RemoteControl) || iGetCaps(instrument, InstCaps::CanTurn) ||
         iGetCaps(instrument, InstCaps::AutoLock);
}

}  // namespace

void CTraverseSideshot::SetUpButtons() {
  const bool motorised = IsMotorised(iGetInstrument());
  ShowDlgItem(kSetupText, !motorised);
  ShowDlgItems({kSearch, kStop, kFlipFace, kStatus, kInstrumentMenu}, motorised);
  m_instrumentMenuButton.LoadMenu(kInstrumentMenuId);
  Item<PushButton>(kStatus).SetIconId(StatusIcon(static_cast<int>(Status::Prism)));
  m_statusState = static_cast<int>(Status::Prism);
}

void CTraverseSideshot::StartUpdates() {
  if (m_liveTimer.IsRunning()) return;
  const InstrumentHandle instrument = iGetInstrument();
  if (!iGetCaps(instrument, InstCaps::KeyedIn)) {
    const auto choice = static_cast<std::size_t>(GetSettings().m_simpleShot.anglesUpdate);
    const bool robotic = iGetCaps(instrument, InstCaps::RemoteControl) != 0;
    const auto interval = !robotic && choice < kAngleUpdateIntervals.size() ? kAngleUpdateIntervals[choice] : 0ms;
    iSetQuickUpdateRate(instrument, static_cast<std::uint32_t>(interval.count()));
  }
  m_liveTimer.Start(this, kLiveInterval);
}

void CTraverseSideshot::StopUpdates() {
  iSetQuickUpdateRate(iGetInstrument(), 0);
  m_liveTimer.Stop();
}

int CTraverseSideshot::FindStatusState() {
  const InstrumentHandle instrument = iGetInstrument();
  const CStatusData status = iGetStatusMsgData(instrument);
  if (!iGetCaps(instrument, InstCaps::SmartConnection)) return static_cast<int>(SignalStatus(status.m_signalLevel));
  // Whether the link is up is asked under the instrument's lock, which an operation holds until it ends, and a shot or
  // search that waits for a quiet radio holds until it is cancelled: the indicator keeps what it shows meanwhile, and
  // the window stays free for the cancel.
  if (iWaitingForAsyncOp(instrument)) return m_statusState;
  if (!iSmartDetect(instrument)) return static_cast<int>(Status::NoLink);

  const Clock::time_point now = Clock::now();
  const bool eventShown = m_statusEventPending && now - m_statusEventTime < kEventBlinking;
  if (!eventShown) m_statusEventPending = false;
  if (status.m_signalLevel < kWeakSignal || eventShown) {
    if (now - m_statusToggleTime > kBlinkPeriod) {
      m_statusToggleTime = now;
      if (m_statusState != static_cast<int>(Status::NoSignal)) return static_cast<int>(Status::NoSignal);
    } else if (m_statusState == static_cast<int>(Status::NoSignal)) {
      return m_statusState;
    }
  }
  if (status.m_lockState == LockState::Locked) return static_cast<int>(Status::Locked);
  if (status.m_lockState == LockState::Predicting) return static_cast<int>(Status::Predicting);
  return static_cast<int>(m_job.Setup().GetCurrentTargetType() == TargetTypes::Reflectorless ? Status::Reflectorless
                                                                                             : Status::Prism);
}

void CTraverseSideshot::UpdateInstrumentStatus() {
  const bool hasBacksight = m_job.Setup().IsBacksightKnown();
  if (m_backsightIconShown != hasBacksight) {
    m_backsightIconShown = hasBacksight;
    if (auto* button = dynamic_cast<PushButton*>(GetDlgItem(kStationSetup))) {
      button->SetIconId(hasBacksight ? kBacksightKnownIcon : kNoBacksightIcon);
    }
  }
  if (!IsMotorised(iGetInstrument())) return;
  const int state = FindStatusState();
  if (state == m_statusState) return;
  m_statusState = state;
  Item<PushButton>(kStatus).SetIconId(StatusIcon(state));
}

void CTraverseSideshot::OnSearch() {
  if (m_job.Setup().GetCurrentTargetType() != TargetTypes::Prism)
    std::ignore = m_job.Setup().SelectStoredTarget(TargetTypes::Prism);  // the target shown stays on failure
  CCorvaneApp::SearchTarget();
}

void CTraverseSideshot::OnStop() {
  const InstrumentHandle instrument = iGetInstrument();
  const CWaitDialog wait(kStopping);
  std::ignore = iStop(instrument);  // the status button shows the instrument
  if (iGetCaps(instrument, InstCaps::TrackLight) && !iGetCaps(instrument, InstCaps{36})) {
    std::ignore = iTrackLight(instrument, false);  // a light only
  }
}

void CTraverseSideshot::OnFlipFace() {
  const InstrumentHandle instrument = iGetInstrument();
  if (!iGetCaps(instrument, InstCaps::CanTurn)) MessageBoxById(kCannotFlip);
  CActionDialog progress;
  // Only the progress window: without one, for want of a window or of a current target, the action goes on to its end
  // unwatched, and its outcome is checked as ever.
  std::ignore = progress.RunAction(InstrumentAction::TurningAgain, false);
  if (iFlipScope(instrument)) return;
  progress.Close();
  PlayFeedbackSound(FeedbackSound::Error);
  if (iGetLastError(instrument) == kTooCloseToZenith) MessageBoxById(kFlipNeedsLevel);
}

void CTraverseSideshot::OnMenuFlipOrTurn() {
  if (!iGetCaps(iGetInstrument(), InstCaps::RemoteLink)) return RunTurnFromLastShot(m_job);
  CActionDialog progress;
  // Only the progress window: without one, for want of a window or of a current target, the action goes on to its end
  // unwatched, and its outcome is checked as ever.
  std::ignore = progress.RunAction(InstrumentAction::TurningAgain, false);
  std::ignore = iFlipScope(iGetInstrument());  // the next shot shows the face
}

void CTraverseSideshot::OnRemoteControl() {
  if (!SmartConnectActiveInstrument()) return;
  if (!iGetCaps(iGetInstrument(), InstCaps::RemoteControl)) return PlayFeedbackSound(FeedbackSound::Error);
  m_summary->DeleteAllLines();
  if (CResultListControl* results = GetResultList()) results->DeleteAllLines();
  CRemoteControl dialog(m_job, m_pointName, false, true, this);
  dialog.m_callerDescription = &m_descriptionRow;
  dialog.m_measuringAllowed = true;
  dialog.m_resultShot = CShotData(kShotEverything);
  dialog.m_closeAfterMeasuring =
      m_pointEntryMode == ExistingPointAction::CheckShot || m_pointEntryMode == ExistingPointAction::AverageOnGrid;
  dialog.m_resultWindow = GetHandle();
  std::ignore = dialog.DoModal();  // the screen keeps or drops its own work either way
  RedrawTraverse();
  if (CResultListControl* results = GetResultList()) results->AutoSizeColumns();
}

bool CTraverseSideshot::OnStoreFromRemoteControl(CRemoteControl& dialog) {
  const bool named = m_pointEntryMode == ExistingPointAction::CheckShot ||
                     m_pointEntryMode == ExistingPointAction::Overwrite ||
                     m_pointEntryMode == ExistingPointAction::AverageOnGrid;
  // The height may have been changed on the remote control; the row shows the store's before it is read back.
  ShowTarget();
  if (named) {
    // The answer given for the point stands and is not asked again; the description is the row's as it stands, where
    // the remote control's coordinates page leaves what was typed on it.
    if (!m_descriptionRow.UpdateData()) return false;
    ScrollItemType mode{};
    m_descriptionText = m_descriptionRow.GetDescriptionText(mode);
  } else if (!UpdateData()) {
    return false;
  }
  CNewTrssPoint point(m_job.Document());
  PrepareShot(point, ShotKind::Sideshot);
  point.m_description = m_descriptionText;
  RememberRowText(m_job.Document().NextNames(), m_descriptionText);
  if (!JobPointStore(m_job.Document()).PromptForPointData(point)) return false;
  m_descriptionText = point.m_description;
  const std::uint32_t flags = point.m_shot.m_flags;
  point.m_shot = dialog.m_resultShot;
  point.m_shot.m_flags = flags;
  if (!StoreBuiltPoint(point)) return false;
  RefreshAfterStore();
  dialog.m_pointName = m_pointName;
  return true;
}

void CTraverseSideshot::OnMenuInstrumentSettings() {
  const InstrumentHandle instrument = iGetInstrument();
  const CWaitCursor wait;
  if (!iGetCaps(instrument, InstCaps::NeedsNoStop)) std::ignore = iStop(instrument);  // the settings screen reports
  if (iShowUserSettings(instrument, true, true)) LoadControls();
}

}  // namespace corvane
