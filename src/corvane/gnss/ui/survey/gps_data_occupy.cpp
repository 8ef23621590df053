/*
 * Runs the screen on which a rover occupies points, either measuring one point and closing, or
 * logging a series on demand or automatically. OnUpdateTick drives it: ShowPosition copies the
 * polled reading into m_position, m_currentGrid and m_currentGeodetic, and StorePoint later writes
 * the point from these. OnAccept branches by occupation kind; single points end in StorePosition,
 * which closes the screen, while logging goes through StoreAndContinue, which prepares the next
 * point. m_logging tells whether logging runs now, m_loggingStarted that it has begun, and
 * m_waiting that a dialog is open until the criteria are met. SetOccupationKind has to come before
 * the dialog is initialised, because the button text and criteria depend on it.
 */
#include "corvane/gnss/ui/survey/gps_data_occupy.h"

#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/editors/ui/point_details_dialog.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/format/time_format.h"
#include "corvane/gnss/survey/far_gnss_position.h"
#include "corvane/gnss/survey/gnss_job_writes.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/map/pick_mask.h"
#include "corvane/map/ui/track_map_ctrl.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/settings/settings.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "framework/ui/data_exchange.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr DialogId kLayout{1932};
constexpr DialogId kLevelLayout{1938};
constexpr ControlId kAccept{807};
constexpr ControlId kMethodLabel{2878};
constexpr ControlId kStatusLine{823};
constexpr ControlId kValueLine{821};
constexpr ControlId kMap{536};
constexpr ControlId kLevelBubble{1110};
constexpr ControlId kStatusButton{1114};
constexpr ControlId kViewToggle{811};
constexpr TextId kNormalMap{2131};
constexpr TextId kEnlargedMap{6831};
enum class MapView { Normal = 0, Enlarged = 1 };
constexpr ControlId kBubbleLabel{1199};
constexpr unsigned kCloseModeHelp = 33371;

constexpr TextId kAcceptText{4798};
constexpr TextId kStartLogging{4280};
constexpr TextId kStakeAccept{4797};
constexpr TextId kAutomaticMethod{4283};
constexpr TextId kPauseLogging{7035};
constexpr TextId kResumeLogging{7037};
constexpr TextId kNoPosition{1821};
constexpr TextId kLoggingByTime{2894};
constexpr TextId kLoggingByDistance{3388};
constexpr TextId kAtRest{4281};
constexpr TextId kLoggingByElevation{5591};
constexpr TextId kLoggingOnDemand{4282};
constexpr TextId kPressToStart{4122};
constexpr TextId kNotLevel{7720};
constexpr TextId kLoggingWhileLevel{7719};
constexpr TextId kWaitingTitle{3190};
constexpr TextId kWaitingText{3406};
constexpr TextId kWaitingStatus{1144};
constexpr TextId kPositionsReceived{2887};

constexpr auto kNoValue = "- - -";
constexpr auto kHorizontalLabel = "H";
constexpr auto kVerticalLabel = "V";
/// Standing within this counts as standing still.
constexpr double kRestRadius = 0.1;
constexpr auto kShownAtRest = 1500ms;
constexpr auto kBlinkEvery = 5000ms;
constexpr auto kReminderEvery = 3000ms;
constexpr int kWaitingRange = 100;

// Asks the active receiver afresh at each call. The constructor picks the layout by it, so code
// that touches the bubble's controls tests for the control itself instead.
bool HasTiltSensor() {
  return rtkGetCaps(ActiveReceiver(), rtkReceiverCaps::BubbleLevel) != 0;
}

// Other counts as no position too, so such a reading is neither converted to grid nor made
// available for storing.
bool IsNoPosition(SolutionType type) {
  return type == SolutionType::Other || type == SolutionType::NoPosition;
}

/// The criteria that each kind is judged by.
GnssCriteriaMode CriteriaModeOf(OccupationKind kind) {
  // The logging kinds fall to the default. A new measuring kind has to be listed here, or it is
  // judged by TopoDefault.
  switch (kind) {
    case OccupationKind::MeasureAndStore:
    case OccupationKind::MeasureForCaller:
    case OccupationKind::MeasureAndStoreQuickCode:
    case OccupationKind::MeasureForProgram:
      return GnssCriteriaMode::Data;
    case OccupationKind::MeasureForStaking:
      return GnssCriteriaMode::Stakeout;
    default:
      return GnssCriteriaMode::TopoDefault;
  }
}

TextId AcceptTextOf(OccupationKind kind) {
  if (kind == OccupationKind::MeasureForStaking) return kStakeAccept;
  return IsAutomaticLogging(kind) ? kStartLogging : kAcceptText;
}

bool IsForCaller(OccupationKind kind) {
  return kind == OccupationKind::MeasureForCaller || kind == OccupationKind::MeasureForStaking ||
         kind == OccupationKind::MeasureForProgram;
}

// These kinds take one point per screen: accepting it leads to StorePosition, which closes the
// dialog. For the caller's kinds no point is written here.
bool IsSinglePoint(OccupationKind kind) {
  return IsForCaller(kind) || kind == OccupationKind::MeasureAndStore ||
         kind == OccupationKind::MeasureAndStoreQuickCode;
}

// Wider than IsAutomaticLogging: it adds the two on-demand kinds, which store a series but wait
// for a press for each point.
bool IsLogging(OccupationKind kind) {
  return IsAutomaticLogging(kind) || kind == OccupationKind::LogOnDemand ||
         kind == OccupationKind::LogOnDemandKeepingCodes;
}

/// What the surveying settings ask of a stored point.
const SurveyingSettings& Surveying() {
  return GetSettings().m_surveying;
}

/// The process-wide remaining time of the timed kinds, and the blink of the level warning.
struct TimedLogging {
  // Refreshed only while logging runs, so a paused countdown stays at the value it had.
  double secondsLeft = 0;
  Clock::time_point lastBlink{};
  bool blinkOn = false;
};

// One instance serves the whole process, so the countdown and blink phase carry over from one
// screen to the next.
TimedLogging& Timed() {
  static TimedLogging timed;
  return timed;
}

QString FormatRemaining(double seconds) {
  // A store falls due between two ticks, so the remainder can drop below zero: with a target of 10
  // s and 10.4 s elapsed, -0.4 is shown as 0.
  return FormatMinutesSeconds(std::max(0.0, seconds));
}

QString FormatRemainingDistance(double metres) {
  return FormatDistance(metres, {.withUnit = true});
}

/// How long the point has been occupied, and the epochs that count towards its duration.
QString OccupationText(const CGpsCriteriaMonitor& monitor) {
  const QString time = FormatMinutesSeconds(monitor.GetElapsedSeconds());
  const QString epochs = monitor.GetEpochsText();
  // Without an epochs text the time stands alone, with no trailing gap.
  return epochs.isEmpty() ? time : time + "   " + epochs;
}

}  // namespace

// Tells the kinds that store by themselves when a time, distance, height or rest condition is met.
// The on-demand kinds give false, although they log a series as well.
bool IsAutomaticLogging(OccupationKind kind) {
  switch (kind) {
    case OccupationKind::LogByTime:
    case OccupationKind::LogByHorizontalDistance:
    case OccupationKind::LogBySlopeDistance:
    case OccupationKind::StopAndGo:
    case OccupationKind::LogByElevation:
    case OccupationKind::LogByTimeWhileLevel:
      return true;
    default:
      return false;
  }
}

// The description control may be null. Its pointer is kept and read at each store until
// KeepAttributesOfFirstPoint lets go of it, so the control has to live at least that long.
// m_codesFromRow records the row's mode now, because that pointer may be gone when the mode is
// needed again.
CGpsDataOccupy::CGpsDataOccupy(const JobHandle& job, bool requireLevel, const QString& pointName,
                               const QString& description, bool closeButton, CCompoundSmartDescCtrl* descriptionControl,
                               Window* parent)
    : CGpsMeasurementBaseClass(job, requireLevel, pointName, descriptionControl,
                               HasTiltSensor() ? kLevelLayout : kLayout, parent),
      m_pointName(pointName),
      m_description(description),
      m_map(std::make_unique<CTrackGpsActiveMapCtrl>(this)),
      m_descriptionControl(descriptionControl),
      m_codesFromRow(descriptionControl && descriptionControl->IsFeatureCodeMode()) {
  m_newPoint.m_name = pointName;
  // The criteria chosen here hold until SetOccupationKind replaces them with those of the kind.
  if (closeButton) {
    ShowCloseButton();
    m_monitor.SetCriteriaMode(GnssCriteriaMode::TopoDefault);
    SetHelpId(kCloseModeHelp);
  } else {
    ShowCancelButton();
    m_monitor.SetCriteriaMode(GnssCriteriaMode::Data);
  }
  OnClick(kAccept, [this] { OnAccept(); });
  OnClick(kStatusButton, [this] { OnGpsStatus(); });
  m_viewToggle.AddItem(LoadResourceString(kNormalMap), static_cast<int>(MapView::Normal));
  m_viewToggle.AddItem(LoadResourceString(kEnlargedMap), static_cast<int>(MapView::Enlarged));
  m_viewToggle.SetSelectedId(static_cast<int>(MapView::Enlarged));
  OnMessage(kMsgOptionChanged, [this](Param, Param control) {
    // Messages of other controls are answered with false, which leaves them unhandled here.
    if (control.As<ControlId>() != kViewToggle) return false;
    OnViewToggle();
    return true;
  });
  m_map->SetPickMask(map_pick::kNotifyOnly | map_pick::kPoints);
  // The map of every GNSS point has the job map's menu, its snapping tool and the view the surveyor left it at.
  m_map->SetContextMenu(true);
  m_map->SetOfferSnapping(true);
  m_map->SetRememberView(true);
  OnMessage(CMapCtrl::kMsgMapNotify, [this](Param notify, Param) {
    const auto* picked = notify.As<const CMapCtrl::MapNotify*>();
    // Only a picked point opens the details; a null notification or another pick code is left
    // unhandled.
    if (!picked || picked->code != CMapCtrl::PickCode::Point) return false;
    OnMapPointTapped(static_cast<CPointRecord*>(picked->record));
    return true;
  });
}

// Updates rest while the modal details are open, so no tick stores or moves anything behind them,
// and start again once they close.
void CGpsDataOccupy::OnMapPointTapped(CPointRecord* point) {
  StopUpdates();
  CPointDetails(m_job, point, this).DoModal();
  StartUpdates();
}

CGpsDataOccupy::~CGpsDataOccupy() {
  // Clears the shared flag only if this screen still holds it. After OnDestroy m_logging is
  // already false, so logging that another screen has begun since is not switched off.
  if (m_logging) GetGnssOccupationState().logging = false;
}

void CGpsDataOccupy::OnDestroy() {
  // The exchange makes the release happen once, whether the window or the object goes first.
  if (std::exchange(m_logging, false)) GetGnssOccupationState().logging = false;
  CGpsMeasurementBaseClass::OnDestroy();
}

// Call before OnInitDialog, which reads the kind for the accept text and the method label.
// Afterwards the criteria would change but those texts would not.
void CGpsDataOccupy::SetOccupationKind(OccupationKind kind) {
  m_occupationKind = kind;
  m_monitor.SetCriteriaMode(CriteriaModeOf(kind));
}

void CGpsDataOccupy::SetFiveHz(bool on) {
  // m_fiveHz is remembered as well as the interval, because OnCancel uses it to decide whether the
  // receiver's rate has to be set back.
  m_fiveHz = on;
  m_updateInterval = on ? kTick : kUpdateInterval;
}

bool CGpsDataOccupy::IsMeasuring() const {
  // Leaves out the on-demand kinds, so the answer is the same as IsAutomaticLogging gives. It
  // depends on the kind alone and stays true while logging is paused.
  return IsLogging(m_occupationKind) && m_occupationKind != OccupationKind::LogOnDemand &&
         m_occupationKind != OccupationKind::LogOnDemandKeepingCodes;
}

void CGpsDataOccupy::DoDataExchange(CDataExchange& dx) {
  CGpsMeasurementBaseClass::DoDataExchange(dx);
  DDX_Text(dx, kValueLine, m_valueText);
  DDX_Text(dx, kStatusLine, m_statusText);
  DDX_Control(dx, kMap, *m_map);
  DDX_Control(dx, kStatusButton, m_statusButton);
  // Two layouts share this exchange, so controls that a layout may lack are looked up before they
  // are bound.
  if (GetDlgItem(kViewToggle) != nullptr) DDX_SimpleScrollButton(dx, kViewToggle, m_viewToggle);
  if ((GetDlgItem(kLevelBubble) != nullptr)) {
    DDX_Text(dx, kBubbleLabel, m_bubbleText);
    DDX_Control(dx, kLevelBubble, m_levelBubble);
  }
}

void CGpsDataOccupy::OnInitDialog() {
  CGpsMeasurementBaseClass::OnInitDialog();
  SetDlgItemText(kAccept, AcceptTextOf(m_occupationKind));
  // The method label is of use to the automatic kinds alone; for the others it is hidden.
  ShowDlgItem(kMethodLabel, IsAutomaticLogging(m_occupationKind));
  if (IsAutomaticLogging(m_occupationKind)) SetDlgItemText(kMethodLabel, kAutomaticMethod);
  if ((GetDlgItem(kLevelBubble) != nullptr)) {
    // Logging while level counts its interval from the last reading that was not level.
    AttachLevelBubble(&m_levelBubble, {.outOfLevel = &m_outOfLevel,
                                       .outOfLevelAt = RequiresLevel() ? &m_intervalStart : nullptr,
                                       .text = &m_bubbleText,
                                       .label = GetDlgItem(kBubbleLabel)});
  }
  LayoutForReceiver();
  UpdateAcceptButton();
  LoadControls();
  // Started after the texts and controls are in place, since a tick writes to them.
  StartUpdates();
  std::ignore = m_map->StartTracking();  // the screen hands it each position: it has nothing of its own to start
}

void CGpsDataOccupy::OnCancel() {
  StopUpdates();
  bool supported = false;
  // The receiver is asked about 5 Hz only if this screen used it, and the mode is switched off
  // only if that question succeeded with support.
  if (m_fiveHz && rtkSupports5HzMode(ActiveReceiver(), supported) == rtkReceiverError::Ok && supported)
    std::ignore = rtkFiveHzMode(ActiveReceiver(), false);  // the receiver's rate only
  // CheckRtkResult tells the surveyor of a failure; nothing here waits on it.
  std::ignore = CheckRtkResult(StopDataCollection(m_rawOutput, m_position));
  CloseWithResult(DialogResult::Cancel);
}

void CGpsDataOccupy::CloseWithResult(DialogResult result) {
  // The waiting dialog is a window of its own, so it is closed here on whichever path ends the
  // screen.
  if (m_waitingDialog) {
    m_waitingDialog->Close();
    m_waitingDialog.reset();
  }
  CGpsMeasurementBaseClass::CloseWithResult(result);
}

double CGpsDataOccupy::SecondsSince(Clock::time_point start) const {
  // Gives fractional seconds, so that targets can be compared without rounding: 1500 ms is 1.5.
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void CGpsDataOccupy::OnUpdateTick() {
  const GnssMeasuringLink::Tick tick(m_link);
  bool polled = false;
  // With a tilt sensor the bubble and position are read on each tick, ahead of the interval test,
  // to keep the bubble lively. The polled flag then spares a second read in the same tick. A
  // failed poll ends the tick.
  if (HasTiltSensor()) {
    UpdateLevelBubble();
    if (!PollPosition()) return;
    polled = true;
  }
  if (!tick.IsDue(m_updateInterval)) return;
  ShowReceiverStatus();
  if (rtkNeedToShowRTKRangeWarning(ActiveReceiver())) rtkShowRTKRangeWarning(ActiveReceiver());
  // With updates stopped the map is told that there is no position, and the tick goes no further
  // to tracking or automatic storing.
  if (!m_link.m_updating) {
    ShowNoPositionOnMap();
    return;
  }
  if (!polled && !PollPosition()) return;
  TrackOnMap();
  // Paused logging ends the tick here: positions are still shown and tracked, but nothing is
  // stored by itself.
  if (!IsAutomaticLogging(m_occupationKind) || !m_logging) return;
  // While the waiting dialog is open it decides about the store, so the interval or distance is
  // not tested.
  if (m_waiting) {
    PollWaitingDialog();
    return;
  }
  TestAutomaticStore();
}

void CGpsDataOccupy::StopUpdates() {
  // IsUpdating is asked before and after the base call, so the map is cleared only when this call
  // really ended the updates, not when they were stopped already or still go on.
  const bool wasUpdating = IsUpdating();
  CGpsMeasurementBaseClass::StopUpdates();
  if (wasUpdating && !IsUpdating()) ShowNoPositionOnMap();
}

// Nothing is heard of the rover, and the map says so rather than show it live where it was.
void CGpsDataOccupy::ShowNoPositionOnMap() {
  CRtkPositionOutputData none;
  // The failed result is what marks this reading as none; the other members stay as constructed.
  none.m_error = rtkReceiverError::Failed;
  m_map->SetReceiverPosition(none);
}

void CGpsDataOccupy::TrackOnMap() {
  m_map->SetReceiverPosition(m_polledPosition);
}

// Decides whether the kind's condition is met, without looking at the quality of the position,
// which CheckCriteriaOrWait judges afterwards. It is not a pure test: for StopAndGo it also moves
// the rest location and the timer, so it should run once per tick.
bool CGpsDataOccupy::IsStoreDue() {
  const CLocation& here = m_currentGrid;
  switch (m_occupationKind) {
    case OccupationKind::LogByTime:
    case OccupationKind::LogByTimeWhileLevel:
      // Reaching the target is enough here: with a target of 5, 5.0 s is due. The distance kinds
      // have to pass theirs.
      return m_target <= SecondsSince(m_intervalStart);
    case OccupationKind::LogByHorizontalDistance: {
      // A place that is not known has no distance, which never reaches the target.
      const double distance = here.HorizontalDistanceTo(m_lastStoredLocation);
      return IsSet(distance) && distance > m_target;
    }
    case OccupationKind::LogBySlopeDistance: {
      const double distance = here.SlopeDistanceTo(m_lastStoredLocation);
      return IsSet(distance) && distance > m_target;
    }
    case OccupationKind::LogByElevation: {
      // Unknown, the difference is the unset value, whose size passes any target.
      const double rise = here.HeightDifferenceTo(m_lastStoredLocation);
      return std::abs(IsSet(rise) ? rise : kUnset) > m_target;
    }
    case OccupationKind::StopAndGo: {
      const double moved = here.HorizontalDistanceTo(m_restLocation);
      // Distance is taken from where the rest began, not from the previous reading, so slow creep
      // adds up. With a known rest location a drift of 0.04 leaves the timer running, while 0.1 or
      // more makes the current place the new rest location and the wait starts over.
      if (IsSet(moved) && moved >= kRestRadius) {
        m_restLocation = here;
        m_stationary = false;
        m_stationarySince = {};
        return false;
      }
      // The first reading at rest starts the timer; later ones leave it alone, or the target would
      // not be reached.
      if (!m_stationary) {
        m_stationarySince = Clock::now();
        m_stationary = true;
      }
      return SecondsSince(m_stationarySince) > m_target;
    }
    default:
      return false;
  }
}

void CGpsDataOccupy::TestAutomaticStore() {
  // The order matters: the criteria are checked only once a store is due, because failing them
  // sounds a warning and opens the waiting dialog.
  if (!IsStoreDue() || !CheckCriteriaOrWait()) return;
  CopyAttributesToBuilder();
  // Ends the rest that has just earned a point. Otherwise the next tick would find the timer still
  // past its target and store again; now a rover that stays put earns another point only after a
  // further full wait.
  if (m_occupationKind == OccupationKind::StopAndGo) {
    m_stationary = false;
    m_stationarySince = {};
  }
  // A failed store halts the ticks, so the same failure is not met again on the next one.
  if (!StoreAndContinue()) StopUpdates();
}

// Takes over m_polledPosition and refreshes the texts. A missing position is an ordinary state and
// gives true; false means that the position could not be converted to grid and the screen has been
// closed, so the caller must not go on.
bool CGpsDataOccupy::ShowPosition() {
  if (IsNoPosition(m_polledPosition.m_solutionType)) {
    m_restLocation.SetNull();
    // While waiting, the dialog tells the state, so the position is emptied but the screen's texts
    // are left as OpenWaitingDialog set them.
    if (m_waiting) {
      m_position.InitData();
      return true;
    }
    m_statusText = LoadResourceString(kNoPosition);
    m_valueText = kNoValue;
    UpdateAcceptButton();
    // Passing false keeps the value text, so the dashes set just above remain.
    ClearPosition(false);
    return true;
  }
  const std::optional<CLocation> grid = ComputeGridOfPosition(m_job.Setup(), m_polledPosition);
  if (!grid) {
    ClearPosition(true);
    CloseWithResult(DialogResult::Cancel);
    return false;
  }
  // The three are set together, after the conversion succeeded, so that a store does not mix the
  // grid of one reading with the geodetic position of another.
  m_position = m_polledPosition;
  m_currentGrid = *grid;
  m_currentGeodetic = GeodeticOf(m_polledPosition);
  if (m_waiting) return true;
  if (m_loggingStarted) {
    UpdateLoggingTexts();
  } else if (IsSinglePoint(m_occupationKind)) {
    const CGpsCriteriaMonitor::StatusTexts texts = m_monitor.GetStatusTexts(true, {.withUnit = true});
    m_statusText = Format("%s  %s %s  %s %s", texts.solution, kHorizontalLabel, texts.hrms, kVerticalLabel, texts.vrms);
    m_valueText = OccupationText(m_monitor);
  } else {
    m_statusText = LoadResourceString(kPressToStart);
    m_valueText.clear();
  }
  UpdateAcceptButton();
  ShowMembers();
  return true;
}

void CGpsDataOccupy::UpdateLoggingTexts() {
  const QString paused = LoadResourceString(kNoPosition);
  // Gives the text for running logging, or the paused text when m_logging is off.
  const auto byState = [&](TextId logging) { return m_logging ? LoadResourceString(logging) : paused; };
  TimedLogging& timed = Timed();
  switch (m_occupationKind) {
    case OccupationKind::LogByTime:
    case OccupationKind::LogByTimeWhileLevel: {
      const bool whileLevel = m_occupationKind == OccupationKind::LogByTimeWhileLevel;
      if (!whileLevel) m_statusText = byState(kLoggingByTime);
      // With a target of 10 and 4 s since the interval began, 6 s are left. The value is not
      // touched while paused, which freezes the countdown.
      if (m_logging) timed.secondsLeft = m_target - SecondsSince(m_intervalStart);
      if (m_outOfLevel) {
        // The text changes when the blink flips, at most once per kBlinkEvery, and stands
        // unchanged on the ticks between.
        if (Clock::now() - timed.lastBlink >= kBlinkEvery) {
          timed.lastBlink = Clock::now();
          timed.blinkOn = !timed.blinkOn;
          if (!m_logging) {
            m_statusText = paused;
          } else if (whileLevel) {
            m_statusText = timed.blinkOn ? LoadResourceString(kNotLevel) : QString();
          }
        }
        // Out of level the interval keeps starting over for the level kind, so the whole target is
        // still to go and is shown as such.
        m_valueText = FormatRemaining(whileLevel ? m_target : timed.secondsLeft);
      } else {
        m_valueText = FormatRemaining(timed.secondsLeft);
        if (whileLevel) m_statusText = byState(kLoggingWhileLevel);
      }
      break;
    }
    case OccupationKind::LogByHorizontalDistance:
      m_statusText = byState(kLoggingByDistance);
      // With a target of 20 and 12.5 covered since the last stored point, 7.5 is shown.
      m_valueText = FormatRemainingDistance(m_target - m_currentGrid.HorizontalDistanceTo(m_lastStoredLocation));
      break;
    case OccupationKind::LogBySlopeDistance:
      m_statusText = byState(kLoggingByDistance);
      m_valueText = FormatRemainingDistance(m_target - m_currentGrid.SlopeDistanceTo(m_lastStoredLocation));
      break;
    case OccupationKind::StopAndGo:
      // A halt shorter than kShownAtRest shows no countdown. After it, a target of 5 with 2 s at
      // rest shows 3 s left.
      if (m_stationary && Clock::now() - m_stationarySince > kShownAtRest) {
        m_statusText = byState(kAtRest);
        m_valueText = FormatRemaining(m_target - SecondsSince(m_stationarySince));
      } else {
        m_statusText = m_logging ? QString() : paused;
        m_valueText.clear();
      }
      break;
    case OccupationKind::LogByElevation: {
      m_statusText = byState(kLoggingByElevation);
      const double rise = m_currentGrid.HeightDifferenceTo(m_lastStoredLocation);
      const double left = rise > 0 ? rise - m_target : (rise < 0 ? m_target - std::abs(rise) : 0);
      m_valueText = FormatRemainingDistance(left);
      break;
    }
    default:
      m_statusText = LoadResourceString(kLoggingOnDemand);
      break;
  }
}

void CGpsDataOccupy::UpdateAcceptButton() {
  if (!(GetDlgItem(kAccept) != nullptr)) return;
  if (IsAutomaticLogging(m_occupationKind)) {
    // Automatic kinds need no more than a position to start, pause or resume. Poor quality does
    // not block the button, as CheckCriteriaOrWait opens the waiting dialog for it.
    EnableDlgItem(kAccept, !IsNoPosition(m_position.m_solutionType));
    return;
  }
  const CGpsCriteriaMonitor::AcceptButtonState state = m_monitor.GetAcceptButtonState();
  EnableDlgItem(kAccept, state.enabled);
  if (m_occupationKind == OccupationKind::MeasureForStaking) SetDlgItemText(kAccept, state.text);
}

void CGpsDataOccupy::ShowMembers() {
  // May be called when there is no window, and then has no controls to load.
  if (!IsWindow()) return;
  LoadControls();
  update();
}

void CGpsDataOccupy::ShowReceiverBusy() {
  m_statusText = LoadResourceString(kNoPosition);
  m_valueText = kNoValue;
  UpdateAcceptButton();
  ClearPosition(false);
}

void CGpsDataOccupy::ShowPositionFailure() {
  ShowReceiverBusy();
}

void CGpsDataOccupy::LayoutForReceiver() {
  // With a tilt sensor the status button stays visible in both views; without one it gives way to
  // the enlarged map.
  if (HasTiltSensor()) return;
  ShowDlgItem(kStatusButton, !m_mapEnlarged);
}

// The toggle tells its choice as it is first shown too, so the view follows the item shown.
void CGpsDataOccupy::OnViewToggle() {
  m_mapEnlarged = m_viewToggle.GetCurrentItemId() != static_cast<int>(MapView::Normal);
  LayoutForReceiver();
  // The status was not read while its button was hidden, so it is fetched at once instead of
  // leaving an old one until the next due tick.
  if (!m_mapEnlarged) ShowReceiverStatus();
  m_map->RedrawAll();
}

void CGpsDataOccupy::ShowReceiverStatus() {
  // A hidden status button is not worth a read of the receiver.
  if (m_mapEnlarged && !HasTiltSensor()) return;
  CRtkStatusOutputData status;
  if (rtkReturnReceiverStatus(ActiveReceiver(), status) == rtkReceiverError::Ok) {
    m_statusButton.Update(status, m_monitor.GetCriteriaMode());
  } else {
    m_statusButton.ShowWaiting(1);
  }
}

void CGpsDataOccupy::ClearPosition(bool clearAll) {
  m_statusButton.ShowWaiting(1);
  if ((GetDlgItem(kValueLine) != nullptr)) FocusDlgItem(kValueLine);
  // Emptying these keeps the last reading from being taken for a current one until ShowPosition
  // fills them again.
  m_position.InitData();
  m_currentGeodetic.SetNull();
  if (clearAll) m_valueText.clear();
  ShowMembers();
}

void CGpsDataOccupy::OnAccept() {
  if (IsSinglePoint(m_occupationKind)) return AcceptSinglePoint();
  if (IsAutomaticLogging(m_occupationKind)) return AcceptAutomaticLogging();
  AcceptOnDemand();
}

void CGpsDataOccupy::AcceptSinglePoint() {
  // Updates stop before the surveyor is asked, so the position accepted is the one that was shown.
  // After a refusal they start again; after an acceptance StorePosition closes the screen and they
  // stay stopped.
  StopUpdates();
  const bool allowAutonomous = m_occupationKind == OccupationKind::MeasureAndStore ||
                               m_occupationKind == OccupationKind::MeasureAndStoreQuickCode;
  if (m_monitor.ConfirmAcceptance(false, allowAutonomous, true)) {
    std::ignore = StorePosition();  // it tells what it could not store
  } else {
    StartUpdates();
  }
}

void CGpsDataOccupy::AcceptAutomaticLogging() {
  StopUpdates();
  GnssOccupationState& state = GetGnssOccupationState();
  // One button serves for start, pause and resume. While logging runs, a press pauses it and
  // stores nothing.
  if (m_logging) {
    m_logging = false;
    state.logging = false;
    SetDlgItemText(kAccept, kResumeLogging);
    StartUpdates();
    PlayFeedbackSound(FeedbackSound::Success);
    return;
  }
  // Logging while level resumes without storing at the press. The other automatic kinds fall
  // through, so resuming stores a point at once if the criteria hold, and StartLogging sets the
  // flags again.
  if (m_occupationKind == OccupationKind::LogByTimeWhileLevel && m_loggingStarted) {
    m_logging = true;
    state.logging = true;
    SetDlgItemText(kAccept, kPauseLogging);
    StartUpdates();
    PlayFeedbackSound(FeedbackSound::Success);
    return;
  }
  if (CheckCriteriaOrWait() && StoreAndContinue()) KeepAttributesOfFirstPoint();
  // Needed even if the criteria failed, since it is the ticks that poll the waiting dialog just
  // opened.
  StartUpdates();
}

void CGpsDataOccupy::AcceptOnDemand() {
  StopUpdates();
  if (m_monitor.ConfirmAcceptance(false, false, true)) {
    // Noted before the store, because StoreAndContinue sets m_logging. False marks the first
    // point, whose attributes are kept; for later points the kept ones are copied into m_newPoint
    // beforehand.
    const bool wasLogging = m_logging;
    if (m_occupationKind == OccupationKind::LogOnDemandKeepingCodes && wasLogging) CopyAttributesToBuilder();
    const bool stored = StoreAndContinue();
    if (stored && m_occupationKind == OccupationKind::LogOnDemandKeepingCodes && !wasLogging)
      KeepAttributesOfFirstPoint();
  }
  StartUpdates();
}

void CGpsDataOccupy::CopyAttributesToBuilder() {
  CopyKdlAttributeNames(m_newPoint.m_attributes, m_attributes);
}

void CGpsDataOccupy::KeepAttributesOfFirstPoint() {
  CopyKdlAttributeNames(m_attributes, m_newPoint.m_attributes);
  // From here on DescriptionForStore uses m_description, and the row is no longer asked for codes
  // or linework.
  m_descriptionControl = nullptr;
}

// Ends the occupation of a single point. Each path closes the dialog and returns false, so the
// caller must not restart updates or go on with another point.
bool CGpsDataOccupy::StorePosition() {
  m_rawOutput.m_measureMode = GetDefaultGnssMeasureMode();
  if (ReceiverHasCapability23()) m_rawOutput.m_fileName = m_job.Document().GetJobFilePath();
  if (!CheckRtkResult(StopDataCollection(m_rawOutput, m_position))) {
    CloseWithResult(DialogResult::Cancel);
    return false;
  }
  // The caller's kinds finish with Ok once data collection has stopped, without running
  // StorePoint.
  if (IsForCaller(m_occupationKind)) {
    if (m_occupationKind == OccupationKind::MeasureForStaking) PlayFeedbackSound(FeedbackSound::Success);
    CloseWithResult(DialogResult::Ok);
    return false;
  }
  if (!StorePoint()) {
    CloseWithResult(DialogResult::Cancel);
    return false;
  }
  NextPointNames& names = m_job.Document().NextNames();
  names.lastGnssPoint = m_pointName;
  m_pointName = m_job.Document().GetNextPointName(m_pointName);
  // Quick codes leave the remembered description and feature code as they were.
  if (m_occupationKind != OccupationKind::MeasureAndStoreQuickCode) RememberStoredText();
  CloseWithResult(DialogResult::Ok);
  return false;
}

// The description control must not be null; PromptsForStore tests it before calling.
bool CGpsDataOccupy::TakeCodesOfRow() {
  // Called on a line of its own so that the linework is applied whatever the later test gives. The
  // attributes are asked for if a line is drawn or the job wants them.
  const bool drawsLines = m_descriptionControl->ApplyCodeToLinework();
  // The point takes the row's codes as they were typed there, so that a description given at its prompt stays its
  // description and becomes no code.
  TakeRowCodes(m_newPoint, *m_descriptionControl);
  return drawsLines || m_job.Document().ShouldPromptForAttributes();
}

QString CGpsDataOccupy::DescriptionForStore() const {
  if (!m_descriptionControl) return m_description;
  ScrollItemType mode{};
  return m_descriptionControl->GetDescriptionText(mode);
}

// Besides choosing the prompts this changes state: it clears details left in m_newPoint, may apply
// linework from the row, and uses up first-point flags. Call it once per store.
PointPrompts CGpsDataOccupy::PromptsForStore() {
  const SurveyingSettings& settings = Surveying();
  PointPrompts prompts;
  FirstPointPrompts& first = m_firstPointPrompts;
  switch (m_occupationKind) {
    case OccupationKind::MeasureAndStore:
      prompts.description = settings.promptDesc;
      m_newPoint.m_attributes.clear();
      prompts.attributes = m_descriptionControl ? TakeCodesOfRow() : settings.promptAttr;
      m_newPoint.m_pictures.Clear();
      prompts.picture = settings.promptStillPicture;
      prompts.layer = settings.promptLayer;
      break;
    case OccupationKind::LogOnDemand:
      prompts.description = prompts.attributes = true;
      m_newPoint.m_pictures.Clear();
      prompts.picture = settings.promptStillPicture;
      prompts.layer = settings.promptLayer;
      break;
    case OccupationKind::MeasureAndStoreQuickCode:
      break;
    default:
      // The logging kinds ask for each detail with the first point alone.
      if (std::exchange(first.description, false)) {
        const bool codes = m_descriptionControl && m_descriptionControl->IsFeatureCodeMode();
        // The setting decides alone when the row holds codes. Otherwise an empty description also
        // brings up the prompt, even with the setting off.
        prompts.description = codes ? settings.promptDesc : settings.promptDesc || m_description.isEmpty();
      }
      if (first.attributes) {
        if (m_descriptionControl) {
          prompts.attributes =
              m_descriptionControl->ApplyCodeToLinework() || m_job.Document().ShouldPromptForAttributes();
          // The flag is used up when the row has been consulted, even if no prompt came of it.
          // With neither a row nor the setting it stays set, so switching the setting on later
          // still prompts.
          first.attributes = false;
        } else if (settings.promptAttr) {
          prompts.attributes = true;
          first.attributes = false;
        }
      }
      if (first.picture && settings.promptStillPicture) prompts.picture = !std::exchange(first.picture, false);
      if (first.layer && settings.promptLayer) prompts.layer = !std::exchange(first.layer, false);
      break;
  }
  return prompts;
}

bool CGpsDataOccupy::StorePoint() {
  if (IsLogging(m_occupationKind)) m_pointName = m_job.Document().GetNextPointName(m_pointName);
  m_newPoint.m_name = m_pointName;
  m_newPoint.m_description = DescriptionForStore();
  m_newPoint.m_location = m_currentGrid;
  m_newPoint.m_geodeticPosition = m_currentGeodetic;
  m_newPoint.m_prompts = PromptsForStore();
  m_newPoint.m_existingPointAction = static_cast<ExistingPointAction>(m_measurementKind);
  m_newPoint.m_kind =
      m_position.m_solutionType == SolutionType::Autonomous ? GnssPointKind::Autonomous : GnssPointKind::Data;
  // Sounds before the store opens its prompts. The location is already in m_newPoint by then.
  if (m_newPoint.m_prompts.NeedsPrompt()) PlayFeedbackSound(FeedbackSound::Success);
  if (!StoreGnssPoint(m_job.Document(), m_newPoint, m_position, m_descriptionControl)) return false;
  TellIfFarFromSite(m_job.Document(), m_newPoint.m_name);
  m_storedPoint = m_job.Document().GetPointDatabase().FindPointByName(m_newPoint.m_name);
  // Read back from m_newPoint after the store, so the name and description it holds then are the
  // ones carried on.
  m_description = m_newPoint.m_description;
  m_pointName = m_newPoint.m_name;
  // Comes after the store, because the first point still needs its linework command when it is
  // written.
  if (IsLogging(m_occupationKind)) ContinueLoggedLine();
  ResetCounts();
  return true;
}

void CGpsDataOccupy::ContinueLoggedLine() {
  // The codes of the first point are carried to the points logged after it, but the linework command typed with a
  // code, such as a start, was for that point alone: the others go on along its line.
  for (CFeatureCodeInfoItem& item : m_newPoint.m_attributes) item.lineworkCommand.clear();
}

void CGpsDataOccupy::RememberStoredText() {
  NextPointNames& names = m_job.Document().NextNames();
  // Tests the mode noted at construction and not the pointer, which is null after the first kept
  // point. A code row's text would otherwise be remembered as a plain description.
  if (!m_codesFromRow) {
    names.lastGnssDescription = m_description;
    return;
  }
  // The description a code row's point was given at its prompt is the point's alone: the row goes on with its codes,
  // without the linework command typed for that point. Points logged after the first keep its codes, which it left.
  if (m_descriptionControl) names.lastGnssFeatureCode = m_descriptionControl->TextForNextPoint(m_description);
}

bool CGpsDataOccupy::StoreAndContinue() {
  // Nothing changes on failure: logging does not start, the interval runs on and the next name is
  // not taken.
  if (!StorePoint()) return false;
  if (!m_logging) StartLogging();
  const auto now = Clock::now();
  // Rounds down to a whole second of the clock so that delays do not pile up. A store at 12.7
  // counts from 12.0, and with a target of 5 the next is due at 17.0 rather than 17.7.
  m_intervalStart = now - (now.time_since_epoch() % 1s);
  // The lookup may find no point; the distance kinds then go on measuring from the previous one.
  if (m_storedPoint) m_lastStoredLocation = m_storedPoint->GetGridLocation();
  // Has to run before m_pointName moves on to the next name. The list is optional.
  if (m_storedNames) m_storedNames->append(m_pointName);
  NextPointNames& names = m_job.Document().NextNames();
  names.lastGnssPoint = m_pointName;
  RememberStoredText();
  m_pointName = m_job.Document().GetNextPointName(m_pointName);
  ClearPosition(true);
  m_map->RedrawAll();
  return true;
}

void CGpsDataOccupy::StartLogging() {
  // A pause clears m_logging alone; m_loggingStarted stays set, so the logging texts remain and a
  // resume can be told from a first start.
  m_logging = m_loggingStarted = true;
  GetGnssOccupationState().logging = true;
  if (IsAutomaticLogging(m_occupationKind)) SetDlgItemText(kAccept, kPauseLogging);
}

// True means that a point may be stored now. If the criteria fail it warns, opens the waiting
// dialog and returns false, and the store is then left to PollWaitingDialog. Kinds that are not
// automatic get false with no dialog.
bool CGpsDataOccupy::CheckCriteriaOrWait() {
  if (!IsAutomaticLogging(m_occupationKind)) return false;
  if (m_monitor.IsAcceptable(RequiresLevel())) return true;
  PlayFeedbackSound(FeedbackSound::Warning);
  m_lastReminder = Clock::now();
  // Logging starts even though no point is stored yet, since OnUpdateTick polls the waiting dialog
  // only while m_logging is set.
  if (!m_logging) StartLogging();
  OpenWaitingDialog();
  return false;
}

void CGpsDataOccupy::ReminderBeep() {
  // The opening warning sets m_lastReminder too, so the first reminder comes more than
  // kReminderEvery after it.
  if (Clock::now() - m_lastReminder <= kReminderEvery) return;
  PlayFeedbackSound(FeedbackSound::Warning);
  m_lastReminder = Clock::now();
}

void CGpsDataOccupy::OpenWaitingDialog() {
  if (m_waitingDialog) m_waitingDialog->Close();
  m_waitingDialog = std::make_unique<CCancelDialog>();
  m_waitingDialog->Create(LoadResourceString(kWaitingTitle), LoadResourceString(kWaitingText), true, 0, kWaitingRange);
  // Set before ClearPosition, which loads the texts into the controls.
  m_statusText = LoadResourceString(kWaitingStatus);
  m_valueText.clear();
  ClearPosition(true);
  m_waiting = true;
  ResetCounts();
}

void CGpsDataOccupy::CloseWaitingDialog() {
  if (m_waitingDialog) {
    m_waitingDialog->Close();
    m_waitingDialog.reset();
  }
  // Cleared before ShowPosition, which leaves the texts alone as long as waiting is on.
  m_waiting = false;
  std::ignore = ShowPosition();
  ResetCounts();
}

void CGpsDataOccupy::PollWaitingDialog() {
  const bool closed = !m_waitingDialog || m_waitingDialog->PumpAndCheckClosed();
  // The surveyor closed the dialog, so the ticks stop and ConfirmStore asks how to go on. End
  // leaves the screen without restarting them; the other answers reach StartUpdates below.
  if (closed) {
    StopUpdates();
    CloseWaitingDialog();
    switch (m_monitor.ConfirmStore(RequiresLevel())) {
      case GnssStoreAnswer::End:
        CloseWithResult(DialogResult::Cancel);
        return;
      case GnssStoreAnswer::Store:
        std::ignore = StoreAndContinue();  // it tells what it could not store
        break;
      case GnssStoreAnswer::GoOn:
        // Opens a new waiting dialog if the criteria still fail. If they hold by now, nothing is
        // stored here and the next due tick does it.
        std::ignore = CheckCriteriaOrWait();
        break;
      case GnssStoreAnswer::StoreWithoutChecks:
        if (m_monitor.IsAcceptable(RequiresLevel()) && StoreAndContinue()) CloseWaitingDialog();
        break;
    }
    StartUpdates();
    return;
  }
  if (m_monitor.IsAcceptable(RequiresLevel())) {
    // The criteria hold now, so the dialog goes before the store, which may bring up prompts.
    // CloseWaitingDialog afterwards finds no dialog left and just ends the waiting state,
    // refreshes the texts and resets the counts.
    m_waitingDialog->Close();
    m_waitingDialog.reset();
    std::ignore = StoreAndContinue();  // it tells what it could not store
    CloseWaitingDialog();
    return;
  }
  ReminderBeep();
  QString text = LoadResourceString(kWaitingText) + u'\n' + FormatResourceStringValue(kPositionsReceived, m_readCount);
  // Rebuilt on each poll, one failed criterion to a line, so a criterion that is met meanwhile
  // drops out of the list.
  for (const QString& line : m_monitor.GetFailedCriteriaLines(RequiresLevel(), true)) text += u'\n' + line;
  m_waitingDialog->SetStatusText(text);
}

}  // namespace corvane
