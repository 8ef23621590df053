#include "corvane/robotic/ui/remote_control_turn.h"

#include "corvane/controls/action_dialog.h"
#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/station_readings.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/instruments.h"
#include "platform/system/clock.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr DialogId kLayout{1892};
constexpr ControlId kPoint{494};
constexpr ControlId kZenith{689};
constexpr ControlId kHorizontalAngle{687};
constexpr ControlId kFlipFace{149};
constexpr ControlId kTurnToBacksight{150};
constexpr ControlId kTurnToAngles{1295};
constexpr ControlId kTurnToPoint{1297};

constexpr TextId kNoBacksight{3261};
constexpr TextId kTooNearZenith{4922};

constexpr auto kPoll = 10ms;

bool IsLocked() {
  return iGetAutoLockStatus(iGetInstrument());
}

/// The instrument refuses to change face or turn this near the zenith.
void ExplainRefusal() {
  if (iGetLastError(iGetInstrument()) == InstError::TooCloseToZenith) MessageBoxById(kTooNearZenith);
}

}  // namespace

CRemoteControlTurn::CRemoteControlTurn(const JobHandle& job, const CShotData& shot, bool backsightMode, Window* parent)
    : CDialogCE(kLayout, parent),
      m_job(job),
      m_horizontalAngle(IsSet(shot.m_horizontalAngle) ? shot.m_horizontalAngle : 0),
      m_zenith(IsSet(shot.m_zenithAngle) ? shot.m_zenithAngle : kHalfPi),
      m_fallbackZenith(m_zenith),
      m_backsightMode(backsightMode) {
  OnClick(kFlipFace, [this] { FlipFace(); });
  OnClick(kTurnToAngles, [this] { OnTurnToAngles(); });
  OnClick(kTurnToBacksight, [this] { OnTurnToBacksight(); });
  OnClick(kTurnToPoint, [this] { OnTurnToPoint(); });
}

void CRemoteControlTurn::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  if (m_exchange != Exchange::PointOnly) {
    DDX_CompoundDouble(dx, kZenith, m_zenithRow, m_zenith);
    DDX_CompoundDouble(dx, kHorizontalAngle, m_angleRow, m_horizontalAngle);
  }
  if (!dx.IsSaving() || m_exchange != Exchange::AnglesOnly) DDX_CompoundText(dx, kPoint, m_pointRow, m_pointName);
  m_exchange = Exchange::All;
}

void CRemoteControlTurn::OnInitDialog() {
  const CWaitCursor wait;
  CDialogCE::OnInitDialog();
  const bool hasJob = m_job.Document().HasJob();
  ShowDlgItems({kTurnToPoint, kPoint}, hasJob && !m_backsightMode);
  ShowDlgItem(kTurnToBacksight, hasJob);
}

bool CRemoteControlTurn::Read(Exchange exchange) {
  m_exchange = exchange;
  return UpdateData();
}

bool CRemoteControlTurn::TurnAndWait(double horizontalAngle, double zenith, bool resumeTracking) {
  const InstrumentHandle instrument = iGetInstrument();
  const bool started = iTurnTo(instrument, mod2PI(horizontalAngle), zenith, 0);
  while (iWaitingForAsyncOp(instrument)) {
    PumpPendingMessages();
    Clock::Sleep(kPoll);
  }
  // The instrument took the turn; whether it got there is what the worker answered once it stood still. A cable
  // pulled or a turn the instrument refused leaves it where it was.
  CShotData outcome;
  const bool turned = started && iGetShotData(instrument, outcome);
  // A turn the instrument took and then refused, or whose search at its end failed, leaves it near where it was,
  // stopped by the turn: one that followed the prism follows it again. One that can no longer be reached is not asked.
  const bool reachable = turned || iGetLastError(instrument) != InstError::PortNotOpen;
  // A track that the instrument refuses leaves it stopped where the turn left it, which its live values show.
  if (started && resumeTracking && reachable) std::ignore = iTrack(instrument);
  PlayFeedbackSound(turned ? FeedbackSound::Success : FeedbackSound::Error);
  if (!started) ExplainRefusal();
  return started;
}

void CRemoteControlTurn::OnTurnToAngles() {
  if (!Read(Exchange::AnglesOnly)) return;
  CActionDialog progress;
  // Only the progress window: without one, for want of a window or of a current target, the action goes on to its end
  // unwatched, and its outcome is checked as ever.
  std::ignore = progress.RunAction(InstrumentAction::Turning, false);
  // A stop that the instrument refuses leaves it as it was; the turn that follows tells its own outcome.
  std::ignore = iStop(iGetInstrument());
  // The turn tells its outcome itself, by its sound and, for a refusal, its message.
  std::ignore = TurnAndWait(m_horizontalAngle, m_zenith, false);
  progress.Close();
  EndDialog(DialogResult::Ok);
}

void CRemoteControlTurn::OnTurnToPoint() {
  if (!m_job.Setup().IsBacksightKnown()) {
    MessageBoxById(kNoBacksight);
    return;
  }
  if (!Read(Exchange::PointOnly)) return;
  const bool locked = IsLocked();
  CActionDialog progress;
  // Only the progress window: without one, for want of a window or of a current target, the action goes on to its end
  // unwatched, and its outcome is checked as ever.
  std::ignore = progress.RunAction(InstrumentAction::Turning, false);
  // A stop that the instrument refuses leaves it as it was; the turn that follows tells its own outcome.
  std::ignore = iStop(iGetInstrument());
  const std::optional<std::pair<double, double>> angles = AnglesToPoint();
  if (!angles) PlayFeedbackSound(FeedbackSound::Error);
  const bool turnTaken = angles && TurnAndWait(angles->first, angles->second, locked);
  // No direction leads there (the station's own point, or one without a position), or the instrument refused the turn
  // before it began: it stays where it was, and one that followed the prism before the stop follows it again.
  // As after a turn: a track refused leaves the instrument stopped, which its live values show.
  if (locked && !turnTaken) std::ignore = iTrack(iGetInstrument());
  progress.Close();
  EndDialog(DialogResult::Ok);
}

std::optional<std::pair<double, double>> CRemoteControlTurn::AnglesToPoint() const {
  const CPointRecord* point = m_job.Document().GetPointDatabase().FindPointByName(m_pointName);
  if (!point) return std::nullopt;
  if (const std::optional<CircleAndZenith> angles = GetCircleAndZenithToPoint(m_job.Setup(), *point))
    return std::pair{angles->circle, angles->zenith};
  // A point without an elevation is sighted at the zenith of the shot.
  if (const std::optional<double> circle = GetCircleToPoint(m_job.Setup(), *point))
    return std::pair{*circle, m_fallbackZenith};
  return std::nullopt;
}

std::optional<std::pair<double, double>> CRemoteControlTurn::BacksightAngles() const {
  if (m_backsightMode) {
    const CPointRecord* backsight = m_job.Setup().GetBacksightPoint();
    if (!backsight) return std::nullopt;
    if (const auto angles = GetCircleAndZenithToPoint(m_job.Setup(), *backsight, true))
      return std::pair{angles->circle, angles->zenith};
    if (const auto circle = GetCircleToPoint(m_job.Setup(), *backsight)) return std::pair{*circle, m_fallbackZenith};
    return std::nullopt;
  }
  if (const auto angles = GetBacksightReadings(m_job.Setup())) return std::pair{angles->circle, angles->zenith};
  if (const auto angles = GetBacksightReadingsOrCircle(m_job.Setup()))
    return std::pair{angles->circle, m_fallbackZenith};
  return std::nullopt;
}

void CRemoteControlTurn::OnTurnToBacksight() {
  if (!m_job.Setup().IsBacksightKnown()) {
    MessageBoxById(kNoBacksight);
    return;
  }
  const bool locked = IsLocked();
  CActionDialog progress;
  // Only the progress window: without one, for want of a window or of a current target, the action goes on to its end
  // unwatched, and its outcome is checked as ever.
  std::ignore = progress.RunAction(InstrumentAction::Turning, false);
  const std::optional<std::pair<double, double>> angles = BacksightAngles();
  if (!angles) return;
  // The turn tells its outcome itself, by its sound and, for a refusal, its message.
  std::ignore = TurnAndWait(angles->first, angles->second, locked);
  progress.Close();
  EndDialog(DialogResult::Ok);
}

void CRemoteControlTurn::FlipFace() {
  CActionDialog progress;
  // Only the progress window: without one, for want of a window or of a current target, the action goes on to its end
  // unwatched, and its outcome is checked as ever.
  std::ignore = progress.RunAction(InstrumentAction::TurningAgain, false);
  const InstrumentHandle instrument = iGetInstrument();
  const bool locked = IsLocked();
  const bool flipped = iFlipScope(instrument);
  // A track refused leaves the instrument stopped on its new face; the sound tells how the flip went.
  if (flipped && locked) std::ignore = iTrack(instrument);
  progress.Close();
  PlayFeedbackSound(flipped ? FeedbackSound::Success : FeedbackSound::Error);
  if (!flipped) ExplainRefusal();
  EndDialog(DialogResult::Cancel);
}

}  // namespace corvane
