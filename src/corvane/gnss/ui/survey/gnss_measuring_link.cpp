/*
 * Times the position reads of a GNSS screen and keeps the receiver's data collection in step with
 * the monitor's occupation. Start turns on the position updates and the timer, and RunTick then
 * decides on each tick whether the screen's poll runs. TakeFreshPosition and ActOnFailure report
 * good and failed reads to one shared read policy. Release ends the timer, the occupation and the
 * updates.
 */
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"

#include <cmath>

#include "corvane/gnss/survey/gps_receiver_helpers.h"
#include "corvane/settings/settings.h"

namespace corvane {
namespace {

constexpr TextId kReceiverBusy{1146};
constexpr TextId kNoPositions{2290};
/// Collections of this type run without an occupation.
constexpr int kNoOccupation = 2;
constexpr double kOriginAngle = 2.42e-11;
constexpr double kOriginHeight = 0.001;
constexpr unsigned kNoUpdates = 0;
constexpr unsigned kPositionUpdates = 1;

}  // namespace

ReceiverHandle ActiveReceiver() {
  return rtkGetInstrument({});
}

bool StopsCollectionOnCancel() {
  const OperatingMode mode = GetSettings().m_general.operatingMode;
  return mode != OperatingMode::Conventional && mode != OperatingMode::ConventionalOnly;
}

bool GnssMeasuringLink::Start(MessageTarget& window, bool tickAtOnce) {
  if (m_timer.IsRunning() || !rtkIsAsyncUpdateThreadRunning(ActiveReceiver())) return false;
  rtkChangeAsyncUpdateDataToUpdate(ActiveReceiver(), kPositionUpdates);
  m_updating = true;
  m_tickCount = 0;
  m_timer.Start(&window, kTick);
  if (tickAtOnce) m_timer.PostTick();
  return true;
}

void GnssMeasuringLink::Stop() {
  if (!m_timer.IsRunning() || !rtkIsAsyncUpdateThreadRunning(ActiveReceiver())) return;
  rtkChangeAsyncUpdateDataToUpdate(ActiveReceiver(), kNoUpdates);
  m_updating = false;
  m_timer.Stop();
}

void GnssMeasuringLink::Release() {
  // Unlike in Stop, the timer ends whether or not the update thread still runs.
  m_timer.Stop();
  // A screen that ends on a receiver error has not stopped its collection, and would hold the occupation for good.
  if (m_monitor.IsOccupying()) m_monitor.StopOccupation();
  if (rtkIsAsyncUpdateThreadRunning(ActiveReceiver())) rtkChangeAsyncUpdateDataToUpdate(ActiveReceiver(), kNoUpdates);
}

GnssMeasuringLink::Tick::Tick(GnssMeasuringLink& link) : m_link(link) {
  // Added before IsDue is asked: from zero, a 1000 ms interval is due on the fourth tick.
  m_link.m_tickCount += static_cast<int>(kTick.count());
}

GnssMeasuringLink::Tick::~Tick() {
  // Counting from 0 in steps of 250, the count goes from 3599750 to 3600000, is tested there by
  // IsDue, and only then returns to 0.
  if (m_link.m_tickCount > kMostTicks) m_link.m_tickCount = 0;
}

bool GnssMeasuringLink::Tick::IsDue(std::chrono::milliseconds interval) const {
  // The interval must not be zero. One that is no multiple of 250 comes due less often: 600 ms
  // only at 3000.
  return m_link.m_tickCount % interval.count() == 0;
}

bool IsAtOrigin(const CRtkPositionOutputData& position) {
  // All three values must be near zero, so a point at latitude 0 and longitude 0 with a height of
  // 5 is kept.
  return std::abs(position.m_position.latitude) < kOriginAngle &&
         std::abs(position.m_position.longitude) < kOriginAngle && std::abs(position.m_position.height) < kOriginHeight;
}

void GnssMeasuringLink::RunTick(std::chrono::milliseconds interval, bool withBubble,
                                const std::function<void()>& drawBubble, const std::function<bool()>& poll) {
  // Lives until the function returns, so the early returns below also wrap the count.
  const Tick tick(*this);
  bool polled = false;
  if (withBubble) {
    drawBubble();
    if (!poll()) return;
    polled = true;
  }
  if (!tick.IsDue(interval)) return;
  if (rtkNeedToShowRTKRangeWarning(ActiveReceiver())) rtkShowRTKRangeWarning(ActiveReceiver());
  // With a bubble this tick has already polled, and a second read would repeat it.
  if (m_updating && !polled) std::ignore = poll();
}

bool GnssMeasuringLink::TakeFreshPosition(CRtkPositionOutputData& polled) {
  m_readPolicy.Succeeded();
  // Has to precede the test below, which then refuses the origin; the caller's record keeps the
  // changed type.
  if (IsAtOrigin(polled)) polled.m_solutionType = SolutionType::NoPosition;
  return polled.m_solutionType != SolutionType::Other && polled.m_solutionType != SolutionType::NoPosition;
}

bool GnssMeasuringLink::IsAutoAcceptDue(bool requireLevel) const {
  // At exactly 0 epochs remaining the occupation is not yet accepted.
  return m_monitor.IsOccupying() && m_monitor.IsAutoAccept() && m_monitor.GetEpochsRemaining() < 0 &&
         m_monitor.IsAcceptable(requireLevel);
}

void GnssMeasuringLink::NoteBase() {
  m_hadBase = JobHasGnssBase();
}

bool GnssMeasuringLink::IsConnectionLost() const {
  // A job that had no base when noted is not lost for lacking one; then only the port counts.
  return (m_hadBase && !JobHasGnssBase()) || !rtkPortIsOpen(ActiveReceiver());
}

rtkReceiverError GnssMeasuringLink::StartCollection(const CRtkInputData& input, bool occupyAlways) {
  const rtkReceiverError result = rtkStartDataCollection(ActiveReceiver(), input);
  // The occupation follows the receiver's start, so a refused collection never gets one, and one
  // still held is ended.
  if (result != rtkReceiverError::Ok || (!occupyAlways && input.m_sessionKind == kNoOccupation)) {
    m_monitor.StopOccupation();
    return result;
  }
  return m_monitor.StartOccupation(input.m_siteName) == kOccupationAlreadyRunning ? rtkReceiverError::Failed
                                                                                  : rtkReceiverError::Ok;
}

rtkReceiverError GnssMeasuringLink::StopCollection(CRtkRawOutputData& raw, CRtkPositionOutputData& position) {
  const rtkReceiverError result = rtkStopDataCollection(ActiveReceiver(), raw, position);
  // When the receiver fails to stop, the occupation stays, so Release can still find and end it.
  if (result == rtkReceiverError::Ok) m_monitor.StopOccupation();
  return result;
}

void GnssMeasuringLink::ActOnFailure(rtkReceiverError code, const FailureActions& actions) {
  // Judging also counts the failure, so call this once for each failed read. An action that is
  // reached while empty throws std::bad_function_call, so fill in all four.
  switch (m_readPolicy.JudgeFailure(code)) {
    case GnssReadPolicy::Step::ReceiverLost:
      actions.receiverLost();
      break;
    case GnssReadPolicy::Step::ShowBusy:
      actions.showBusy();
      break;
    case GnssReadPolicy::Step::ShowFailure:
      actions.showFailure();
      break;
    case GnssReadPolicy::Step::GiveUpBusy:
      actions.giveUp(kReceiverBusy);
      break;
    case GnssReadPolicy::Step::GiveUpFailures:
      actions.giveUp(kNoPositions);
      break;
  }
}

}  // namespace corvane
