/*
 * Keeps the instrument measuring while a simple shot or stake screen is open, and gives way when a
 * command needs the instrument. Shots reach the derived screen's OnDeliveredShot by two paths: a
 * message from the instrument, or a timer tick that fetches the latest continuous shot. Commands
 * hold a PauseScope, which stops the timer and the continuous measurement and restarts them when
 * the outermost scope ends; the start methods do nothing in between. The distance-meter mode held
 * here decides what the continuous measurement asks for, so it is read back from the instrument
 * before measuring resumes after the settings were shown.
 */
#include "corvane/setup/ui/simple_instrument_screen.h"

#include <utility>

#include "corvane/controls/action_dialog.h"
#include "corvane/document/job_document.h"
#include "corvane/format/feet_inches.h"
#include "corvane/format/stake_mode_buttons.h"
#include "corvane/frame/application.h"
#include "corvane/frame/preconditions.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/instruments.h"
#include "platform/ui/controls.h"
#include "platform/ui/theme.h"

namespace corvane {
namespace {

constexpr std::array kCommandButtons{ControlId{285}, ControlId{308}, ControlId{286}, ControlId{309}};
constexpr std::array kFlyoutButtons{ControlId{3506}, ControlId{3507}, ControlId{3508}, ControlId{3509}};
constexpr ControlId kEdmMode{1224};
constexpr ControlId kLaserIcon{3504};
constexpr ControlId kTrackLightIcon{664};
constexpr ControlId kStatusIcon{3505};

constexpr IconId kLaserOn{20935};
constexpr IconId kLaserOff{20960};
constexpr IconId kTrackLightBlink1{20962};
constexpr IconId kTrackLightBlink2{20963};
constexpr IconId kTrackLightOff{20961};
constexpr IconId kLocked{20927};
constexpr IconId kNotLocked{20926};
constexpr IconId kLockUnknown{20924};
constexpr QSize kButtonIcon{32, 32};

constexpr TextId kFaceChangeRefused{4922};
constexpr TextId kStopping{5276};
constexpr TextId kSearchFailed{1254};

constexpr ControlId kPendingNotice{33276};

/// Tracking is started through the program's own command, which knows the instrument's ways.
constexpr InstCaps kTracksThroughProgram{48};

constexpr auto kLiveTick = std::chrono::milliseconds(250);
constexpr auto kBlinkPeriod = std::chrono::milliseconds(1500);
/// The periods of the angles' quick update that the settings offer, in their order.
constexpr std::array kAngleUpdatePeriods{5000U, 10000U, 30000U, 60000U};
}  // namespace

CDistanceReadout::CDistanceReadout(ControlId id) : m_id(id) {
  m_control.SetFillColor({});
  m_control.SetTextColor(QColor(kInk));
}

// The units are read from the settings at each exchange, so a change of units shows with the next
// one and needs no new control.
void CDistanceReadout::Exchange(CDataExchange& dx) {
  const bool internationalFeet = GetSettings().GetSurveyUnits() == DistanceUnit::InternationalFeet;
  DDX_DistanceText(dx, m_id, m_control, m_text, m_metres, ShowsFeetAndInches(), internationalFeet);
}

// The value is kept even when the panel has no window yet; the exchange that runs once the window
// exists then draws it. With saving false the data goes from the members to the control.
void CDistanceReadout::Show(Window& panel, double metres, const QString& text) {
  m_metres = metres;
  m_text = text;
  if (!panel.IsWindow()) return;
  CDataExchange dx(panel, /*saving=*/false);
  Exchange(dx);
}

CSimpleInstrumentScreen::PauseScope::PauseScope(CSimpleInstrumentScreen& screen) : m_screen(screen) {
  // The depth is raised before anything is stopped, so a start attempted from here on is refused
  // by IsPaused. Only the step from 0 to 1 stops the updates; a nested scope going from 1 to 2
  // just counts.
  if (m_screen.m_pauseDepth++ > 0) return;
  m_screen.StopLiveUpdates();
  m_screen.StopContinuousMeasuring();
}

CSimpleInstrumentScreen::PauseScope::~PauseScope() {
  // The depth must drop before the two starts, since both return at once while it is above 0.
  // Leaving a nested scope takes it from 2 to 1 and restarts nothing.
  if (--m_screen.m_pauseDepth > 0) return;
  m_screen.StartContinuousMeasuring();
  m_screen.StartLiveUpdates();
}

CSimpleInstrumentScreen::CSimpleInstrumentScreen(const JobHandle& job, DialogId layout)
    : CDialogCE(layout), m_job(job), m_lastTargetType(m_job.Setup().GetCurrentTargetType()) {
  ShowSettingsButton();
  for (int button = 0; button < static_cast<int>(kCommandButtons.size()); ++button) {
    // The index is captured by value, because the loop variable is gone when the click comes.
    OnClick(kCommandButtons[button], [this, button] { OnCommandButton(button); });
  }
  OnMessage(CEdmModeButton::kMsgEdmModeChanged, [this](Param, Param mode) {
    OnEdmModeChosen(*mode.As<const CEdmMode*>());
    return true;
  });
  OnClick(kLaserIcon, [this] { ToggleLaserPointer(); });
  OnClick(kTrackLightIcon, [this] { ToggleTrackLight(); });
  OnClick(kStatusIcon, [this] { ToggleTracking(); });
  OnMessage(kMsgPreciseTick, [this] {
    OnTick();
    return true;
  });
  // When the instrument gives no mode, the default one stays until ReadEdmMode gets an answer.
  if (const std::optional<CEdmMode> mode = iGetEdmMode(iGetInstrument())) m_edmMode = *mode;
}

void CSimpleInstrumentScreen::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  for (std::size_t button = 0; button < m_flyouts.size(); ++button)
    DDX_Control(dx, kFlyoutButtons[button], m_flyouts[button]);
  DDX_EdmModeButton(dx, kEdmMode, m_edmButton, m_edmMode);
}

void CSimpleInstrumentScreen::OnInitDialog() {
  CDialogCE::OnInitDialog();
  // Links every fly-out to the three others, in both directions, skipping itself.
  for (CFlyoutButton& flyout : m_flyouts) {
    for (CFlyoutButton& other : m_flyouts) {
      if (&other != &flyout) flyout.AddLinkedButton(&other);
    }
  }
  SetAppWindow();
  ShowDlgItem(kTrackLightIcon, Can(InstCaps::GuideLightOnShots));
  ShowDlgItem(kLaserIcon, Can(InstCaps::LaserPointer));
  RefreshStatusIcons();
  StartLiveUpdates();
  StartContinuousMeasuring();
}

// Timer and measurement stop while the window still exists; the base class takes its turn last, so
// no tick reaches a screen that is half gone.
void CSimpleInstrumentScreen::OnDestroy() {
  StopLiveUpdates();
  StopContinuousMeasuring();
  CCorvaneApp::ScheduleDistanceMeterStop();
  CDialogCE::OnDestroy();
}

bool CSimpleInstrumentScreen::CanCloseAll(bool opening) {
  if (opening) {
    StopLiveUpdates();
    StopContinuousMeasuring();
  } else {
    // The mode comes first because StartContinuousMeasuring derives its flags from it; started
    // earlier, the measurement would still follow the old mode.
    ReadEdmMode();
    StartLiveUpdates();
    StartContinuousMeasuring();
  }
  return CDialogCE::CanCloseAll(opening);
}

// Never refuses the cancel. Only the continuous measurement ends here; the timer runs on until
// OnDestroy or another stop.
bool CSimpleInstrumentScreen::QueryCancel() {
  StopContinuousMeasuring();
  return true;
}

bool CSimpleInstrumentScreen::OnInstrumentMessage(Param code, Param /*value*/) {
  switch (static_cast<InstrumentEvent>(code.As<int>())) {
    case InstrumentEvent::TargetLost: {
      // The scope covers the whole search, and measuring resumes as the case returns.
      const PauseScope pause(*this);
      CCorvaneApp::SearchTarget();
      return true;
    }
    case InstrumentEvent::ShotDelivered:
      OnDeliveredShot(iGetShotMsgData(iGetInstrument()));
      return true;
    case InstrumentEvent::StatusChanged:
      RefreshStatusIcons();
      return true;
    default:
      return false;
  }
}

void CSimpleInstrumentScreen::OnCancel() {
  CDialogCE::OnCancel();
  PostToMainWindow(kPendingNotice);
}

// Both stops come first, so that the instrument is no longer measuring for this screen when the
// main window handles the posted command. The closing itself is deferred, which lets the handler
// that called this finish while the screen still exists.
void CSimpleInstrumentScreen::SwitchToScreen(ControlId command) {
  StopLiveUpdates();
  StopContinuousMeasuring();
  Defer([this] { EndDialog(DialogResult::Cancel); });
  PostToMainWindow(command);
}

void CSimpleInstrumentScreen::PostToMainWindow(ControlId command) {
  if (Window* main = Window::FromHandle(GetMainWindow())) main->PostCommand({command, Notification::HardwareKey});
}

CSimpleInstrumentScreen::CommandItem::CommandItem(ControlId command, TextId text, IconId icon)
    : CommandItem(command, LoadResourceString(text), icon) {}

CSimpleInstrumentScreen::CommandItem::CommandItem(ControlId command, QString text, IconId icon)
    : command(command), text(std::move(text)), icon(icon) {}

// The first item of a group becomes the button's own command, icon and tooltip; the fly-out lists
// the whole group, that first item included. With groups of 3 and 1 items, button 0 shows with its
// fly-out, button 1 shows without one, and buttons 2 and 3 are hidden. Groups beyond the fourth
// are ignored.
void CSimpleInstrumentScreen::PlaceCommandGroups(const std::vector<CommandGroup>& groups) {
  for (std::size_t button = 0; button < kCommandButtons.size(); ++button) {
    const bool used = button < groups.size() && !groups[button].empty();
    CFlyoutButton& flyout = m_flyouts[button];
    // Cleared on every call, also for a button that ends up hidden, so that placing the groups
    // again does not pile up entries from the last time.
    flyout.RemoveAllEntries();
    m_buttonCommands[button] = used ? groups[button].front().command : ControlId{};
    ShowDlgItem(kCommandButtons[button], used);
    ShowDlgItem(kFlyoutButtons[button], used && groups[button].size() > 1);
    if (!used) continue;
    for (const CommandItem& item : groups[button]) {
      flyout.AddEntry(item.command, item.text, item.icon);
    }
    auto& face = Item<CCustomIconButton>(kCommandButtons[button]);
    face.SetIconIdAndSize(groups[button].front().icon, kButtonIcon);
    face.setToolTip(groups[button].front().text);
  }
}

// The order matters, since PlaceCommandGroups puts the first item on the button itself. That is
// the search to the left with PowerSearch, tracking for an instrument that locks on by tracking
// and needs no search first, and the plain search otherwise. Track and stop are in every group.
CSimpleInstrumentScreen::CommandGroup CSimpleInstrumentScreen::SearchGroup(ControlId searchLeft, ControlId searchRight,
                                                                           ControlId search, ControlId track,
                                                                           ControlId stop) const {
  const CommandItem trackItem{track, GetStakeModeLabel4(), GetStakeModeImage4()};
  const CommandItem stopItem{stop, GetStakeModeLabel5(), GetStakeModeImage5()};
  if (Can(InstCaps::PowerSearch)) {
    return {{searchLeft, GetStakeModeLabel2(), GetStakeModeImage2()},
            {searchRight, GetStakeModeLabel3(), GetStakeModeImage3()},
            trackItem,
            stopItem};
  }
  if (!Can(InstCaps::RemoteLink) && Can(InstCaps::LocksOnByTracking) && !Can(InstCaps::SearchesFirst)) {
    return {trackItem, stopItem};
  }
  return {{search, GetStakeModeLabel1(), GetStakeModeImage1()}, trackItem, stopItem};
}

void CSimpleInstrumentScreen::StartLiveUpdates() {
  // Calling it again while the timer runs changes nothing, so callers need not know the current
  // state.
  if (m_liveTimer.IsRunning() || IsPaused()) return;
  if (!IsManualInstrument()) {
    // A stored choice outside the table is pulled to its nearest end: 2 gives 30000, 7 becomes 3
    // and gives 60000, and -1 becomes 0 and gives 5000. An instrument with RemoteControl gets rate
    // 0 whatever the choice.
    const int choice = std::clamp(GetSettings().m_simpleShot.anglesUpdate, 0, int{kAngleUpdatePeriods.size()} - 1);
    iSetQuickUpdateRate(iGetInstrument(), Can(InstCaps::RemoteControl) ? 0 : kAngleUpdatePeriods[choice]);
  }
  m_liveTimer.Start(this, kLiveTick);
}

void CSimpleInstrumentScreen::StopLiveUpdates() {
  // A timer at rest means there is nothing to undo, so the instrument is not sent a rate a second
  // time.
  if (!m_liveTimer.IsRunning()) return;
  iSetQuickUpdateRate(iGetInstrument(), 0);
  m_liveTimer.Stop();
}

void CSimpleInstrumentScreen::StartContinuousMeasuring() {
  if (IsManualInstrument() || IsPaused()) return;
  // The continuous measurement asks for angles, and for distances when the mode measures them continuously.
  std::uint32_t flags = m_edmMode.m_fast ? kShotEverything | kShotDistanceOptional : LiveAnglesWanted();
  // Without RemoteControl the distance flags are taken out even in a fast mode, leaving the rest
  // of what was asked for.
  if (!Can(InstCaps::RemoteControl)) flags &= ~kShotDistances;
  // An instrument that refuses leaves the live values as they stand, for the surveyor to see them stay.
  std::ignore = CCorvaneApp::StartContinuousShot(flags, 0, true);
}

// Angles alone ask for no distance at all: one that came with them would replace the distance measured and held.
std::uint32_t CSimpleInstrumentScreen::LiveAnglesWanted() const {
  return kShotAngles;
}

// Continuous shots do not count as an operation that is waited for, so the run is ended, and its end acknowledged,
// whether or not anything is waited for: the next run would otherwise wait out the time given to an unended one.
void CSimpleInstrumentScreen::StopContinuousMeasuring() {
  CCorvaneApp::CancelAsyncOperation(true);
}

// The icons are refreshed even during a pause, but a shot is fetched only outside one, so a tick
// cannot replace the held shot while a command is at work.
void CSimpleInstrumentScreen::OnTick() {
  RefreshStatusIcons();
  CShotData shot;
  if (!IsPaused() && iGetShotDataContinuous(iGetInstrument(), shot)) OnDeliveredShot(shot);
}

void CSimpleInstrumentScreen::SetStatusIcon(ControlId id, IconId icon) {
  // An id that is absent from the layout, or belongs to another kind of control, yields null and
  // is passed over.
  if (auto* button = dynamic_cast<PushButton*>(GetDlgItem(id))) button->SetIconId(icon);
}

void CSimpleInstrumentScreen::RefreshStatusIcons() {
  const CStatusData status = iGetStatusMsgData(iGetInstrument());
  SetStatusIcon(kLaserIcon, status.m_laserPointer == SwitchState::On ? kLaserOn : kLaserOff);
  if (status.m_trackLight == SwitchState::On) {
    // The phase turns by the clock and not by the number of calls, so extra refreshes from
    // messages or commands do not hurry the blinking. At one tick per 250 ms, the 1500 ms period
    // changes the icon about every sixth tick.
    if (Clock::now() - m_lastBlink >= kBlinkPeriod) {
      m_blinkPhase = !m_blinkPhase;
      m_lastBlink = Clock::now();
    }
    SetStatusIcon(kTrackLightIcon, m_blinkPhase ? kTrackLightBlink2 : kTrackLightBlink1);
  } else {
    SetStatusIcon(kTrackLightIcon, kTrackLightOff);
  }
  const bool showsLock = Can(InstCaps::RemoteControl);
  ShowDlgItem(kStatusIcon, showsLock);
  if (showsLock) {
    // Any state besides Locked and NotLocked, Predicting among them, shows the icon for an unknown
    // lock.
    SetStatusIcon(kStatusIcon, status.m_lockState == LockState::Locked
                                   ? kLocked
                                   : (status.m_lockState == LockState::NotLocked ? kNotLocked : kLockUnknown));
  }
}

// Only a reported On leads to switching off; any other state is treated as off. Switching off
// leaves the reflectorless target in use, as the prism is not selected again.
void CSimpleInstrumentScreen::ToggleLaserPointer() {
  const InstrumentHandle instrument = iGetInstrument();
  if (iGetStatusMsgData(instrument).m_laserPointer == SwitchState::On) {
    // The status icons refreshed below show whether the pointer went off.
    std::ignore = iLaserPointer(instrument, ICLaserPointer::Off);
  } else {
    // The laser marks the spot that the reflectorless distance meter measures to.
    CurrentSetup& setup = m_job.Setup();
    if (setup.GetCurrentTargetType() == TargetTypes::Prism) {
      // The status icons, refreshed below, show the target that is in use, and so which was taken.
      std::ignore = setup.SelectStoredTarget(TargetTypes::Reflectorless);
    }
    // The status icons refreshed below show whether the pointer came on.
    std::ignore = iLaserPointer(instrument, ICLaserPointer::On);
  }
  RefreshStatusIcons();
}

void CSimpleInstrumentScreen::ToggleTrackLight() {
  const InstrumentHandle instrument = iGetInstrument();
  // The status icons refreshed below show whether the light changed.
  std::ignore = iTrackLight(instrument, iGetStatusMsgData(instrument).m_trackLight != SwitchState::On);
  RefreshStatusIcons();
}

void CSimpleInstrumentScreen::ToggleTracking() {
  // Checked before the pause, so that a tap without effect does not interrupt the running
  // measurement.
  if (!Can(InstCaps::AutoLock) || m_job.Setup().GetCurrentTargetType() != TargetTypes::Prism) {
    return;
  }
  const PauseScope pause(*this);
  const InstrumentHandle instrument = iGetInstrument();
  const LockState lock = iGetStatusMsgData(instrument).m_lockState;
  // Predicting counts as tracking here, so a tap during it stops the instrument instead of
  // starting to track anew.
  if (lock == LockState::Locked || lock == LockState::Predicting) {
    // A stop that the instrument refuses leaves it locked, which its lock icon shows.
    std::ignore = iStop(instrument);
  } else if (Can(kTracksThroughProgram)) {
    CCorvaneApp::StartTracking();
  } else if (!iTrack(instrument)) {
    PlayFeedbackSound(FeedbackSound::Error);
  }
}

void CSimpleInstrumentScreen::OnCommandButton(int button) {
  // An empty command marks a hidden button and is not posted. The command is posted, not run in
  // place, so the click handler returns first.
  if (const ControlId command = m_buttonCommands.at(button); command != ControlId{}) PostCommand(command);
}

// The member changes only once the instrument has accepted the mode. After a refusal the button is
// set back to the member, so that it does not show a mode that is not in use.
void CSimpleInstrumentScreen::OnEdmModeChosen(const CEdmMode& mode) {
  if (iSetEdmMode(iGetInstrument(), mode)) {
    m_edmMode = mode;
    return;
  }
  PlayFeedbackSound(FeedbackSound::Error);
  m_edmButton.SetMode(m_edmMode);
}

void CSimpleInstrumentScreen::ReadEdmMode() {
  // Without an answer the last known mode stays, and the button is still brought up to date with
  // it.
  if (const std::optional<CEdmMode> mode = iGetEdmMode(iGetInstrument())) m_edmMode = *mode;
  m_edmButton.RefreshModes();
  m_edmButton.SetMode(m_edmMode);
}

void CSimpleInstrumentScreen::FollowTargetType(TargetTypes type) {
  // Must come before the standard mode is chosen, because that choice starts from the mode just
  // read.
  ReadEdmMode();
  // What the instrument measures in stays shown when it refuses the standard mode.
  m_edmMode = TakeStandardModeForPrism(m_edmButton, m_job.Setup().GetCurrentTargetType(), m_edmMode);
  // Compared with the type last seen here, so choosing another target of the same type sends
  // nothing.
  if (Can(InstCaps::ExchangesSettings) && type != m_lastTargetType) iSendSettingsToInstrument(iGetInstrument());
  m_lastTargetType = type;
}

bool CSimpleInstrumentScreen::ForgetHeldDistanceSince(Clock::time_point lastDistance,
                                                      std::chrono::milliseconds lifetime) {
  // A distance exactly as old as the lifetime still counts: with 3000 ms, one of age 3000 is kept
  // and one of age 3001 is dropped. Only distances are unset; the angles of the held shot stay.
  if (Clock::now() - lastDistance <= lifetime) return false;
  m_held.m_reducedSlopeDistance = m_held.m_horizontalDistance = m_held.m_verticalDistance = kUnset;
  m_held.m_slopeDistance = kUnset;
  return true;
}

void CSimpleInstrumentScreen::ChangeFace() {
  // Declared before the progress window and so destroyed after it: measuring resumes only when
  // that window is gone.
  const PauseScope pause(*this);
  CActionDialog progress;
  // Only the progress window: without one, for want of a window or of a current target, the action goes on to its end
  // unwatched, and its outcome is checked as ever.
  std::ignore = progress.RunAction(InstrumentAction::TurningAgain, false);
  if (iFlipScope(iGetInstrument())) return;
  // Closed before the message box, which would otherwise have to share the screen with the
  // progress window. Only a position too near the zenith gets a text; other failures just sound.
  progress.Close();
  PlayFeedbackSound(FeedbackSound::Error);
  if (iGetLastError(iGetInstrument()) == InstError::TooCloseToZenith) MessageBoxById(kFaceChangeRefused);
}

void CSimpleInstrumentScreen::UsePrismForSearch() {
  CurrentSetup& setup = m_job.Setup();
  // A prism that the instrument refuses is current all the same: nothing sends it again before the next shot,
  // only a later choice of target.
  if (setup.GetCurrentTargetType() != TargetTypes::Prism) std::ignore = setup.SelectStoredTarget(TargetTypes::Prism);
}

void CSimpleInstrumentScreen::Search() {
  // The pause begins before the target may change, so no continuous measurement is running while
  // the prism is selected.
  const PauseScope pause(*this);
  UsePrismForSearch();
  CCorvaneApp::SearchTarget();
}

void CSimpleInstrumentScreen::SearchInMode(int mode) {
  const PauseScope pause(*this);
  UsePrismForSearch();
  const InstrumentHandle instrument = iGetInstrument();
  // Messages are pumped during the wait so that the screen stays alive. A command that arrives
  // meanwhile runs inside this pause, and its own scope ending does not restart measuring.
  if (iSearch(instrument, mode)) {
    while (iWaitingForAsyncOp(instrument)) PumpPendingMessages();
  }
  // The outcome is taken from the last error and not from the call's result, since a search that
  // started well can still fail during the wait.
  if (iGetLastError(instrument) == InstError::None) {
    PlayFeedbackSound(FeedbackSound::Success);
  } else {
    MessageBoxByIdType(kSearchFailed, MessageStyle::Error);
  }
}

void CSimpleInstrumentScreen::Track() {
  const PauseScope pause(*this);
  UsePrismForSearch();
  CCorvaneApp::StartTracking();
}

void CSimpleInstrumentScreen::Stop() {
  const PauseScope pause(*this);
  // Goes away before the pause ends, so the wait is no longer shown when measuring starts again.
  const CWaitDialog wait(kStopping);
  if (!iStop(iGetInstrument())) PlayFeedbackSound(FeedbackSound::Error);
}

void CSimpleInstrumentScreen::OpenInstrumentSettings() {
  const PauseScope pause(*this);
  // The settings are not opened when connecting fails. Either way out leaves the mode and the
  // controls as they were, and the pause ends as usual.
  if (!SmartConnectActiveInstrument() || !iShowUserSettings(iGetInstrument(), true, true)) return;
  // Read while the pause still holds, so that measuring restarts with the flags of the mode chosen
  // in the settings. LoadControls then shows the members as they now stand.
  ReadEdmMode();
  LoadControls();
  RefreshStatusIcons();
}

bool CSimpleInstrumentScreen::IsManualInstrument() const {
  return Can(InstCaps::KeyedIn);
}

// Asked of the current instrument on each call and not stored, so the answer follows a change of
// instrument while the screen is open.
bool CSimpleInstrumentScreen::Can(InstCaps capability) const {
  return iGetCaps(iGetInstrument(), capability) != 0;
}

}  // namespace corvane
