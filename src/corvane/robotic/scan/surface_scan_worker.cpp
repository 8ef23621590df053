#include "corvane/robotic/scan/surface_scan_worker.h"

#include <QScopeGuard>

#include "corvane/format/size_format.h"
#include "corvane/robotic/scan/scan_timing.h"
#include "framework/text/resource_strings.h"
#include "instruments/instruments.h"
#include "platform/text/format.h"

namespace corvane {

using instruments::ICLaserPointer;
using instruments::InstCaps;
using instruments::InstrumentHandle;
using platform::Clock;
using Event = CSurfaceScanDataManager::Event;
using Kind = ScanTimings::Kind;

namespace {

constexpr TextId kPaused{5465};
constexpr TextId kLowDisk{5193};
constexpr TextId kLowDiskRisk{3322};
constexpr TextId kLowDiskQuestion{1557};
constexpr TextId kStopScan{5322};

constexpr Clock::duration kEventWait = std::chrono::milliseconds(100);
constexpr Clock::duration kSuspendedNap = std::chrono::milliseconds(1000);
constexpr Clock::duration kSettleBeforeShot = std::chrono::milliseconds(10);
constexpr std::uint64_t kLowDiskBytes = 1'048'576;
constexpr int kDiskCheckEvery = 10;

/// The description of the scan points, which the first point of a scan sets for those that follow it, also in a
/// later scan of the same run of the program.
struct KeptDescription {
  std::mutex mutex;
  std::optional<QString> text;
};

KeptDescription& Kept() {
  static KeptDescription kept;
  return kept;
}

/// Waits for the instrument's operation to end; false when the time ran out first.
bool WaitForOperation(InstrumentHandle instrument, std::optional<Clock::duration> limit,
                      const std::function<bool()>& interrupted) {
  const Clock::time_point start = Clock::now();
  while (instruments::iWaitingForAsyncOp(instrument)) {
    if (interrupted()) return true;
    if (limit && Clock::now() - start > *limit) return false;
  }
  return true;
}

}  // namespace

bool IsLinkDown(instruments::InstError error) {
  return error == instruments::InstError::LinkLost || error == instruments::InstError::PortNotOpen;
}

bool TimedTurnTo(const ScanDirection& direction, int mode, const std::function<bool()>& interrupted) {
  const InstrumentHandle instrument = instruments::iGetInstrument();
  const Clock::time_point start = Clock::now();
  bool turned = instruments::iTurnTo(instrument, direction.horizontal, direction.zenith, mode);
  if (turned) {
    // Without a time limit it waits until the turn ends or the scan is interrupted, which is read just below.
    std::ignore = WaitForOperation(instrument, std::nullopt, interrupted);
    // False only when nothing was waiting to be cancelled.
    if (interrupted()) std::ignore = instruments::iCancelWait(instrument);
    CShotData outcome;
    turned = instruments::iGetShotData(instrument, outcome) && !interrupted();
  }
  ScanTimings::Program().Record(Kind::Turn, start, Clock::now());
  return turned;
}

SurfaceScanWorker::SurfaceScanWorker(CSurfaceScanDataManager& state, ScanSequence sequence, ScanHost& host,
                                     ScanWorkerSettings settings)
    : m_state(state), m_sequence(std::move(sequence)), m_host(host), m_settings(std::move(settings)) {}

SurfaceScanWorker::~SurfaceScanWorker() {
  m_state.SetEvent(Event::Stop);
  Join();
}

void SurfaceScanWorker::Start() {
  m_state.m_workerRunning = true;
  m_thread = std::thread([this] { Run(); });
}

void SurfaceScanWorker::Join() {
  if (m_thread.joinable()) m_thread.join();
}

void SurfaceScanWorker::Run() {
  m_state.m_workerRunning = true;
  m_state.ResetCounts();
  // The progress shown before the first node is aimed at is this scan's, not where the one before stopped.
  m_state.m_currentColumn = 0;
  m_state.m_currentRow = 0;
  m_state.m_columns = m_sequence.Columns();
  m_state.m_rows = m_sequence.Rows();
  m_state.ResetAllEvents();
  m_state.m_startTime = Clock::now();
  m_pointIndex = 0;
  m_instrumentStopped = false;
  m_userStopped = false;

  for (Step step = Step::Wait; step != Step::End;) {
    const std::optional<Event> event = m_state.WaitForAny(kEventWait);
    if (!event) {
      step = MeasureNextNode();
      continue;
    }
    switch (*event) {
      case Event::Pause:
        step = HandlePause();
        break;
      case Event::Stop:
        step = Step::End;
        break;
      case Event::LowDisk:
        step = HandleLowDisk();
        break;
      case Event::StopRequest:
        step = HandleStopRequest();
        break;
      case Event::Suspend:
        Clock::Sleep(kSuspendedNap);
        step = Step::Wait;
        break;
      case Event::UserStop:
        step = Step::Wait;
        break;
    }
    if (step == Step::MeasureNode) step = MeasureNextNode();
  }

  m_state.SetEvent(Event::Stop);
  if (m_userStopped) m_state.SetEvent(Event::UserStop);
  m_state.m_workerRunning = false;
}

SurfaceScanWorker::Step SurfaceScanWorker::HandlePause() {
  if (HasLaserPointer()) {
    StopInstrument();
    // A stop that the instrument refuses leaves it as it was; the paused scan sends it nothing until it resumes.
    std::ignore = instruments::iStop(instruments::iGetInstrument());
    m_instrumentStopped = true;
  }
  m_state.m_interruptionTime = Clock::now();
  m_host.PlaySound(FeedbackSound::SecondError);
  m_host.Tell(LoadResourceString(kPaused));
  m_state.ResetEvent(Event::Pause);
  return Step::MeasureNode;
}

SurfaceScanWorker::Step SurfaceScanWorker::HandleLowDisk() {
  m_state.m_interruptionTime = Clock::now();
  const std::optional<std::uint64_t> free = m_host.FreeDiskSpace();
  const QString text = platform::Format(LoadResourceString(kLowDisk), FormatByteCount(free ? qint64(*free) : 0)) + ' ' +
                       LoadResourceString(kLowDiskRisk) + ' ' + LoadResourceString(kLowDiskQuestion);
  m_host.PlaySound(FeedbackSound::Warning);
  if (m_host.Ask(text, false)) {
    m_state.SetEvent(Event::Stop);
    return Step::End;
  }
  m_state.ResetEvent(Event::LowDisk);
  return Step::MeasureNode;
}

SurfaceScanWorker::Step SurfaceScanWorker::HandleStopRequest() {
  m_state.m_interruptionTime = Clock::now();
  // A request made as the answer No comes in must not be lost with the one that was answered.
  const int requests = m_state.TimesSet(Event::StopRequest);
  if (m_host.Ask(LoadResourceString(kStopScan), true)) {
    if (HasLaserPointer()) StopInstrument();
    m_state.SetEvent(Event::Stop);
    m_userStopped = true;
    return Step::End;
  }
  m_state.ResetEventUnlessSetSince(Event::StopRequest, requests);
  return Step::MeasureNode;
}

void SurfaceScanWorker::CheckDiskSpace() {
  if (m_pointIndex % kDiskCheckEvery != 1 || m_state.IsSet(Event::Pause) || m_state.IsSet(Event::StopRequest)) return;
  const std::optional<std::uint64_t> free = m_host.FreeDiskSpace();
  if (free && *free < kLowDiskBytes) m_state.SetEvent(Event::LowDisk);
}

SurfaceScanWorker::Step SurfaceScanWorker::MeasureNextNode() {
  CheckDiskSpace();
  // A stop asked for while the link is lost goes to the surveyor at once, not only once the link is back.
  while (m_state.IsSet(Event::Suspend) && !m_state.IsSet(Event::Stop) && !m_state.IsSet(Event::StopRequest)) {
    Clock::Sleep(kSuspendedNap);
  }
  if (m_state.IsSet(Event::Suspend)) return Step::Wait;
  m_state.m_atNode = true;
  const auto leaveNode = qScopeGuard([this] { m_state.m_atNode = false; });
  // The link may have been found lost as the worker came here; the node waits for it.
  if (m_state.IsSet(Event::Suspend)) return Step::Wait;
  ++m_state.m_nodeVisits;

  const std::optional<ScanNode> node = m_sequence.Next(m_pointIndex);
  if (!node) {
    if (HasLaserPointer()) StopInstrument();
    return Step::End;
  }
  m_state.m_currentColumn = node->column;
  m_state.m_currentRow = node->row;

  const auto fail = [&] {
    ++m_state.m_failed;
    m_host.MarkNode(m_pointIndex, true);
  };
  if (!IsSet(node->direction.horizontal) || !IsSet(node->direction.zenith)) {
    // A node on the station itself cannot be aimed at, and trying again would not change that.
    fail();
    ++m_pointIndex;
    m_state.m_newResults = true;
    return Step::Wait;
  }
  if (!TurnTo(*node)) {
    // Tried again on the next pass, until the surveyor stops the scan; a turn that never reached the instrument is
    // tried again once its link is back, and fails nothing.
    if (!IsLinkDown()) fail();
    return Step::Wait;
  }
  if (m_instrumentStopped) {
    // The pointer is only a sight for the surveyor: one that stays off changes no shot.
    std::ignore = instruments::iLaserPointer(instruments::iGetInstrument(), ICLaserPointer::On);
    m_instrumentStopped = false;
  }
  Clock::Sleep(kSettleBeforeShot);

  const ScanMeasurement outcome = MeasureScanPoint();
  switch (outcome) {
    case ScanMeasurement::Done:
      if (!m_settings.storePoints || !m_settings.storedPointSound) m_host.PlaySound(FeedbackSound::SecondError);
      ++m_state.m_measured;
      m_host.MarkNode(m_pointIndex, false);
      ++m_pointIndex;
      m_state.m_newResults = true;
      break;
    case ScanMeasurement::OutOfRange:
    case ScanMeasurement::NoShot:
      // The surveyor hears a point that missed as well as one that was measured.
      m_host.PlaySound(outcome == ScanMeasurement::OutOfRange ? FeedbackSound::KeyClick : FeedbackSound::Error);
      fail();
      ++m_pointIndex;
      m_state.m_newResults = true;
      break;
    case ScanMeasurement::Paused:
      m_state.SetEvent(Event::Pause);
      break;
    case ScanMeasurement::StopRequested:
      m_state.SetEvent(Event::StopRequest);
      break;
    case ScanMeasurement::NotWritten:
      // As every other measuring stops at a point the job cannot take: the next would fare no better.
      if (HasLaserPointer()) StopInstrument();
      m_host.MarkNode(m_pointIndex, true);
      return Step::End;
    default:
      break;  // Measured again on the next pass.
  }
  return Step::Wait;
}

bool SurfaceScanWorker::TurnTo(const ScanNode& node) {
  const bool fromRest = m_instrumentStopped || (HasLaserPointer() && node.column == 0 && node.row == 0);
  return TimedTurnTo(node.direction, fromRest ? kTurnFromRest : kTurnOn, [this] { return m_state.IsSet(Event::Stop); });
}

ScanMeasurement SurfaceScanWorker::MeasureScanPoint() {
  const InstrumentHandle instrument = instruments::iGetInstrument();
  if (m_state.IsSet(Event::Suspend)) return ScanMeasurement::Suspended;
  if (m_state.IsSet(Event::StopRequest)) {
    if (instrument && HasLaserPointer()) {
      StopInstrument();
      // Should the surveyor go on, the node is turned to again from rest and the pointer comes back on, as after a
      // pause.
      m_instrumentStopped = true;
    }
    return ScanMeasurement::StopRequested;
  }

  CShotData shot(kShotEverything);
  m_host.EnsureTarget();
  const Clock::time_point start = Clock::now();
  if (!instruments::iShotAsync(instrument, kShotEverything)) return ScanMeasurement::ShotRefused;

  const auto interrupted = [this] {
    return m_state.IsSet(Event::Suspend) || m_state.IsSet(Event::Pause) || m_state.IsSet(Event::StopRequest) ||
           m_state.IsSet(Event::Stop);
  };
  const bool inTime = WaitForOperation(instrument, m_settings.shotLimit, interrupted);
  const auto cancel = [&](ScanMeasurement outcome) {
    // False only when nothing was waiting to be cancelled.
    std::ignore = instruments::iCancelWait(instrument);
    ScanTimings::Program().Record(Kind::Shot, start, Clock::now());
    return outcome;
  };
  if (!inTime) return cancel(ScanMeasurement::NoShot);
  if (m_state.IsSet(Event::Stop)) {
    // The scan ends in mid-shot: the shot is cancelled and, cut short, not timed. False only when nothing waited.
    std::ignore = instruments::iCancelWait(instrument);
    return ScanMeasurement::Stopped;
  }
  ScanTimings::Program().Record(Kind::Shot, start, Clock::now());
  // The shot has been timed; one that an interruption left running is only cancelled.
  const auto interruptedBy = [&](Event event) {
    if (!m_state.IsSet(event)) return false;
    // False only when nothing was waiting to be cancelled.
    std::ignore = instruments::iCancelWait(instrument);
    return true;
  };
  if (interruptedBy(Event::Pause)) return ScanMeasurement::Paused;
  if (interruptedBy(Event::StopRequest)) return ScanMeasurement::StopRequested;
  if (interruptedBy(Event::Suspend)) return ScanMeasurement::Suspended;

  if (!m_host.FetchShot(shot)) {
    // A shot that the lost link cut short is measured again once the link is back.
    return cancel(IsLinkDown() ? ScanMeasurement::Suspended : ScanMeasurement::NoShot);
  }
  if (!m_settings.storePoints) return ScanMeasurement::Done;
  return StoreScanPoint(shot);
}

ScanMeasurement SurfaceScanWorker::StoreScanPoint(const CShotData& shot) {
  const double distance = shot.m_slopeDistance;
  if ((distance > 0 && distance < m_settings.minimumRange) || distance > m_settings.maximumRange) {
    ++m_state.m_rejected;
    return ScanMeasurement::OutOfRange;
  }
  const bool first = m_pointIndex == 0;
  QString description;
  {
    KeptDescription& kept = Kept();
    const std::scoped_lock lock(kept.mutex);
    if (first || !kept.text) kept.text = m_settings.description;
    description = *kept.text;
  }
  const Clock::time_point start = Clock::now();
  const StoredScanPoint stored = m_host.StorePoint(shot, description, first);
  if (stored.notWritten) return ScanMeasurement::NotWritten;
  if (!stored.name) return ScanMeasurement::StoreFailed;
  ScanTimings::Program().Record(Kind::Store, start, Clock::now());
  ++m_state.m_stored;
  return ScanMeasurement::Done;
}

void SurfaceScanWorker::StopInstrument() {
  const InstrumentHandle instrument = instruments::iGetInstrument();
  // Refused, either leaves the instrument as it was, which its live values and the pointer's spot show the surveyor.
  std::ignore = instruments::iStop(instrument);
  std::ignore = instruments::iLaserPointer(instrument, ICLaserPointer::Off);  // its spot shows it left on
}

bool SurfaceScanWorker::IsLinkDown() const {
  return corvane::IsLinkDown(instruments::iGetLastError(instruments::iGetInstrument()));
}

bool SurfaceScanWorker::HasLaserPointer() const {
  return instruments::iGetCaps(instruments::iGetInstrument(), InstCaps::LaserPointer) != 0;
}

}  // namespace corvane
