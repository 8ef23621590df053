// The GNSS assist of the remote control: the lock button that turns the instrument toward the pole's receiver, the
// tool-bar button whose icon shows the assist's state and opens its menu, and the pairs of prism and receiver
// positions that the measured shots feed to the assist.
#include <QCursor>

#include "corvane/document/job_document.h"
#include "corvane/gnss/assist/gps_assist_engine.h"
#include "corvane/gnss/ui/assist/gps_assist_dialogs.h"
#include "corvane/gnss/ui/status/gps_status.h"
#include "corvane/robotic/gnss_assist_feed.h"
#include "corvane/robotic/ui/remote_control.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/instruments.h"
#include "platform/ui/controls.h"
#include "platform/ui/menu.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr ControlId kAssistLock{664};
constexpr ControlId kAssistMenuButton{57339};
constexpr ControlId kAssistStatus{33129};
constexpr ControlId kAssistSettings{33136};
constexpr ControlId kAssistReset{33139};
constexpr ControlId kAssistText{33138};
constexpr ControlId kReceiverText{33137};
constexpr ControlId kReceiverStatus{33128};
constexpr MenuId kAssistMenu{20694};

constexpr TextId kAssistOff{4646};
constexpr TextId kAssistButton{4647};
constexpr TextId kAssistUnavailable{3387};
constexpr TextId kNoBacksight{3496};
constexpr TextId kCannotTurn{5380};
constexpr TextId kResetQuestion{5492};
constexpr TextId kNoReceiverPosition{5295};
constexpr TextId kReceiverSatellites{5296};
constexpr TextId kReceiverDoesNotAnswer{1828};

// Indexed by the assist state's number, so the order of the icons must follow the values of
// AssistStatus. A new status needs its icon at the matching place.
constexpr IconId kStateIcons[] = {IconId{21473}, IconId{21471}, IconId{21472}, IconId{21474}};
/// While the state stands, the icon is drawn again no oftener than this.
constexpr auto kIconRefresh = 5000ms;

// The state is kept as a plain int because it also serves as an index into the icons. These casts
// let it be compared with the status codes.
constexpr int kNoGnssSurvey = static_cast<int>(AssistStatus::NoGnssSurvey);
constexpr int kCollecting = static_cast<int>(AssistStatus::Collecting);
constexpr int kReady = static_cast<int>(AssistStatus::Ready);

// A state outside the table takes the first icon: with four icons, 3 gives the last one, while -1
// and 4 both give the first.
IconId IconOfState(int state) {
  return state >= 0 && state < static_cast<int>(std::size(kStateIcons)) ? kStateIcons[state] : kStateIcons[0];
}

}  // namespace

bool CRemoteControl::IsGpsAssistAvailable(bool showMessage) const {
  return GpsAssistEngine::IsInstrumentSupported({}, showMessage);
}

// Connects the handlers before asking whether the assist is available, so they are in place even
// when the lock button is hidden. The tool-bar button is added only when the assist is available
// at this moment.
void CRemoteControl::SetUpGpsAssist() {
  OnClick(kAssistLock, [this] { OnGpsAssistLock(); });
  OnClick(kAssistMenuButton, [this] { OnGpsAssistMenu(); });
  OnClick(kAssistStatus, [this] { OnGpsAssistStatus(); });
  OnClick(kAssistSettings, [this] { OnGpsAssistSettings(); });
  OnClick(kAssistReset, [this] { OnGpsAssistReset(); });
  OnClick(kReceiverStatus, [this] { OnReceiverStatus(); });
  m_assistAvailable = IsGpsAssistAvailable(false);
  ShowDlgItem(kAssistLock, m_assistAvailable);
  if (!m_assistAvailable) return;
  std::ignore = AddToolBarButton(kAssistMenuButton, IconOfState(1), kAssistButton);
  m_assistText = LoadResourceString(kAssistOff);
  // Both states start equal, so the first update would see no change. The cleared time stamp below
  // makes the last drawing count as long past, and the icon is drawn all the same.
  m_assistState = m_assistShownState = 0;
  m_assistIconRefresh = {};
  UpdateGpsAssistState();
  m_assistRefreshNow = true;
}

// Brings the state, its text, the lock permission and the icon up to date, in that order. The
// handlers call it before they rely on the permission and after they change the assist.
void CRemoteControl::UpdateGpsAssistState() {
  // The request for a redraw is used up here, by one call. If the assist turns out to be
  // unavailable below, the cleared time stamp remains and the next update that gets as far as the
  // icon draws it.
  if (std::exchange(m_assistRefreshNow, false)) m_assistIconRefresh = {};
  m_assistAvailable = IsGpsAssistAvailable(false);
  if (!m_assistAvailable) {
    m_assistState = 0;
    m_assistText = LoadResourceString(kAssistUnavailable);
    m_assistLockAllowed = false;
    ShowDlgItem(kAssistLock, false);
    return;
  }
  ShowDlgItem(kAssistLock, true);
  const AssistState status = GetGpsAssist().GetAssistStatus();
  m_assistState = static_cast<int>(status.code);
  m_assistText = status.text;
  m_assistLockAllowed = status.ready;
  // Without a backsight the instrument cannot be turned toward a grid position, however ready the assist is.
  if (!m_job.Setup().IsBacksightKnown()) {
    m_assistLockAllowed = false;
    // A missing survey keeps its own state and text. Otherwise the missing backsight is the reason
    // shown, and Ready is lowered to Collecting so that the icon doesn't promise a turn.
    if (m_assistState != kNoGnssSurvey) {
      if (m_assistState == kReady) m_assistState = kCollecting;
      m_assistText = LoadResourceString(kNoBacksight);
    }
  }
  EnableDlgItem(kAssistLock, m_assistLockAllowed);
  // A changed state is drawn at once, an unchanged one only after the interval: 3 seconds after
  // the last drawing nothing happens, at 5 seconds the icon is set again.
  if (m_assistState == m_assistShownState && Clock::now() - m_assistIconRefresh < kIconRefresh) return;
  m_assistShownState = m_assistState;
  m_assistIconRefresh = Clock::now();
  ShowGpsAssistIcon(m_assistState);
}

void CRemoteControl::ShowGpsAssistIcon(int state) {
  PushButton* button = GetToolBarButton(kAssistMenuButton);
  // The button is absent when the assist was unavailable during set-up.
  if (!button) return;
  button->SetIconId(IconOfState(state));
  // Disabled and enabled again, the button paints its new icon at once.
  button->EnableWindow(false);
  button->EnableWindow(true);
}

// Offers a measured shot as a pair, except while measuring the backsight or when collecting is
// switched off. Only a shot that was not locked or was refused goes on to the count of changes.
void CRemoteControl::CollectGpsAssistPair(const CShotData& shot, bool stored) {
  if (m_backsightMode || !m_collectAssistPairs) return;
  const AssistFeedResult result = OfferPrismToGpsAssist(m_job.Setup(), shot, stored, m_backsightMode);
  if (result == AssistFeedResult::NotLocked || result == AssistFeedResult::Refused) {
    std::ignore = GetGpsAssist().CountGpsAssistChanges();
  }
}

void CRemoteControl::OnGpsAssistLock() {
  if (!IsGpsAssistAvailable(true)) return;
  const CommandScope command(*this);
  SelectPrismTarget();
  // Refreshes the permission first, so that the decision below rests on the present state and not
  // on the last update.
  UpdateGpsAssistState();
  if (!m_assistLockAllowed) {
    MessageBoxById(kCannotTurn);
    return;
  }
  {
    const CWaitCursor wait;
    TurnToGnssPosition(m_cycle.GetContinuousShot().m_zenithAngle);
    m_assistLockAllowed = !iGetAutoLockStatus(iGetInstrument());
  }
  UpdateGpsAssistState();
}

void CRemoteControl::OnGpsAssistMenu() {
  if (!IsGpsAssistAvailable(true)) return;
  Menu menu(kAssistMenu);
  // Taken from the state whose icon is on the button, so the menu agrees with what the surveyor
  // sees. A Ready lowered to Collecting for want of a backsight still counts.
  const bool solved = m_assistShownState == kCollecting || m_assistShownState == kReady;
  menu.EnableItem(kAssistReset, solved);
  menu.EnableItem(kReceiverStatus, solved);
  menu.SetItemText(kAssistText, m_assistText);
  // The two text entries only inform, so they are disabled and can't be chosen.
  menu.EnableItem(kAssistText, false);
  const ReceiverHandle receiver = rtkGetInstrument({});
  QString receiverText = LoadResourceString(kNoReceiverPosition);
  // The handle is tested before the port is asked. Without an open port or a solved state the
  // entry keeps the text for no position.
  if (receiver && rtkPortIsOpen(receiver) && solved) {
    receiverText = FormatResourceStringValue(kReceiverSatellites, GetGpsAssist().GetPosition().m_satellitesUsed);
  }
  menu.SetItemText(kReceiverText, receiverText);
  menu.EnableItem(kReceiverText, false);
  const QPoint at = QCursor::pos();
  // Centres the menu on the cursor with its lower edge there: a menu of 200 by 120 with the cursor
  // at (500, 400) opens at (400, 280). The size is asked only now because the texts set above
  // affect it.
  menu.TrackPopupMenu(at - QPoint(menu.sizeHint().width() / 2, menu.sizeHint().height()), *this);
}

void CRemoteControl::OnGpsAssistStatus() {
  CGPSAssistStatus status;
  std::ignore = status.DoModal();  // the screen keeps or drops its own work either way
}

void CRemoteControl::OnReceiverStatus() {
  const OperatingMode mode = GetSettings().m_general.operatingMode;
  // In other operating modes the command ends silently, before the availability check can show its
  // message.
  if (mode != OperatingMode::Conventional && mode != OperatingMode::ConventionalOnly) return;
  if (!IsGpsAssistAvailable(true)) return;
  const ReceiverHandle receiver = rtkGetInstrument({});
  if (!rtkPortIsOpen(receiver)) {
    MessageBoxById(kReceiverDoesNotAnswer);
    return;
  }
  CGpsStatus status(this, GnssStatusTabsOfActiveReceiver(), gnss_status_tabs::kLastShown);
  std::ignore = status.DoModal();  // the screen keeps or drops its own work either way
}

void CRemoteControl::OnGpsAssistSettings() {
  if (!IsGpsAssistAvailable(true)) return;
  // Declared before the dialog, so the command lasts until the dialog has closed and been
  // destroyed.
  const CommandScope command(*this);
  CGPSAssistSettings settings(this);
  std::ignore = settings.DoModal();  // the screen keeps or drops its own work either way
}

void CRemoteControl::OnGpsAssistReset() {
  if (!IsGpsAssistAvailable(true)) return;
  // Any answer but Yes leaves the assist as it is.
  if (MessageBoxByIdType(kResetQuestion, MessageStyle::YesNo | MessageStyle::Question) != DialogResult::Yes) return;
  std::ignore = GetGpsAssist().ResetGpsAssist();
  PlayFeedbackSound(FeedbackSound::Success);
  // Has the update below redraw the icon even if the reset leaves the state's number unchanged
  // within the refresh interval.
  m_assistRefreshNow = true;
  UpdateGpsAssistState();
}

}  // namespace corvane
