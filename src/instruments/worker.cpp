#include "instruments/worker.h"

#include <QThread>

#include "framework/comm/com_provider.h"
#include "framework/system/tick_count.h"
#include "instruments/instrument.h"
#include "instruments/logs.h"
#include "platform/system/ui_thread.h"
#include "platform/text/format.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr auto kCycle = 60ms;
constexpr auto kOperationLimit = 60s;
constexpr auto kContinuousRunLimit = 3s;
constexpr std::uint32_t kFreshShotMs = 2000;

bool HasElapsed(std::uint32_t intervalMs, Clock::time_point since) {
  return Clock::now() - since > std::chrono::milliseconds(intervalMs);
}

}  // namespace

InstrumentWorker::InstrumentWorker(CInstrument& instrument) : m_instrument(instrument) {}

// The driver is gone by now, so whoever started the worker must have stopped it.
InstrumentWorker::~InstrumentWorker() {
  Q_ASSERT(!m_running);
}

void InstrumentWorker::StartWorker() {
  StopWorker();
  m_thread.reset(QThread::create([this] { Run(); }));
  m_running = true;
  m_thread->start(QThread::HighPriority);
}

bool InstrumentWorker::StopWorker() {
  if (!m_running) return false;

  m_stopping = true;
  Wake();
  WaitServingWorkers([this] { return m_thread->isFinished(); });
  m_thread->wait();
  // The thread let go of the wake mutex last; taking it makes the thread's end plain to a race detector too, which
  // cannot see into the wait above.
  { const std::scoped_lock lock(m_wakeMutex); }
  m_thread.reset();

  // Nothing that was asked of this activation may spring to life in the next one.
  m_state.Set({});
  m_running = false;
  m_suspended = false;
  m_stopping = false;
  return true;
}

bool InstrumentWorker::SuspendWorker() {
  m_suspended = m_running.load();
  return m_suspended;
}

bool InstrumentWorker::ResumeWorker() {
  return m_suspended.exchange(false);
}

bool InstrumentWorker::IsCurrentThread() const {
  return m_running && QThread::currentThread() == m_thread.get();
}

void InstrumentWorker::PostRequest(CAsyncRequest request) {
  WaitUntilIdle();
  m_instrument.ClearCancel();
  m_state.Update([&](State& state) {
    if (request.m_operation == AsyncOperation::Shot || request.m_operation == AsyncOperation::StartContinuousShots) {
      state.m_shot = CShotData(request.m_shotFlags);
      state.m_lastShotFlags = request.m_shotFlags;
    }
    state.m_succeeded = false;
    // An instrument that is not attached has nobody to carry the request out, so it has failed already.
    if (m_running) state.m_pending = std::move(request);
  });
  Wake();
}

void InstrumentWorker::WaitUntilIdle() const {
  WaitServingWorkers([this] { return !IsAsyncBusy(); }, kOperationLimit);
}

bool InstrumentWorker::IsAsyncBusy() const {
  const State state = m_state.Get();
  return state.m_current != AsyncOperation::None || state.m_pending.m_operation != AsyncOperation::None;
}

bool InstrumentWorker::IsOperationRunning(AsyncOperation operation) const {
  return m_state.Get().m_current == operation;
}

std::optional<CShotData> InstrumentWorker::CollectResult() {
  WaitServingWorkers([this] { return m_state.Get().m_pending.m_operation != AsyncOperation::Shot; }, kOperationLimit);
  WaitServingWorkers([this] { return !IsOperationRunning(AsyncOperation::Shot); });
  return m_state.Update([](State& state) {
    state.m_previous = AsyncOperation::None;
    return state.m_succeeded ? std::optional(state.m_shot) : std::nullopt;
  });
}

bool InstrumentWorker::Cancel() {
  const bool wasContinuous = m_state.Update([](State& state) {
    if (state.m_pending.m_operation == AsyncOperation::StartContinuousShots) state.m_pending = {};
    return std::exchange(state.m_continuous, false);
  });
  if (!m_instrument.CancelWait() && !wasContinuous) return false;

  WaitServingWorkers(
      [this] { return !m_state.Get().m_takingContinuousShot && !IsOperationRunning(AsyncOperation::Shot); },
      kOperationLimit);
  return wasContinuous || IsAsyncBusy();
}

void InstrumentWorker::OnPortOpened() {
  if (m_leftPortError.exchange(false) && m_instrument.GetLastErrorCode() == InstError::PortNotOpen) {
    m_instrument.SetLastError(InstError::None);
  }
}

void InstrumentWorker::StartContinuousShots(std::uint32_t shotFlags) {
  BeginContinuousRun();
  PostRequest({.m_operation = AsyncOperation::StartContinuousShots, .m_shotFlags = shotFlags});
  LogCommTraffic(m_instrument.IsCommLogging(), Format("Shot Flags = %ld", shotFlags), LogKind::Note);
  WaitServingWorkers([this] { return !IsAsyncBusy(); }, kContinuousRunLimit);
}

// Gives the owner of an earlier run a moment to acknowledge its end, and then takes that for granted.
void InstrumentWorker::BeginContinuousRun() {
  if (!m_runUnacknowledged.exchange(true)) return;
  WaitServingWorkers([this] { return IsContinuousRunAcknowledged(); }, kContinuousRunLimit);
  AcknowledgeContinuousRun();
}

std::optional<CShotData> InstrumentWorker::FreshContinuousShot() const {
  const std::optional<CShotData> shot = m_state.Get().m_continuousShot;
  return shot && GetTickCountNoWrap() - shot->m_timeStamp <= kFreshShotMs ? shot : std::nullopt;
}

CAsyncRequest InstrumentWorker::PreviousRequest() const {
  const State state = m_state.Get();
  return {.m_operation = state.m_previous, .m_shotFlags = state.m_lastShotFlags};
}

void InstrumentWorker::Run() {
  for (WaitForNextCycle(); !m_stopping; WaitForNextCycle()) {
    if (m_suspended) continue;
    if (m_instrument.OnWorkerTick()) HandlePendingRequest();
    if (m_instrument.OnWorkerTick() && IsShootingContinuously()) {
      if (IsContinuousShotDue()) TakeContinuousShot();
      AdvanceCheckTicks();
    }
  }
}

void InstrumentWorker::WaitForNextCycle() {
  std::unique_lock lock(m_wakeMutex);
  // With nothing asked of it, the worker sleeps until a request or the end wakes it, so that an idle program uses no
  // processor time. Whatever gives it work wakes it after handing the work over, so no wake is missed.
  if (HasWork()) {
    m_wake.wait_for(lock, Clock::RealTime(kCycle), [this] { return m_woken; });
  } else {
    m_wake.wait(lock, [this] { return m_woken; });
  }
  m_woken = false;
}

bool InstrumentWorker::HasWork() const {
  return IsAsyncBusy() || IsShootingContinuously();
}

void InstrumentWorker::Wake() {
  const std::scoped_lock lock(m_wakeMutex);
  m_woken = true;
  m_wake.notify_one();
}

void InstrumentWorker::HandlePendingRequest() {
  if (m_state.Get().m_pending.m_operation == AsyncOperation::None) return;

  if (!m_instrument.CheckOpenCom()) {
    NotePortLost();
    BeginOperation();
    EndOperation(false);
    return;
  }
  const std::shared_ptr<CComProvider> opened = WatchedPort();
  OnPortOpened();

  bool succeeded = false;
  {
    const CInstrumentLock lock(m_instrument);
    succeeded = Execute(BeginOperation());
    NoteIfPortLost(succeeded, opened);
  }
  // What the operation had to tell the surveyor has been shown with the instrument free, before its caller, learning
  // the outcome, adds its own words.
  EndOperation(succeeded);
}

std::shared_ptr<CComProvider> InstrumentWorker::WatchedPort() const {
  // The port is taken as it was opened, open or not by now: the driver's reader may close it from its own thread,
  // finding the line hung up, before the exchange has begun, and the loss must be told all the same.
  std::shared_ptr<CComProvider> port = m_instrument.Port();
  if (m_instrument.Has(InstCaps::KeyedIn) || !port || !port->IsOpen()) return OpenPort();
  return port;
}

bool InstrumentWorker::NoteIfPortLost(bool succeeded, const std::shared_ptr<CComProvider>& port) {
  // A cable pulled or a link dropped closes the port under the driver, whose own reason for the failure then says
  // nothing of the lost instrument; the screens waiting on it must know it is gone.
  const bool lost = !succeeded && port && !port->IsPortOpen();
  if (lost) NotePortLost();
  return lost;
}

void InstrumentWorker::NotePortLost() {
  // A driver that has said itself that its instrument is not connected says so again once it is: a port that opens
  // meanwhile does not connect it.
  if (m_instrument.GetLastErrorCode() == InstError::PortNotOpen && !m_leftPortError) return;
  m_instrument.SetLastError(InstError::PortNotOpen);
  m_leftPortError = true;
}

std::shared_ptr<CComProvider> InstrumentWorker::OpenPort() const {
  // Drivers that reach their instrument by a transport of their own keep no open port here, and tell a loss themselves.
  std::shared_ptr<CComProvider> port = m_instrument.Port();
  return port && port->IsPortOpen() ? port : nullptr;
}

CAsyncRequest InstrumentWorker::BeginOperation() {
  return m_state.Update([](State& state) {
    state.m_current = state.m_pending.m_operation;
    return std::exchange(state.m_pending, {});
  });
}

void InstrumentWorker::EndOperation(bool succeeded) {
  m_state.Update([&](State& state) {
    state.m_previous = std::exchange(state.m_current, AsyncOperation::None);
    // When a newer request is waiting, the result that the caller will ask for is that one's.
    state.m_succeeded = succeeded && state.m_pending.m_operation == AsyncOperation::None;
  });
}

bool InstrumentWorker::Execute(const CAsyncRequest& request) {
  switch (request.m_operation) {
    case AsyncOperation::Shot:
      return TakeRequestedShot(request.m_shotFlags);
    case AsyncOperation::TurnTo:
      return m_instrument.TurnTo(request.m_horizontalAngle, request.m_zenithAngle, request.m_option);
    case AsyncOperation::Search:
      return m_instrument.Search(request.m_option);
    case AsyncOperation::RadioWait:
      return m_instrument.RadioWait();
    case AsyncOperation::AutoLock:
      return m_instrument.StartAutoLocAndWait();
    case AsyncOperation::RecordMode:
      RunRecordMode(request);
      break;
    case AsyncOperation::StartContinuousShots:
      m_state.Update([&](State& state) {
        state.m_continuous = true;
        state.m_continuousFlags = request.m_shotFlags;
        state.m_continuousShot.reset();
      });
      break;
    case AsyncOperation::None:
      break;
  }
  return false;  // None of these leaves a shot to collect.
}

bool InstrumentWorker::TakeRequestedShot(std::uint32_t shotFlags) {
  CShotData shot(shotFlags);
  if (!m_instrument.TakeShot(shot)) return false;
  m_state.Update([&](State& state) { state.m_shot = shot; });
  return true;
}

void InstrumentWorker::RunRecordMode(const CAsyncRequest& request) {
  for (CShotData shot; m_instrument.TakeShot(shot, /*recordMode=*/true); shot.Invalidate()) {
    // The screen may ask the surveyor about the shot, for as long as the surveyor takes: the instrument is free
    // meanwhile, so that what the surveyor does then may reach it. Held, it would wait on the screen that waits on it.
    const CInstrumentLockRelease handingOver(m_instrument);
    request.m_onRecordedShot(shot);
  }
  m_instrument.EndRecordMode();
}

bool InstrumentWorker::IsContinuousShotDue() const {
  std::uint32_t intervalMs = m_instrument.GetCaps(InstCaps::ContinuousShotIntervalMs);
  if (const std::uint32_t quickMs = m_quickUpdateRateMs) intervalMs = std::min(intervalMs, quickMs);
  return HasElapsed(intervalMs, m_lastContinuousShotTick);
}

void InstrumentWorker::TakeContinuousShot() {
  const CInstrumentLock lock(m_instrument);
  // The run may have been cancelled while another command held the lock.
  if (!m_state.Update([](State& state) { return state.m_takingContinuousShot = state.m_continuous; })) return;

  CShotData shot(m_state.Get().m_continuousFlags);
  const std::shared_ptr<CComProvider> port = WatchedPort();
  const bool good = m_instrument.TakeShot(shot);
  // Nothing reopens the port between continuous shots, so a run whose port has closed, before the shot or under it,
  // would only fail on; it ends, and the screens, told once that the instrument has gone, connect it again.
  const bool lost = NoteIfPortLost(good, port);
  shot.m_timeStamp = GetTickCountNoWrap();
  if (m_instrument.GetLastErrorCode() == InstError::None) m_lastContinuousShotTick = Clock::now();
  m_state.Update([&](State& state) {
    state.m_continuousShot = good ? std::optional(shot) : std::nullopt;
    state.m_takingContinuousShot = false;
    if (lost) state.m_continuous = false;
  });
}

void InstrumentWorker::AdvanceCheckTicks() {
  if (m_instrument.IsCancelled()) return;

  if (HasElapsed(m_instrument.GetCaps(InstCaps::KeepAliveIntervalMs), m_lastKeepAliveTick)) {
    m_lastKeepAliveTick = Clock::now();
  }
  if (HasElapsed(m_instrument.GetCaps(InstCaps::BatteryCheckIntervalMs), m_lastBatteryCheckTick) &&
      !m_instrument.GetStatusMsgData().GetStatusData_BatteryStatus().isEmpty()) {
    m_lastBatteryCheckTick = Clock::now();
  }
}

}  // namespace instruments
