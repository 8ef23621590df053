#include "corvane/robotic/ui/remote_control.h"

#include <optional>
#include <utility>

#include <QScopedValueRollback>

#include "corvane/controls/action_dialog.h"
#include "corvane/document/job_document.h"
#include "corvane/format/number_format.h"
#include "corvane/frame/application.h"
#include "corvane/gnss/ui/receivers/gnss_link_connection.h"
#include "corvane/robotic/ui/link_recovery.h"
#include "corvane/robotic/ui/remote_control_pages.h"
#include "corvane/robotic/ui/remote_control_turn.h"
#include "corvane/routines/ui/measure_key_handler.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/smart_target.h"
#include "corvane/setup/station_readings.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/system/tick_count.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/instruments.h"
#include "platform/ui/controls.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr DialogId kLayout{1887};
constexpr ControlId kTabs{489};
constexpr ControlId kStatusText{662};
constexpr ControlId kSecondText{663};
constexpr ControlId kLinkText{665};
constexpr ControlId kEdmLabel{3164};
constexpr ControlId kLiveIcon{33373};
constexpr ControlId kEdmModeButton{1224};

constexpr ControlId kMeasure{606};
constexpr ControlId kAssistLock{664};
constexpr ControlId kTrack{480};
constexpr ControlId kTrackWithNotice{483};
constexpr ControlId kSearch{659};
constexpr ControlId kSearchLeft{660};
constexpr ControlId kSearchRight{661};
constexpr ControlId kStop{337};
constexpr ControlId kFaceOrTurn{633};

constexpr TextId kMeasuringCaption{2100};
constexpr TextId kWatchingCaption{1124};
constexpr TextId kResultsTitle{1944};
constexpr TextId kMapTitle{3488};
// The aiming page has a title of its own: the id that names it elsewhere is the sun edge of a solar observation.
constexpr TextId kAimTitle{61309};
constexpr TextId kBacksightTitle{5297};
constexpr TextId kForesightTitle{3598};

constexpr IconId kIdleIcon{1778};
constexpr IconId kLitIcon{190};
constexpr IconId kPowerSearchLeftIcon{20925};
constexpr IconId kPowerSearchRightIcon{21064};
constexpr IconId kLinkedSearchIcon{21064};
constexpr IconId kLinkedFaceIcon{20934};

// Capabilities that only these screens ask about, named by what they select here.
constexpr InstCaps kPowerSearchIcons{36};
constexpr InstCaps kNoTrackButtons{46};
constexpr InstCaps kTwoWaySearch{70};

constexpr auto kDisplayDistanceAge = 2500ms;

bool Can(InstCaps capability) {
  return iGetCaps(iGetInstrument(), capability) != 0;
}

}  // namespace

CRemoteControl::CRemoteControl(const JobHandle& job, const QString& pointName, bool backsightMode,
                               bool collectAssistPairs, Window* parent)
    : CRemoteControl(job, true, pointName, backsightMode, collectAssistPairs, parent) {}

CRemoteControl::CRemoteControl(const JobHandle& job, bool switchDistanceMeterOff, const QString& pointName,
                               bool backsightMode, bool collectAssistPairs, Window* parent)
    : CDialogCE(kLayout, parent), m_job(job), m_cycle(*this), m_collectAssistPairs(collectAssistPairs) {
  Init(pointName, backsightMode, switchDistanceMeterOff);
  OnClick(kMeasure, [this] { Measure(); });
  OnClick(kSearch, [this] { OnSearch(); });
  OnClick(kSearchLeft, [this] { OnInstrumentSearch(1); });
  OnClick(kSearchRight, [this] { OnInstrumentSearch(2); });
  OnClick(kTrack, [this] { OnTrack(); });
  OnClick(kTrackWithNotice, [this] { OnTrack(); });
  OnClick(kStop, [this] { OnStop(); });
  OnClick(kFaceOrTurn, [this] { OnFaceOrTurn(); });
  OnClick(kIdInstrumentSettings, [this] { OnInstrumentSettings(); });
  OnMessage(CEdmModeButton::kMsgEdmModeChanged, [this](Param, Param mode) {
    OnEdmModeChosen(*mode.As<const CEdmMode*>());
    return true;
  });
  OnMessage(kMsgPreciseTick, [this] {
    OnPreciseTimer();
    return true;
  });
}

CRemoteControl::~CRemoteControl() = default;

void CRemoteControl::Init(const QString& pointName, bool backsightMode, bool switchDistanceMeterOff) {
  m_pointName = pointName;
  m_backsightMode = backsightMode;
  m_switchDistanceMeterOff = switchDistanceMeterOff;
  m_resultShot.Invalidate();
  // Station setup leaves the distance to the target here, so that face two is measured where face one was.
  if (const double expected = TakeExpectedTargetDistance(); expected > 0) m_cycle.SetFaceTwoDistance(expected);
  ShowInstrumentSettingsButton();
  ShowCancelButton();
  m_results = std::make_unique<CRemoteControlResults>(*this);
  m_map = std::make_unique<CRemoteControlMap>(*this);
  m_aim = std::make_unique<CRemoteControlAim>(*this);
  if (m_job.Setup().IsBacksightKnown()) m_coordinates = std::make_unique<CRemoteControlNEZ>(*this);
}

void CRemoteControl::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_EasyTab(dx, kTabs, m_tabs);
  DDX_EdmModeButton(dx, kEdmModeButton, m_edmModeButton, m_edmMode);
}

void CRemoteControl::OnInitDialog() {
  SetAppWindow();
  CDialogCE::OnInitDialog();
  GetMeasureKeyHandler().RegisterDialog(*this, kMeasure, MeasureKey::First);
  const CWaitCursor wait;
  Item<StaticIcon>(kLiveIcon).SetIcon(kIdleIcon);
  SetUpGpsAssist();
  ShowDlgItem(kMeasure, m_measuringAllowed);
  SetWindowText(!m_caption.isEmpty() ? m_caption
                                     : LoadResourceString(m_measuringAllowed ? kMeasuringCaption : kWatchingCaption));
  if (Can(InstCaps::RemoteLink)) {
    Item<PushButton>(kSearch).SetIconId(kLinkedSearchIcon);
    ShowDlgItem(kTrack, false);
    Item<PushButton>(kFaceOrTurn).SetIconId(kLinkedFaceIcon);
  }
  ShowDlgItem(Can(InstCaps::TracksWithSecondNotice) ? kTrack : kTrackWithNotice, false);
  ShowDlgItem(kEdmLabel);
  AddPages();
}

void CRemoteControl::AddPages() {
  m_tabs.AddPage(LoadResourceString(kResultsTitle), *m_results);
  m_tabs.AddPage(LoadResourceString(kMapTitle), *m_map);
  m_tabs.AddPage(LoadResourceString(kAimTitle), *m_aim);
  if (m_coordinates) {
    m_tabs.AddPage(LoadResourceString(m_backsightMode ? kBacksightTitle : kForesightTitle), *m_coordinates);
  }
  m_tabs.SetActivePage(0);
}

void CRemoteControl::OnDialogShown() {
  CDialogCE::OnDialogShown();
  OnAfterShown();
}

void CRemoteControl::OnAfterShown() {
  UpdateButtons();
  if (!(Can(InstCaps::AutoLock) && Can(InstCaps::CanTurn))) {
    ShowDlgItems({kStop, kStatusText, kFaceOrTurn, kTrack, kTrackWithNotice}, false);
  }
  if (const std::optional<CEdmMode> mode = iGetEdmMode(iGetInstrument())) m_edmMode = *mode;
  m_edmModeButton.RefreshModes();
  m_edmModeButton.SetMode(m_edmMode);
  m_cycle.SetDistanceMode(m_edmMode.m_fast);
  if (m_measuringAllowed) FocusDlgItem(kMeasure);
  OpenReceiverForGnssSurvey();
  ResumeUpdates(true);
}

void CRemoteControl::OpenReceiverForGnssSurvey() {
  // The assist pairs the prism with the receiver's positions; a routine before may have closed its port.
  if (!GetSettings().IsGnssSurveyActive() || rtkPortIsOpen(rtkGetInstrument({}))) return;
  std::ignore = OpenActiveReceiverPort(false);
}

void CRemoteControl::OnDestroy() {
  // A turn whose key is still held gets no release once the dialog has gone: it stops with the dialog.
  // A stop the instrument refuses leaves it turning, which the next screen's live values show.
  if (std::exchange(m_joystickMoving, false)) std::ignore = iStop(iGetInstrument());
  // However it closes, the instrument stops measuring for it.
  if (m_cycle.IsRunning()) SuspendUpdates(false);
  GetMeasureKeyHandler().UnregisterDialog(*this);
  CDialogCE::OnDestroy();
}

// The cycle.

void CRemoteControl::ResumeUpdates(bool restart) {
  if (m_timer.IsRunning()) return;
  if (m_coordinates && m_tabs.GetActivePage() == m_coordinates.get()) m_coordinates->RestoreDescription();
  {
    const CWaitCursor wait;
    std::ignore = m_cycle.ResumeUpdates(restart);
  }
  m_timer.Start(this, RemoteControlCycle::kPeriod);
}

void CRemoteControl::SuspendUpdates(bool cancel) {
  m_timer.Stop();
  if (m_coordinates && m_tabs.GetActivePage() == m_coordinates.get()) m_coordinates->SaveDescription();
  const CWaitCursor wait;
  m_cycle.SuspendUpdates(cancel);
}

void CRemoteControl::PauseUpdates(bool pause) {
  if (m_commandDepth > 0) return;
  // A screen over the dialog is no command: a search that holds the live values back goes on under it, and they wait
  // for the next command after it.
  if (pause) {
    m_pausedUnderScreen = m_cycle.IsRunning();
    if (m_pausedUnderScreen) SuspendUpdates(false);
    return;
  }
  if (const std::optional<CEdmMode> mode = iGetEdmMode(iGetInstrument())) {
    m_edmMode = *mode;
    m_edmModeButton.SetMode(m_edmMode);
    m_cycle.SetDistanceMode(m_edmMode.m_fast);
  }
  if (const QString next = m_job.Document().GetNextPointName(m_pointName); !next.isEmpty() && next != m_pointName) {
    m_pointName = next;
    UpdatePages(m_pointName, m_cycle.GetContinuousShot());
  }
  if (std::exchange(m_pausedUnderScreen, false)) ResumeUpdates(false);
}

bool CRemoteControl::CanCloseAll(bool opening) {
  PauseUpdates(opening);
  return CDialogCE::CanCloseAll(opening);
}

void CRemoteControl::OnPreciseTimer() {
  // A tick that was queued before the dialog ended would try the lost link once more and sound the error again.
  if (HasEnded()) return;
  if (HasLostRoboticLink(iGetInstrument())) {
    SuspendUpdates(false);
    if (!ReconnectRoboticInstrument()) {
      EndDialog(DialogResult::Cancel);
      PlayFeedbackSound(FeedbackSound::Error);
      return;
    }
    ResumeUpdates(false);
  }
  if (m_coordinates && m_job.Setup().GetCurrentTarget()) {
    m_coordinates->SetTargetText(FormatNumber(m_job.Setup().GetCurrentTarget()->m_dPrismConstant, 1));
  }
  m_cycle.UpdateStatus();
}

bool CRemoteControl::StartContinuousShot(std::uint32_t wantedValues, bool restart) {
  return CCorvaneApp::StartContinuousShot(wantedValues, restart ? 1 : 0, true);
}

void CRemoteControl::CancelAsyncOperation(bool scheduleDistanceMeterStop) {
  CCorvaneApp::CancelAsyncOperation(scheduleDistanceMeterStop);
}

bool CRemoteControl::FetchContinuousShot(CShotData& shot) {
  return CCorvaneApp::GetShotDataContinuous(shot);
}

void CRemoteControl::OnDistanceShot(const CShotData& shot) {
  m_aim->SetLastShot(shot);
}

void CRemoteControl::RefreshAssist() {
  UpdateGpsAssistState();
}

void CRemoteControl::UpdatePages(const CShotData& shot) {
  CollectGpsAssistPair(shot, false);
  UpdatePages(m_pointName, shot);
}

void CRemoteControl::ShowTexts(const RemoteControlTexts& texts) {
  SetDlgItemText(kLinkText, texts.link);
  if (!m_joystickMoving) SetDlgItemText(kStatusText, texts.status);
  SetDlgItemText(kSecondText, texts.second);
}

void CRemoteControl::ShowLiveIcon(bool lit) {
  if (IsWindow()) Item<StaticIcon>(kLiveIcon).SetIcon(lit ? kLitIcon : kIdleIcon);
}

void CRemoteControl::UpdatePages(const QString& pointName, const CShotData& shot) {
  if (!IsWindow()) return;
  UpdateButtons();
  CEasyTabPage* page = m_tabs.GetActivePage();
  if (page == m_results.get()) {
    m_results->ShowShot(shot);
    return;
  }
  if (page == m_aim.get()) {
    m_aim->LayoutScales();
  } else if (page == m_map.get()) {
    m_map->ShowShot(shot);
  } else if (m_coordinates && page == m_coordinates.get()) {
    m_coordinates->SetStoredShot(true, pointName, CShotData());
    m_coordinates->ShowShot(pointName, shot);
  }
  // The results page shows the shot on the instrument's display itself.
  // The instrument's own display only: a shot that the grid cannot scale leaves it showing what it showed.
  std::ignore = ReduceShotForDisplay(m_job.Setup(), shot);
}

void CRemoteControl::UpdateButtons() {
  ShowDlgItem(kMeasure, m_measuringAllowed);
  ShowDlgItems({kStop, kFaceOrTurn, kStatusText});
  ShowDlgItem(kAssistLock, m_assistAvailable);
  bool track = true;
  bool trackWithNotice = true;
  if (Can(InstCaps::PowerSearch)) {
    m_showSearch = false;
    m_showPowerSearchLeft = m_showPowerSearchRight = true;
  } else {
    m_showSearch = true;
    m_showPowerSearchLeft = m_showPowerSearchRight = false;
  }
  if (Can(kTwoWaySearch)) {
    m_showPowerSearchLeft = m_showPowerSearchRight = true;
    m_showSearch = false;
    track = false;
  }
  if (Can(InstCaps::TracksWithSecondNotice)) {
    track = false;
  } else {
    trackWithNotice = false;
  }
  if (Can(kNoTrackButtons)) track = trackWithNotice = false;
  if (Can(InstCaps::LocksOnByTracking) && !Can(InstCaps::SearchesFirst)) m_showSearch = false;
  if (!(Can(InstCaps::AutoLock) && Can(InstCaps::CanTurn))) {
    track = trackWithNotice = false;
    m_showSearch = m_showPowerSearchLeft = m_showPowerSearchRight = false;
  }
  if (Can(InstCaps::RemoteLink)) track = false;
  ShowButtonIcons();
  ShowDlgItem(kTrack, track);
  if (trackWithNotice) ShowDlgItem(kTrackWithNotice);
  ShowDlgItem(kSearch, m_showSearch);
  ShowDlgItem(kSearchLeft, m_showPowerSearchLeft);
  ShowDlgItem(kSearchRight, m_showPowerSearchRight);
  ShowDlgItems({kEdmModeButton, kEdmLabel});
}

void CRemoteControl::ShowButtonIcons() {
  if (!Can(kPowerSearchIcons) || !(Can(InstCaps::PowerSearch) || Can(kTwoWaySearch))) return;
  Item<PushButton>(kSearchLeft).SetIconId(kPowerSearchLeftIcon);
  Item<PushButton>(kSearchRight).SetIconId(kPowerSearchRightIcon);
}

// Instrument notices.

bool CRemoteControl::OnInstrumentMessage(Param code, Param /*lParam*/) {
  const InstrumentHandle instrument = iGetInstrument();
  switch (code.As<InstrumentEvent>()) {
    case InstrumentEvent::MeasureKey:
      if (m_measuringAllowed) {
        Measure();
      } else {
        PlayFeedbackSound(FeedbackSound::Error);
      }
      return true;
    case InstrumentEvent::ChangeFaceKey: {
      CActionDialog progress;
      // Only the progress window: without one, for want of a window or of a current target, the action goes on to its
      // end unwatched, and its outcome is checked as ever.
      std::ignore = progress.RunAction(InstrumentAction::TurningAgain, false);
      const CommandScope command(*this);
      std::ignore = iFlipScope(instrument);
      return true;
    }
    case InstrumentEvent::TargetLost:
      if (!iWaitingForAsyncOp(instrument)) {
        const CommandScope command(*this);
        CCorvaneApp::SearchTarget();
      }
      return true;
    case InstrumentEvent::TargetChanged:
      if (m_coordinates) m_coordinates->ClearRefreshTime();
      m_cycle.ClearContinuousDistances();
      UpdatePages(m_pointName, m_cycle.GetContinuousShot());
      if (GetTickCountNoWrap() - iGetDisplayMode_ClockTickDistanceAcquired() >
          static_cast<std::uint32_t>(kDisplayDistanceAge.count())) {
        // The instrument's own display only: a shot that the grid cannot scale leaves it showing what it showed.
        std::ignore = ReduceShotForDisplay(m_job.Setup(), m_cycle.GetContinuousShot());
      }
      return false;  // the results page follows the target too
    case InstrumentEvent::CriticalError:
      OnCriticalError();
      return true;
    case InstrumentEvent::Resumed:
      if (Can(InstCaps::QuickDistanceMeterStop)) {
        MeasureOnceAfterResume();
      } else {
        KeepEdmModeAfterResume();
      }
      return true;
    case InstrumentEvent::ShotDelivered:
      if (IsSet(iGetShotMsgData(instrument).m_slopeDistance))
        iSetDisplayMode_ClockTickDistanceAcquired(GetTickCountNoWrap());
      return true;
    default:
      return false;
  }
}

void CRemoteControl::MeasureOnceAfterResume() {
  ChangeModeOfLiveValues([this] {
    const InstrumentHandle instrument = iGetInstrument();
    for (const CEdmMode& mode : iGetEdmModes(instrument)) {
      if (mode.m_fast) continue;
      // Should it refuse, the instrument keeps the mode it chose, which the mode button still changes.
      if (iSetEdmMode(instrument, mode)) TakeEdmMode(mode);
      break;
    }
    // A pointer that the instrument leaves on shows itself on the target, for the surveyor to see.
    std::ignore = iLaserPointer(instrument, ICLaserPointer::Off);
  });
}

void CRemoteControl::KeepEdmModeAfterResume() {
  // A button without modes, for an instrument that lists none, has no mode to keep.
  if (m_edmMode.m_name.isEmpty()) return;
  ChangeModeOfLiveValues([this] {
    const InstrumentHandle instrument = iGetInstrument();
    if (iSetEdmMode(instrument, m_edmMode)) {
      TakeEdmMode(m_edmMode);
    } else if (const std::optional<CEdmMode> running = iGetEdmMode(instrument)) {
      // Should it refuse, the dialog shows and measures in the mode the instrument came back in.
      TakeEdmMode(*running);
    }
  });
}

void CRemoteControl::ChangeModeOfLiveValues(const std::function<void()>& change) {
  std::optional<CommandScope> command;
  if (!IsRunningCommand() && m_cycle.IsRunning()) command.emplace(*this);
  change();
}

void CRemoteControl::OnCriticalError() {
  if (m_inCriticalError) return;
  const QScopedValueRollback guard(m_inCriticalError, true);
  // One that is not told, as within 30 s of the last, leaves the live values as they were, and a search or a command
  // under way goes on.
  if (CCorvaneApp::ReportCriticalError([this] { SuspendUpdates(false); })) EndDialog(DialogResult::Cancel);
}

bool CRemoteControl::QueryCancel() {
  SuspendUpdates(true);
  {
    const CWaitCursor wait;
    // A stop the instrument refuses leaves it as it was, which its own display shows once the screen has gone.
    if (!Can(InstCaps::NeedsNoStop)) std::ignore = iStop(iGetInstrument());
  }
  if (m_switchDistanceMeterOff) {
    CCorvaneApp::ScheduleDistanceMeterStop();
  } else {
    CCorvaneApp::StartDistanceMeter();
  }
  return true;
}

}  // namespace corvane
