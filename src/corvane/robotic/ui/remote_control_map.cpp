#include "corvane/core/plane_geometry.h"
#include "corvane/document/job_document.h"
#include "corvane/document/traverse.h"
#include "corvane/format/angle_format.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/robotic/remote_target_location.h"
#include "corvane/robotic/ui/remote_control.h"
#include "corvane/robotic/ui/remote_control_pages.h"
#include "corvane/routines/ui/traverse_drawing.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/instruments.h"
#include "platform/color.h"
#include "platform/system/clock.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2074};
constexpr ControlId kMap{474};

constexpr ColorRef kSightColour = MakeColor(255, 0, 0);
constexpr int kMeasuredSightWidth = 2;
constexpr int kSightWidth = 1;
constexpr IconId kStationIcon{151};
constexpr IconId kTargetIcon{1759};
constexpr IconId kInstrumentIcon{20924};

constexpr TextId kWaitingTitle{15031};
constexpr TextId kWaitingText{4374};
constexpr TextId kTurningTo{4375};
constexpr int kProgressRange = 100;
constexpr auto kPoll = std::chrono::milliseconds(10);
/// Keeps tracking after a turn by itself.
constexpr InstCaps kTracksAfterTurn{82};

bool Can(InstCaps capability) {
  return iGetCaps(iGetInstrument(), capability) != 0;
}

}  // namespace

CRemoteControlMap::CRemoteControlMap(CRemoteControl& dialog) : CEasyTabPage(kLayout), m_dialog(dialog) {
  m_shot.Invalidate();
  m_map.SetDisplayFlags(false, true);
  m_map.SetExpandIcon(true);
  OnClick(kMap, [this] { OnMapTapped(); });
  // The larger plan covers the dialog: the instrument stops measuring for it until it closes. Live values that a
  // search holds back wait for the next command, and the search goes on.
  OnMessage(CMiniPreviewMapCtrl::kMsgPreviewOpening, [this] {
    m_pausedUnderPlan = m_dialog.GetCycle().IsRunning();
    if (m_pausedUnderPlan) m_dialog.SuspendUpdates(false);
    return true;
  });
  OnMessage(CMiniPreviewMapCtrl::kMsgPreviewClosed, [this] {
    if (std::exchange(m_pausedUnderPlan, false)) m_dialog.ResumeUpdates(false);
    return true;
  });
}

void CRemoteControlMap::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  DDX_Control(dx, kMap, m_map);
}

bool CRemoteControlMap::PreTranslateMessage(const KeyEvent& key) {
  return m_dialog.HandleJoystickKey(key) || CEasyTabPage::PreTranslateMessage(key);
}

void CRemoteControlMap::AddLineOfSight(const CLocation& station, double direction, double length, bool measured) {
  m_target = station.PointAtDirectionDistance(direction, length);
  m_map.AddPreviewLine(std::make_unique<CLineSegment>(station, m_target), kSightColour,
                       measured ? kMeasuredSightWidth : kSightWidth, !measured);
  if (measured) m_map.AddPreviewLocation(m_target, kTargetIcon);
  // The instrument is drawn behind the station, looking along the line.
  m_map.AddPreviewLocation(station.PointAtDirectionDistance(direction + kPi, length), kInstrumentIcon);
}

void CRemoteControlMap::ShowShot(const CShotData& shot) {
  m_shot = shot;
  // The line of sight goes with the drawing: a shot without angles, as when the live values stopped coming, leaves
  // nothing that a tap could turn from.
  m_target = CLocation::InitNull();
  if (!m_map.IsWindow()) return;
  m_map.ClearPreviewAndRedraw(false);
  const CurrentSetup& setup = m_dialog.Job().Setup();
  const CPointRecord* station = setup.GetOccupiedPoint();
  if (setup.IsBacksightKnown() && station) {
    DrawTraverseOnMap(m_dialog.Job().Traverse(), setup, m_map, true);
    const CLocation mark = station->GetGridLocation();
    const double direction = GetLineOfSightDirection(setup, shot);
    if (IsSet(direction) && IsSet(shot.m_reducedSlopeDistance) && shot.m_reducedSlopeDistance > 0) {
      AddLineOfSight(mark, direction, shot.m_horizontalDistance, true);
    } else if (IsSet(direction)) {
      const CPointRecord* backsight = setup.BacksightRecordExists() ? setup.GetBacksightPoint() : nullptr;
      const double length = backsight ? mark.HorizontalDistanceTo(backsight->GetGridLocation()) : kSightWithoutDistance;
      AddLineOfSight(mark, direction, IsSet(length) && length > 0 ? length : kSightWithoutDistance, false);
    }
  } else if (IsSet(shot.m_horizontalAngle)) {
    // Without a backsight only the telescope's turn is known, drawn from an origin of its own.
    const CLocation origin(0, 0);
    m_map.AddPreviewLocation(origin, kStationIcon);
    AddLineOfSight(origin, kHalfPi - shot.m_horizontalAngle, kSightWithoutDistance, false);
  }
  m_map.ZoomToPreviewExtents(false);
}

void CRemoteControlMap::OnMapTapped() {
  const QPoint tap = m_map.GetLastTap();
  const auto [x, y] = m_map.GetView().DeviceToWorld(tap.x(), tap.y());
  TurnToTappedPoint(CLocation(x, y));
}

bool CRemoteControlMap::WaitForLineOfSight() {
  const InstrumentHandle instrument = iGetInstrument();
  // The tap is the surveyor's next command: live readings held back after a search come again, as the place of the
  // prism, which a turn forgets, is found again only from them.
  const auto takeUpReadings = [this] { m_dialog.ResumeUpdates(false); };
  if (!iWaitingForAsyncOp(instrument) && m_target.HasPosition()) {
    takeUpReadings();
    return true;
  }
  CCancelDialog progress;
  progress.Create(LoadResourceString(kWaitingTitle), LoadResourceString(kWaitingText), false, 0, kProgressRange);
  while (iWaitingForAsyncOp(instrument)) {
    if (progress.PumpAndCheckClosed()) return false;
    Clock::Sleep(kPoll);
  }
  takeUpReadings();
  const Deadline deadline(kSightWait);
  while (!m_target.HasPosition() && !deadline.HasPassed()) {
    if (progress.PumpAndCheckClosed()) return false;
    Clock::Sleep(kPoll);
  }
  progress.Close();
  return m_target.HasPosition();
}

void CRemoteControlMap::TurnToTappedPoint(const CLocation& tapped) {
  if (!WaitForLineOfSight() || !tapped.HasPosition()) return;
  const CurrentSetup& setup = m_dialog.Job().Setup();
  const CPointRecord* occupied = setup.GetOccupiedPoint();
  const CLocation station = setup.IsBacksightKnown() && occupied ? occupied->GetGridLocation() : CLocation(0, 0);
  const std::optional<CornerAngles> angles = ComputeAnglesBetweenLines(m_target, station, tapped);
  if (!angles) return;

  m_target = CLocation::InitNull();
  const double circle = mod2PI(m_shot.m_horizontalAngle + angles->clockwise);
  const QString angle = Can(InstCaps::Face2Sexagesimal) ? FormatAngleWholeSeconds(circle) : FormatAngleDefault(circle);
  const CWaitDialog wait(FormatResourceStringValue(kTurningTo, angle));
  const InstrumentHandle instrument = iGetInstrument();
  // A stop the instrument refuses leaves it moving, and the turn below, which is checked, follows it.
  std::ignore = iStop(instrument);
  const bool turned = iTurnTo(instrument, circle, m_shot.m_zenithAngle, 0);
  PlayFeedbackSound(turned ? FeedbackSound::Success : FeedbackSound::Error);
  while (iWaitingForAsyncOp(instrument)) Clock::Sleep(kPoll);
  if (turned && setup.GetCurrentTargetType() == TargetTypes::Prism && !Can(kTracksAfterTurn)) {
    std::ignore = iTrack(instrument);
  }
}

}  // namespace corvane
